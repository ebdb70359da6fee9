// The direction-of-arrival and delay-profile windows on the screen: the
// four diagrams of the fixture and its delay profile, an empty diagram, and
// the PostScript pages (the 1 km profile included) in colour and grey,
// compared with reference images of our own; and both readers asking the
// receive antenna through the received-power dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/domain/Qel_Antenna.h"
#include "app/domain/Qel_Receiver.h"
#include "app/framework/Qel_Uidata.h"
#include "app/framework/Qel_Win.h"
#include "app/results/Qel_Doa.h"
#include "app/results/Qel_Pdp.h"
#include "platform/leda/ps_file.h"
#include "tests/app/results/field_testing.h"
#include "tests/app/results/results_window_testing.h"

using wintest::Grab;

namespace {

struct Doa : Qel_Doa {
  Doa(const std::string& file, bool rx_side, bool azimuth, int rx = 0)
      : Qel_Doa(file.c_str(), rx_side, rx, 0, 0, azimuth) {}
  using Qel_Doa::PostScript;
  using Qel_Doa::print_setup;
};

struct Pdp : Qel_Pdp {
  explicit Pdp(const std::string& file) : Qel_Pdp(file.c_str(), 0, 0, 0) {}
  using Qel_Pdp::PostScript;
  using Qel_Pdp::print_setup;
};

using results_test::Render;

class FieldPathsWindow : public results_test::WindowTest {
 protected:
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = dir.path + "/" + name;
    Spit(path, text);
    return path;
  }
  template <class W>
  void Show(W* w, const std::string& name, const char* label) {
    ASSERT_TRUE(w->Display());
    leda::test::pump();
    leda::window* win = w->Window();
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->label(), label);
    EXPECT_EQ(win->width(), 500);
    Grab(*win, dir.path + "/" + name + ".ppm");
    guitest::ExpectMatchesReference(dir.path + "/" + name + ".ppm", name + ".png", 60);
  }
  template <class W>
  void Pages(W* w, const std::string& base) {
    for (int mode : {0, 1}) {
      const std::string name = base + (mode ? "_ps_grey" : "_ps_colour");
      w->print_setup.mode = mode;
      w->print_setup.file_name = (dir.path + "/" + name + ".ps").c_str();
      ASSERT_TRUE(w->PostScript()) << name;
      Render(dir.path + "/" + name + ".ps", dir.path + "/" + name + ".png");
      guitest::ExpectMatchesReference(dir.path + "/" + name + ".png", name + ".png", 60);
    }
  }
};

}  // namespace

TEST_F(FieldPathsWindow, DiagramsOfTheFixture) {
  MessageLog messages;
  const std::string fld = Write("qz.fld", field_test::Fixture());
  struct Case {
    bool rx_side, azimuth;
    const char* name;
  } cases[] = {{true, true, "doa_rx_azimuth"},
               {true, false, "doa_rx_elevation"},
               {false, true, "doa_tx_azimuth"},
               {false, false, "doa_tx_elevation"}};
  for (const Case& k : cases) Show(new Doa(fld, k.rx_side, k.azimuth), k.name, "Direction of Arrival");
  Show(new Pdp(fld), "pdp_fixture", "Power Delay Profile");
  Show(new Doa(Write("none.fld", field_test::File("", field_test::kTx, field_test::kRx, "")), true,
               true),
       "doa_none", "Direction of Arrival");
  EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(FieldPathsWindow, PagesInColourAndGrey) {
  MessageLog messages;
  const char tx[] =
      "transmitter simple index 0 point 0 0 height 30 "
      "antenna isotropic vertical frequency 900 power 1 end end\n";
  const char rx[] =
      "receiver list number 1 point 1000 0 height 1.5 "
      "antenna isotropic vertical frequency 900 end end\n";
  const double d = std::hypot(1000.0, 28.5), c = field_test::kC;
  auto* km = new Pdp(Write("km.fld", field_test::File(
                                         "", tx, rx,
                                         field_test::Record(0, 0, 1e-3, d / c, 0, 1, 0, 2) +
                                             field_test::Record(0, 0, 1e-4, (d + 0.0898) / c, 0,
                                                                1, 0, 2))));
  ASSERT_TRUE(km->Display());
  Pages(km, "pdp_1km");
  auto* doa = new Doa(Write("qz.fld", field_test::Fixture()), true, true);
  ASSERT_TRUE(doa->Display());
  Pages(doa, "doa_rx_azimuth");
  EXPECT_TRUE(messages.Texts().empty());
}

// The Update panels by scripted input: their titles and lines ("none" for
// an empty diagram), then Cancel.
TEST_F(FieldPathsWindow, UpdatePanels) {
  MessageLog messages;
  constexpr int kCancel = 4;
  auto* empty = new Doa(Write("none.fld", field_test::File("", field_test::kTx,
                                                           field_test::kRx, "")),
                        false, false);
  ASSERT_TRUE(empty->Display());
  auto* pdp = new Pdp(Write("qz.fld", field_test::Fixture()));
  ASSERT_TRUE(pdp->Display());
  wintest::DialogScript script({
      [&](leda::window& panel) {
        EXPECT_EQ(panel.label(), "Direction of Arrival Information (Tx Elevation)");
        EXPECT_EQ(leda::test::text_lines(panel, 0),
                  (std::vector<std::string>{
                      "rm:Direction of Arrival Information (Tx Elevation)..",
                      "rm:------------------------------------------", "tt:Index of Tx..: 0",
                      "tt:Index of Rx..: 0", "tt:Maximum Value: none [dBm]",
                      "tt:Minimum Value: none [dBm]", "tt:Ray-Paths....: 0"}));
        wintest::ClickButton(panel, kCancel);
      },
      [&](leda::window& panel) {
        EXPECT_EQ(panel.label(), "Power Delay Profile Information");
        EXPECT_EQ(leda::test::text_lines(panel, 0),
                  (std::vector<std::string>{
                      "rm:Power Delay Profile Information...",
                      "rm:------------------------------------------", "tt:Index of Tx..: 0",
                      "tt:Index of Rx..: 0", "tt:Maximum Value: -79.3111 [dBm]",
                      "tt:Minimum Value: -99.3111 [dBm]", "tt:Ray-Paths....: 3"}));
        wintest::ClickButton(panel, kCancel);
      },
  });
  Qel_Win::Button1(empty->Id());
  Qel_Win::Button1(pdp->Id());
  EXPECT_TRUE(script.Done());
  EXPECT_TRUE(messages.Texts().empty());
}

// Ask flag 1: both readers ask the receive antenna once, through the
// received-power dialog, after the file's sets are read.  Ok with a short
// dipole in place of the file's isotropic antenna raises every path by the
// dipole's gain 1.5 sin^2(theta) at its arrival angle; Cancel opens no
// window, leaves the window list as it was and the object deletable.
TEST_F(FieldPathsWindow, AskFlagAsksTheReceiveAntennaOnce) {
  MessageLog messages;
  const std::string fld = Write("qz.fld", field_test::Fixture());
  constexpr int kOk = 1, kCancel = 2;  // the dialog's buttons
  constexpr int kKind = 2, kFrequency = 3;  // its antenna and frequency items
  // Isotropic powers of the fixture and the paths' arrival elevations (from
  // the zenith): ground reflection, line of sight, wall.
  const double iso[] = {-99.3111404, -79.3111404, -99.3111404};
  const double theta[] = {1.2, 1.292533, 1.5707963267948966};
  double dipole[3];
  for (int k = 0; k < 3; ++k)
    dipole[k] = iso[k] + 10 * std::log10(1.5 * std::sin(theta[k]) * std::sin(theta[k]));
  const Qel_Antenna* slot = uidata_cpp.rx_antenna;

  auto answer = [&](int button) {
    return wintest::DialogScript({[&, button](leda::window& p) {
      EXPECT_EQ(p.label(), "Calculate received power");
      EXPECT_EQ(leda::test::item_text(p, kKind), "Isotropic");  // the file's antenna
      EXPECT_EQ(leda::test::item_text(p, kFrequency), "900");   // the file's transmitter
      if (button == kOk) leda::test::set_item(p, kKind, "Short Dipole");
      wintest::ClickButton(p, button);
    }});
  };
  struct Case {
    const char* name;
    std::function<Qel_PlotWin*()> make;
  } cases[] = {
      {"direction", [&] { return new Qel_Doa(fld.c_str(), true, 0, 0, 1, true); }},
      {"delay", [&] { return new Qel_Pdp(fld.c_str(), 0, 0, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int windows = WL.size();
    {
      Qel_PlotWin* w = c.make();
      auto script = answer(kCancel);
      EXPECT_FALSE(w->Display());
      EXPECT_TRUE(script.Done());
      EXPECT_EQ(w->Window(), nullptr);
      EXPECT_EQ(WL.size(), windows);
      delete w;  // as the commands do
    }
    EXPECT_EQ(uidata_cpp.rx_antenna, slot);
    Qel_PlotWin* w = c.make();
    auto script = answer(kOk);
    ASSERT_TRUE(w->Display());
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(WL.size(), windows + 1);
    EXPECT_EQ(uidata_cpp.rx_antenna, slot);
    std::vector<double> got, want(dipole, dipole + 3);
    if (auto* doa = dynamic_cast<Qel_Doa*>(w)) {
      for (const Qel_Doa_item& p : doa->Paths()) {
        got.push_back(p.power);
        // the file's second path is the line of sight
        EXPECT_EQ(p.line_of_sight, &p == &doa->Paths()[1]);
      }
      EXPECT_NEAR(doa->Maximum(), dipole[1], 5e-3);
      EXPECT_NEAR(doa->Minimum(), std::min(dipole[0], dipole[2]), 5e-3);
    } else {
      auto* pdp = static_cast<Qel_Pdp*>(w);
      ASSERT_NE(pdp->Receiver(), nullptr);
      EXPECT_EQ(pdp->Receiver()->Antenna()->Type(), 3);  // the short dipole was taken
      for (const Qel_Pdp_item& p : pdp->Paths()) got.push_back(p.power);
    }
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    ASSERT_EQ(got.size(), 3u);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], 5e-3) << k;
  }
  EXPECT_TRUE(messages.Texts().empty());
}

// The direction-of-arrival and delay-profile windows on the screen: the
// four diagrams of the fixture and its delay profile, an empty diagram, and
// the PostScript pages (the 1 km profile included) in colour and grey,
// compared with reference images of our own; and both readers asking the
// receive antenna through the received-power dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "app/domain/Qel_Antenna.h"
#include "app/domain/Qel_Receiver.h"
#include "app/framework/Qel_Uidata.h"
#include "app/framework/gui/Qel_Win.h"
#include "app/results/gui/Qel_Doa.h"
#include "app/results/gui/Qel_Pdp.h"
#include "kernel/base/physics.h"
#include "platform/leda/ps_file.h"
#include "tests/app/results/field_testing.h"
#include "tests/app/results/gui/results_window_testing.h"

using wintest::Grab;

namespace {

struct Doa : Qel_Doa {
  Doa(const std::string& file, bool rx_side, bool azimuth, int rx = 0)
      : Qel_Doa(file.c_str(), rx_side, rx, 0, 0, azimuth) {}
  using Qel_Doa::PostScript;
  using Qel_Doa::print_setup;
  using Qel_Doa::Height;
  using Qel_Doa::XMax;
};

// A picture as dark and light pixels (a pixel is dark when its channels
// sum below 384), row by row.
struct Mask {
  int w = 0, h = 0;
  std::vector<char> dark;
  bool At(int x, int y) const { return dark[size_t(y) * w + x]; }
};

Mask DarkMask(const std::vector<unsigned char>& rgb, int w, int h, int top) {
  Mask m;
  m.w = w;
  m.h = h - top;
  for (int y = top; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const unsigned char* c = &rgb[(size_t(y) * w + x) * 3];
      m.dark.push_back(c[0] + c[1] + c[2] < 384);
    }
  return m;
}

// The glyphs of a text as the window layer draws it, cut to their dark
// pixels: drawn centred in a window of its own, away from the others.
Mask TextGlyphs(const std::string& text) {
  leda::window w(200, 60, "glyphs");
  w.init(0, 200, 0);
  w.display(0, 600);
  w.clear(leda::white);
  w.draw_ctext(100, w.ymax() / 2, text.c_str(), leda::default_color);
  std::vector<unsigned char> rgb;
  int width = 0, height = 0;
  leda::test::pump();
  EXPECT_TRUE(w.screen_rgb(rgb, width, height));
  const Mask all = DarkMask(rgb, width, height, height - w.height());
  int x0 = all.w, y0 = all.h, x1 = -1, y1 = -1;
  for (int y = 0; y < all.h; ++y)
    for (int x = 0; x < all.w; ++x)
      if (all.At(x, y)) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  Mask m;
  if (x1 < 0) return m;
  m.w = x1 - x0 + 1;
  m.h = y1 - y0 + 1;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) m.dark.push_back(all.At(x, y));
  return m;
}

// Where the glyphs stand in a picture (their centre): where all but a
// twentieth of their ink is found and the least else is dark there (the
// frame's dotted lines and ticks cross some labels, adding at most a third
// of a label's ink); false when nowhere.
bool Find(const Mask& picture, const Mask& glyphs, double& cx, double& cy) {
  int ink = 0;
  for (char d : glyphs.dark) ink += d;
  const int max_missing = ink / 20, max_extra = ink / 3;
  int best = max_extra + 1, bx = -1, by = -1;
  for (int oy = 0; oy + glyphs.h <= picture.h; ++oy)
    for (int ox = 0; ox + glyphs.w <= picture.w; ++ox) {
      int missing = 0, extra = 0;
      for (int y = 0; y < glyphs.h && missing <= max_missing && extra < best; ++y)
        for (int x = 0; x < glyphs.w; ++x) {
          const bool want = glyphs.At(x, y), got = picture.At(ox + x, oy + y);
          missing += want && !got;
          extra += got && !want;
        }
      if (missing <= max_missing && extra < best) {
        best = extra;
        bx = ox;
        by = oy;
      }
    }
  cx = bx + glyphs.w / 2.0;
  cy = by + glyphs.h / 2.0;
  return bx >= 0;
}

// A label and where it stands; a stem's tip.
struct Placed {
  std::string text;
  double x, y;
};

// The text of the label nearest to a point.
std::string NearestLabel(const std::vector<Placed>& labels, double x, double y) {
  const Placed* nearest = nullptr;
  for (const Placed& l : labels)
    if (!nearest || std::hypot(l.x - x, l.y - y) < std::hypot(nearest->x - x, nearest->y - y))
      nearest = &l;
  return nearest ? nearest->text : "";
}

std::string Degrees(double deg) {
  char buf[16];
  snprintf(buf, sizeof buf, "%+.1f", deg);
  return buf;
}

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

// Elevation diagrams: the label nearest to each stem's tip reads the
// elevation of that stem, 0 to the right and +90 at the top.  On the screen
// the labels are found by their glyphs and the tips among the stems'
// pixels; on the page both are read from the PostScript.  The departure
// side gives every stem the same power (arrival horizontal) at a departure
// elevation of its own.
TEST_F(FieldPathsWindow, ElevationLabelsReadTheAngleOfEachStem) {
  MessageLog messages;
  const double elevations[] = {0, 45, 90, 135, 180};
  std::string records;
  for (double e : elevations)
    records += field_test::Record(0, 0, 1e-3, 4e-7, 0, kPi / 2, 0, (90 - e) * kPi / 180);
  auto* doa = new Doa(Write("el.fld", field_test::File("", field_test::kTx, field_test::kRx,
                                                        records)),
                      false, false);
  ASSERT_TRUE(doa->Display());
  leda::window& w = *doa->Window();
  std::vector<unsigned char> rgb;
  int width = 0, height = 0;
  leda::test::pump();
  ASSERT_TRUE(w.screen_rgb(rgb, width, height));
  const int top = height - w.height();
  const Mask screen = DarkMask(rgb, width, height, top);
  std::vector<Placed> labels;
  for (double deg : {0, 45, 90, 135, 180}) {
    double x, y;
    if (Find(screen, TextGlyphs(Degrees(deg)), x, y)) labels.push_back({Degrees(deg), x, y});
  }
  ASSERT_EQ(labels.size(), 5u);
  // the centre of the frame in pixels below the menu bar; y downwards
  const double cx = (doa->XMax() / 2 - w.xmin()) * w.scale();
  const double cy = w.height() - (doa->Height() / 2 - w.ymin()) * w.scale();
  for (double e : elevations) {
    // the stem's pixel farthest from the centre within 3 degrees of it
    double tip = 0, tx = 0, ty = 0;
    for (int y = 0; y < screen.h; ++y)
      for (int x = 0; x < width; ++x) {
        const unsigned char* c = &rgb[(size_t(y + top) * width + x) * 3];
        const bool red = c[0] > 200 && c[1] < 80 && c[2] < 80;
        const bool green = c[1] > 100 && c[0] < 80 && c[2] < 80;
        if (!red && !green) continue;
        const double dx = x - cx, dy = cy - y, r = std::hypot(dx, dy);
        double off = std::fabs(std::atan2(dy, dx) * 180 / kPi - e);
        off = std::min(off, 360 - off);
        if (r > 3 && off < 3 && r > tip) {
          tip = r;
          tx = x;
          ty = y;
        }
      }
    ASSERT_GT(tip, 10) << "no stem at " << e;
    EXPECT_EQ(NearestLabel(labels, tx, ty), Degrees(e)) << "screen, stem at " << e;
  }

  // the page: labels "(+45.0) x y TC", stems in colour from the centre
  doa->print_setup.mode = 0;
  doa->print_setup.file_name = (dir.path + "/el.ps").c_str();
  ASSERT_TRUE(doa->PostScript());
  const std::string page = guitest::ReadFile(dir.path + "/el.ps");
  std::vector<Placed> printed;
  const std::regex text(R"(\((\+[0-9]+\.[0-9])\) (-?[0-9.]+) (-?[0-9.]+) TC)");
  for (std::sregex_iterator i(page.begin(), page.end(), text), end; i != end; ++i)
    printed.push_back({(*i)[1], std::stod((*i)[2]), std::stod((*i)[3])});
  EXPECT_EQ(printed.size(), 5u);
  const std::regex stem(
      R"(([0-9.]+) ([0-9.]+) ([0-9.]+) C\nnewpath (-?[0-9.]+) (-?[0-9.]+) M (-?[0-9.]+) (-?[0-9.]+) L stroke)");
  int stems = 0;
  for (std::sregex_iterator i(page.begin(), page.end(), stem), end; i != end; ++i) {
    const auto& m = *i;
    if (m[1] == m[2] && m[2] == m[3]) continue;  // grey: the frame
    ++stems;
    const double x0 = std::stod(m[4]), y0 = std::stod(m[5]), x1 = std::stod(m[6]),
                 y1 = std::stod(m[7]);
    // the page's y runs upwards as the diagram's
    const double angle = std::atan2(y1 - y0, x1 - x0) * 180 / kPi;
    double e = elevations[0];
    for (double k : elevations)
      if (std::fabs(std::remainder(angle - k, 360)) < std::fabs(std::remainder(angle - e, 360)))
        e = k;
    EXPECT_NEAR(std::remainder(angle - e, 360), 0, 0.5) << "page, stem at " << angle;
    EXPECT_EQ(NearestLabel(printed, x1, y1), Degrees(e)) << "page, stem at " << e;
  }
  EXPECT_EQ(stems, 5);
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

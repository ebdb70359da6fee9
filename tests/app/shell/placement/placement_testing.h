// Helpers of the selection and transmitter-placement window tests: the
// main window as the program builds it over the area 0..100, a fresh
// aggregate and defaults for each test, and input sent as each pick or
// dialog becomes ready.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/domain/Qel_Antenna.h"
#include "app/domain/Qel_Env.h"
#include "kernel/scene/ui.h"
#include "platform/leda/palette.h"
#include "tests/app/domain/domain_env_testing.h"
#include "tests/app/framework/gui/window_testing.h"
#include "tests/app/shell/window/shell_testing.h"

namespace placetest {

using shelltest::Click;
using wintest::ClickButton;
using wintest::DialogScript;
using Step = DialogScript::Step;

// Actions run one by one from the event loop, each once its condition
// holds (polled every 20 ms): input goes out only when the pick or panel
// that should take it is waiting.
class When {
 public:
  using Cond = std::function<bool()>;
  using Act = std::function<void()>;
  explicit When(std::vector<std::pair<Cond, Act>> steps) : steps_(std::move(steps)) {
    leda::test::after(0.02, Poll, this);
  }
  ~When() {
    leda::test::cancel_after(Poll, this);
    EXPECT_EQ(next_, steps_.size()) << "steps left over";
  }
  When(const When&) = delete;
  When& operator=(const When&) = delete;

 private:
  static void Poll(void* arg) {
    auto* s = static_cast<When*>(arg);
    if (s->next_ == s->steps_.size()) return;
    if (s->steps_[s->next_].first()) s->steps_[s->next_++].second();
    leda::test::after(0.02, Poll, arg);
  }
  std::vector<std::pair<Cond, Act>> steps_;
  size_t next_ = 0;
};

// Presses a panel button.
inline Step Press(int button) {
  return [button](leda::window& p) { ClickButton(p, button); };
}
// Sets items (by number) to texts, then presses a button.
inline Step SetAndPress(std::vector<std::pair<int, std::string>> values, int button) {
  return [values, button](leda::window& p) {
    for (const auto& [item, value] : values)
      ASSERT_TRUE(leda::test::set_item(p, item, value)) << "item " << item;
    ClickButton(p, button);
  };
}
// Closes the panel as the window manager's close box does.
inline Step CloseByWindowManager() {
  return [](leda::window&) { leda::test::send_close(leda::test::modal_xid()); };
}

class Placement : public shelltest::ShellWindow {
 protected:
  void SetUp() override {
    ShellWindow::SetUp();
    // new isotropic default antennas with the new aggregate
    delete uidata_cpp.tx_antenna;
    uidata_cpp.tx_antenna = nullptr;
    delete uidata_cpp.rx_antenna;
    uidata_cpp.rx_antenna = nullptr;
    Qel_EnvAttach(uidata_cpp);
    uidata_cpp.tx_height = 20;
    uidata_cpp.rx_height = 3;
    uidata_cpp.tx_selected = 0;
    uidata_cpp.rx_selected = 0;
    uidata_cpp.InfoTextClear();
    uidata_cpp.wincoords.SetCurrent(0, 0, 100, 100);
    uidata_cpp.wincoords.Init(main_, 0);
    uidata_cpp.Draw(main_);
    leda::test::pump();
    tol_ = 1.5 / main_->scale();  // a click lands within one pixel
  }
  void TearDown() override {
    uidata_cpp.InfoTextClear();
    ShellWindow::TearDown();
    // no environment left for the next test
    Qel_EnvAttach(uidata_cpp);
    CityClear();
  }

  Qel_Env& Env() { return *Qel_EnvOf(uidata_cpp); }

  // Three point transmitters on the diagonal, 10, 11 and 12 m high.
  void ThreeTransmitters() {
    Env().TxAdd(20, 20, 10);
    Env().TxAdd(50, 50, 11);
    Env().TxAdd(80, 80, 12);
  }

  // An environment of one building over (20, 20)..(60, 60), 12.5 m high,
  // made the aggregate's; transmitters and receivers are gone with the old
  // aggregate.
  void LoadBlock() {
    ASSERT_NE(LoadEnvironmentText("", "number 1\nflattop { number 4 point 20 20 point 60 20 "
                                      "point 60 60 point 20 60 height 12.5 material 0 }\nend\n"),
              0u);
    uidata_cpp.AdoptEnv(new Qel_Env(pcity));
    ASSERT_TRUE(uidata_cpp.HaveEntities());
  }

  // A point-list set-up of the points at the default receiver height.
  void ReceiverList(const std::vector<std::pair<double, double>>& points) {
    auto* r = new Qel_Receiver_List;
    r->kind = 1;
    int i = 0;
    for (const auto& [x, y] : points)
      r->points.push_back({i++, leda::point(x, y), uidata_cpp.rx_height});
    Env().RxSet(r);
  }

  // The pick with this prompt waits for input.
  bool Picking(const std::string& prompt) const {
    return main_->status_window_open() && leda::test::status_text(*main_) == prompt;
  }

  // The transmitters as text: index, kind, x y height, the rectangle of an
  // area transmitter, the antenna's name and frequency in MHz, one per line.
  std::string Transmitters() {
    std::ostringstream out;
    for (const Qel_Transmitter* t : Env().Transmitters()) {
      double p[3], a[4];
      t->Position(p);
      out << t->index << " " << t->Type() << " " << p[0] << " " << p[1] << " " << p[2];
      if (t->GetArea(a)) out << " [" << a[0] << " " << a[1] << " " << a[2] << " " << a[3] << "]";
      if (t->antenna)
        out << " " << t->antenna->Name().cstring() << " " << t->antenna->Frequency() * 1e-6;
      out << "\n";
    }
    return out.str();
  }

  // Everything these commands may change.
  std::string State() {
    std::ostringstream out;
    out << Transmitters() << "tx " << uidata_cpp.tx_selected << " rx " << uidata_cpp.rx_selected
        << " height " << uidata_cpp.tx_height << " antenna "
        << uidata_cpp.tx_antenna->Name().cstring() << " " << uidata_cpp.tx_antenna->Frequency()
        << " rxs " << Env().RxNumber() << " texts " << uidata_cpp.info_texts.size();
    return out.str();
  }

  // Pixels of the palette colour of a role inside a square of half-width
  // h about (x, y) of the main window.
  int ColorPixels(Qel_ColorRole role, double x, double y, double h = 2) {
    const unsigned rgb = leda::palette_rgb(uidata_cpp.colors[role]);
    return wintest::PixelsIn(*main_, x - h, y - h, x + h, y + h, [rgb](int r, int g, int b) {
      return unsigned(r << 16 | g << 8 | b) == rgb;
    });
  }

  void ExpectNear(const leda::point& p, double x, double y) {
    EXPECT_NEAR(p.xcoord(), x, tol_);
    EXPECT_NEAR(p.ycoord(), y, tol_);
  }

  double tol_ = 0;
};

}  // namespace placetest

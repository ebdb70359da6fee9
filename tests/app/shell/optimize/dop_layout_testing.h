// A tiny DOP layout whose DOP has a closed form: three transmitters far
// from a 3 x 3 receiver area (-1, -1)-(1, 1) at 1.5 m, one of them free to
// move in the rectangle (600, -200)-(700, -100); one small building far
// off, no ground; GDOP, all in view in 2-D, weight 0.5, penalty 500,
// no-DOP value 50, the worst DOP.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/domain/Qel_Env.h"
#include "app/framework/Qel_Uidata.h"
#include "kernel/scene/control.h"
#include "kernel/scene/qz_token.h"
#include "kernel/scene/ui.h"
#include "tests/app/domain/domain_env_testing.h"
#include "tests/app/framework/app_testing.h"
#include "tests/app/framework/framework_testing.h"
#include "testsupport/restore.h"

namespace doplayout {

const double kFixed[2][2] = {{0, 1000}, {-866.0254037844386, -500}};
const double kArea[4] = {600, -200, 700, -100};
constexpr double kStartCost = 1.319740177156;
constexpr double kCornerCost = 1.304177321236;

// GDOP of the all-in-view 2-D method at a receiver in the plane: rows
// (ux, uy, -1) of the plan unit vectors towards the transmitters, the
// square root of the trace of (H^T H)^-1, inverted by cofactors.
inline double Gdop2(double rx, double ry, const std::vector<std::pair<double, double>>& tx) {
  double a[3][3] = {};
  for (const auto& t : tx) {
    const double dx = t.first - rx, dy = t.second - ry, l = std::hypot(dx, dy);
    const double row[3] = {dx / l, dy / l, -1};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) a[i][j] += row[i] * row[j];
  }
  auto cof = [&](int i, int j) {
    const int r0 = (i + 1) % 3, r1 = (i + 2) % 3, c0 = (j + 1) % 3, c1 = (j + 2) % 3;
    return a[r0][c0] * a[r1][c1] - a[r0][c1] * a[r1][c0];
  };
  const double det = a[0][0] * cof(0, 0) + a[0][1] * cof(0, 1) + a[0][2] * cof(0, 2);
  return std::sqrt((cof(0, 0) + cof(1, 1) + cof(2, 2)) / det);
}

struct Stats {
  double max = 0, mean = 0;
};

// Over the 3 x 3 receivers of (-1, -1)-(1, 1) with the moving transmitter
// at (x, y).
inline Stats AreaDop(double x, double y) {
  std::vector<std::pair<double, double>> tx = {
      {kFixed[0][0], kFixed[0][1]}, {kFixed[1][0], kFixed[1][1]}, {x, y}};
  Stats s;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      const double g = Gdop2(i - 1.0, j - 1.0, tx);
      s.max = std::fmax(s.max, g);
      s.mean += g / 9;
    }
  return s;
}

inline double ClosedCost(double x, double y) {
  const Stats s = AreaDop(x, y);
  return 0.5 * s.max + 0.5 * s.mean;
}

// The layout in the environment aggregate of the settings store, with
// the optimiser's settings of the figures above; Restore puts back what
// Build changed.
class DopLayoutScene {
 public:
  void Build() {
    AppKernelUp();
    Qel_EnvAttach(uidata_cpp);
    records_.emplace();
    saved_ui = uidata;
    saved_dop_file = uidata_cpp.dop_file;
    // one small building far off; no ground
    ASSERT_NE(LoadEnvironmentText("", "number 1\nflattop { number 4 point -301 299 point -299 299 "
                                      "point -299 301 point -301 301 height 10 material 0 }\n"
                                      "end\n"),
              0u);
    env = new Qel_Env(pcity);
    uidata_cpp.AdoptEnv(env);
    ReadReceiver("grid 3 3 -1 1 -1 1 1.5", TK_GRID);
    env->TxAdd(kFixed[0][0], kFixed[0][1], 30);
    env->TxAdd(kFixed[1][0], kFixed[1][1], 30);
    env->TxAddArea(kArea[0], kArea[1], kArea[2], kArea[3], 30);
    uidata.doptype = 0;
    uidata.dopmethod = 3;
    uidata.dopdelta = 0;
    uidata.fileformat = 1;
    uidata_cpp.dop_weight = 0.5;
    uidata_cpp.dop_penalty = 500;
    uidata_cpp.dop_nodop = 50;
    uidata_cpp.dop_maximum = true;
    uidata_cpp.dop_smooth = false;
    uidata_cpp.dop_random = false;
    uidata_cpp.dop_iterations = 100;
    uidata_cpp.dop_evaluations = 1000;
    uidata_cpp.dop_optimizer = 0;
    uidata_cpp.dop_tolerance = 0.01;
    uidata_cpp.dop_file = Qel_Filename((tmp / "opt.dop").c_str());
  }
  void Restore() {
    records_.reset();
    // the point arrays of uidata are the kernel's and were replaced during
    // the test: free the current ones, keep none of the saved pointers
    UiIPointsDestroy();
    UiOPointsDestroy();
    TDUidata kept = saved_ui;
    kept.inpoints = nullptr;
    kept.ninpoints = 0;
    kept.outpoints = nullptr;
    kept.outtypes = nullptr;
    kept.noutpoints = 0;
    kept.gridheights = nullptr;
    kept.regionmask = nullptr;
    uidata = kept;
    uidata_cpp.dop_file = saved_dop_file;
    Qel_EnvAttach(uidata_cpp);
    CityClear();
  }

  void ReadReceiver(const std::string& text, int kind) {
    TokenInput in(text);
    NextToken();
    ASSERT_TRUE(env->RxRead(kind));
  }

  // The kernel control of the search, as GenerateDopOpt sets it.
  void SearchControl() {
    env->RxSetUidata();
    uidata.runflags = 0x60000;
    ControlSet();
  }

  leda::point Moving() const {
    for (const Qel_Transmitter* t : env->Transmitters())
      if (t->Type() == 1) return t->Point();
    return leda::point();
  }

  Qel_Env* env = nullptr;
  TempDir tmp;
  std::optional<RunRecordsGuard> records_;
  TDUidata saved_ui;
  Qel_Filename saved_dop_file;
};

}  // namespace doplayout

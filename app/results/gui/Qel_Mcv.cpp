/*
 * Counts, for each grid sample, how many transmitter bits are set in the file, and shows the
 * counts as a map. ReadFile sets the file-static rp around the open, so that the plain function
 * Qel_Mcv_Read can reach the object's Read. The transmitter count read there also fixes the width
 * of the legend classes and the upper limit of the panel's thresholds, so both are meaningful
 * after the read.
 */
#include "app/results/gui/Qel_Mcv.h"

#include <climits>
#include <cstdint>

#include "app/framework/Qel_Legend.h"
#include "app/framework/message.h"
#include "app/framework/gui/screenshot.h"
#include "app/results/coverage_read.h"
#include "app/results/result_read.h"
#include "kernel/base/token.h"
#include "kernel/scene/qz_token.h"
#include "platform/leda/gui/window.h"

namespace {

Qel_Mcv* rp = nullptr;
// the next numbered PPM grab, never over an existing file
void Grab(leda::window* w) { WindowScreenShot(w, true); }
Qel_Mcv::ScreenShot screenshot = Grab;

const Qel_GridWinTexts kTexts = {"Multi-LOS Coverage: ", "LOS M-Coverage Information"};

}  // namespace

int Qel_Mcv_Read() { return rp ? rp->Read() : 0; }

Qel_Mcv::Qel_Mcv(const leda::string& file, unsigned stamp, int low, int high, bool use_thresholds,
                 bool show)
    : Qel_GridWin(file, KIND_MCV, Qel_Mcv_Read, stamp, low, high, use_thresholds, show) {}

Qel_Mcv::~Qel_Mcv() {
  if (rp == this) rp = nullptr;
}

// Returns the previous grab so that a caller can restore it; the pointer is shared by all windows
// of the class.
Qel_Mcv::ScreenShot Qel_Mcv::SetScreenShot(ScreenShot grab) {
  const ScreenShot old = screenshot;
  screenshot = grab;
  return old;
}

int Qel_Mcv::ReadFile() { return OpenAndReadAs(this, rp); }

const Qel_GridWinTexts& Qel_Mcv::Texts() const { return kTexts; }

double Qel_Mcv::Value(int i) const {
  return i >= 0 && i < int(counts.size()) ? counts[size_t(i)] : 0;
}

// Rounds up in integers: with 14 colours, 14 transmitters give 1, 15 give (15 + 13) / 14 = 2 and
// 30 give 43 / 14 = 3.
int Qel_Mcv::ClassWidth(int n) {
  const int colours = Qel_Legend::kTableCapacity;
  return n <= colours ? 1 : (n + colours - 1) / colours;
}

// Classes of s counts from 0 up to n: ceil(n / s) + 1 of them.
void Qel_Mcv::LegendClasses(double& lowest, int& n, double& start, double& step) const {
  const int tx_count = Transmitters();
  const int s = ClassWidth(tx_count);
  lowest = start = 0;
  step = s;
  // For 15 transmitters s is 2, so n is 16 / 2 + 1 = 9 and the classes start at 0, 2, up to 16.
  n = (tx_count + s - 1) / s + 1;
}

// The panel is closed by now: the grab waits until it is gone from the
// screen and the map it covered is drawn again.
void Qel_Mcv::PanelCancelled(leda::window* w) {
  if (!screenshot || !w) return;
  leda::sync_screen();
  screenshot(w);
}

int Qel_Mcv::Read() {
  const int form = ResultReadHeader(KIND_MCV, "MCV file has unknown format.", nullptr);
  if (!form) return 0;
  const bool binary = form == HEADER_BINARY;
  if (!ReadStamp("MCV file", true)) return 0;
  if (!CoverageSectionsRead("No transmitter found in MCV file.", "No receiver found in MCV file.",
                            tx_xy, grid))
    return 0;
  const int tx_count = Transmitters();
  legend.title = "LOS M-Coverage";

  // n bits per sample: ASCII numbers, or packed into 32-bit words
  const int samples = int(grid.n);
  // Multiplied in 64 bits, since samples times transmitters can exceed an int. 100 samples with 3
  // transmitters make 300 bits: 300 ASCII numbers, or (300 + 31) / 32 = 10 binary words. The size
  // test precedes the allocation and the loop.
  const uint64_t bits = uint64_t(samples) * uint64_t(tx_count);
  if (!ResultCountFits(binary ? (bits + 31) / 32 : bits, kResultAsciiNumber, 4)) return 0;
  counts.assign(size_t(samples), 0);
  for (int i = 0; i < samples; ++i) {
    int c = 0;
    // The bits of one sample lie together, one per transmitter, so the transmitter loop must be
    // the inner one.
    for (int t = 0; t < tx_count; ++t) {
      if (GetBit() != 0) ++c;
      if (TokenErrorPeek()) return 0;
    }
    counts[size_t(i)] = c;
  }
  GotBits();
  // The first count replaces this start value; the maximum can start at 0 because a count is not
  // negative.
  minimum = INT_MAX;
  maximum = 0;
  for (int c : counts) {
    if (c < minimum) minimum = c;
    if (c > maximum) maximum = c;
  }
  return 1;
}

leda::string Qel_Mcv::Information() const {
  leda::string s = leda::string("\\tt Number of Tx.: %d\\n", Transmitters());
  s = s + leda::string("\\tt Minimum Value: %d\\n", minimum);
  s = s + leda::string("\\tt Maximum Value: %d\\n", maximum);
  s = s + leda::string("\\tt Lower Left...: (%.2lf,%.2lf)\\n", grid.xmin, grid.ymin);
  s = s + leda::string("\\tt Upper Right..: (%.2lf,%.2lf)\\n", grid.xmax, grid.ymax);
  s = s + leda::string("\\tt Grid Size....: %d x %d\\n", int(grid.nx), int(grid.ny));
  return s;
}

void Qel_Mcv::DrawCells(leda::drawable& d) const {
  // Drawing takes one count per grid sample, so a grid whose counts were not filled is not drawn.
  if (counts.size() == grid.n && !counts.empty()) grid.Draw(d, counts.data(), legend);
}

void Qel_Mcv::DrawTransmitters(leda::drawable& d) const { CoverageTransmittersDraw(d, tx_xy); }

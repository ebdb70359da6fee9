#include "app/results/gui/Qel_Cov.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <istream>
#include <ostream>
#include <vector>

#include "app/domain/Qel_Grid.h"
#include "app/domain/Qel_Receiver.h"
#include "app/domain/Qel_Transmitter.h"
#include "app/framework/Qel_Uidata.h"
#include "app/framework/message.h"
#include "app/results/result_export.h"
#include "app/results/result_read.h"
#include "kernel/base/err.h"
#include "kernel/base/token.h"
#include "kernel/base/zumem.h"
#include "kernel/scene/control.h"
#include "kernel/scene/qz_token.h"
#include "kernel/scene/ui.h"
#include "platform/leda/ps_file.h"

namespace {

Qel_Cov* rp = nullptr;

const Qel_GridWinTexts kTexts = {"Coverage: ", "Coverage Information"};

// Sets rp around one read of the voltage file.
int ReadThrough(Qel_Cov* self, Qel_File& file) {
  rp = self;
  const int r = file.OpenAndRead();
  rp = nullptr;
  return r;
}

double Dbm(double watts) { return 10 * std::log10(watts) + 30; }

}  // namespace

int Qel_Cov_Read() { return rp ? rp->Read() : 0; }

Qel_Cov::Qel_Cov(const leda::string& file, unsigned stamp, int map_kind, double low, double high,
                 double wall, bool use_thresholds, bool show)
    : Qel_GridWin(file, KIND_VOLTAGE, Qel_Cov_Read, stamp, low, high, use_thresholds, show),
      minimum(DBL_MAX),
      maximum(-DBL_MAX),
      wall_loss(wall),
      kind(map_kind) {}

Qel_Cov::~Qel_Cov() {
  FreeValues();
  delete receiver;
  delete transmitter;
  if (rp == this) rp = nullptr;
}

void Qel_Cov::FreeValues() {
  if (values) ZuMemFreeArray(values, size_t(count), sizeof(double));
  values = nullptr;
  count = 0;
}

const char* Qel_Cov::KindName(int k) {
  switch (k) {
    case 1: return "Power Coverage Map";
    case 2: return "Power Sum Coverage Map";
    case 5: return "Interpolated Power Coverage Map";
    default: return "";
  }
}

int Qel_Cov::ReadFile() { return ReadThrough(this, *this); }

const Qel_GridWinTexts& Qel_Cov::Texts() const { return kTexts; }

const Qel_Grid* Qel_Cov::Grid() const { return receiver ? &receiver->grid : nullptr; }

double Qel_Cov::Value(int i) const { return values && i >= 0 && i < count ? values[i] : 0; }

void Qel_Cov::LegendClasses(double& lowest, int& n, double& start, double& step) const {
  lowest = start = uidata.minpower;
  n = 14;
  step = 20;
}

// A kind other than 1, 2 and 5 is a caller's fault, found before anything
// is read or allocated.
int Qel_Cov::Read() {
  if (kind != 1 && kind != 2 && kind != 5) ZuErrorHandler(ERR_FATAL, "in Qel_Cov_Read(): which?");
  if (!ResultReadHeader(KIND_VOLTAGE, "Voltage file has unknown format.",
                        "Binary format for voltage file is not supported."))
    return 0;
  format = HEADER_ASCII;
  if (NextToken() != TK_TRANSMITTER) {
    ErrorMessage(MESSAGE_ACKNOWLEDGE, "No transmitter in voltage file found.");
    return 0;
  }
  delete transmitter;
  transmitter = ResultTransmitterRead("Transmitter in voltage file is not simple.");
  if (!transmitter || TokenErrorPeek()) return 0;
  SkipOptionalToken(TOKEN_END);
  if (!ResultGridRead(receiver, "No receiver in voltage file found.",
                      "Receiver is not a grid in voltage file."))
    return 0;
  SkipOptionalToken(TOKEN_END);
  legend.title = KindName(kind);
  legend.unit = "[dBm]";

  // three numbers per sample must stand in the file before any is kept
  const int n = receiver->Number();
  if (!ResultCountFits(3 * uint64_t(n), kResultAsciiNumber, 8)) return 0;
  FreeValues();
  values = static_cast<double*>(ZuMemAllocArray(size_t(n), sizeof(double)));
  count = n;
  for (int i = 0; i < n; ++i) values[i] = 0;
  minimum = DBL_MAX;
  maximum = -DBL_MAX;
  const double c = tolerance.minpower;
  // the power result marks a sample inside an object with the power sum -1
  std::vector<char> marked(size_t(n), 0);
  for (int i = 0; i < n; ++i) {
    const double re = GetFiniteDouble();
    const double im = GetFiniteDouble();
    const double sum = GetFiniteDouble();
    if (TokenErrorPeek()) return 0;
    const double p = kind == 1 ? re * re + im * im : sum;
    if (!ResultFinite(p)) return 0;
    marked[size_t(i)] = sum < 0;
    double v;
    if (kind == 5 && p < 0) {
      // below every value read, to be filled
      v = c - std::fabs(c);
    } else {
      v = p > 0 ? std::fmax(Dbm(p), c) : c;
    }
    values[i] = v;
  }
  if (kind == 5) Interpolate(c);
  for (int i = 0; i < n; ++i) {
    minimum = std::fmin(minimum, values[i]);
    maximum = std::fmax(maximum, values[i]);
  }
  Statistics(c, marked);
  return 1;
}

// Each inside sample is the mean of the linear interpolations along its row
// and its column between the nearest samples as read that are not inside
// (their values less the wall loss), or the cut-off one step beyond the
// grid's edge where there is none.  Only values as read are looked at.
void Qel_Cov::Interpolate(double c) {
  const Qel_Grid& g = receiver->grid;
  const int nx = int(g.nx), ny = int(g.ny), n = count;
  double* filled = static_cast<double*>(ZuMemAllocArray(size_t(n), sizeof(double)));
  const double* v = values;
  // The neighbours found so far, so that every row and column is walked
  // once (a map of buildings only would otherwise cost n (nx + ny)): per
  // column the last row below and the next row above that is not inside
  // (0: not looked for yet), per row the last and the next column.
  std::vector<int> below(size_t(nx), -1), above(size_t(nx), 0);
  auto side = [&](int pos, int sample, double& value) {
    value = sample >= 0 ? v[sample] - wall_loss : c;
    return double(pos);
  };
  for (int iy = 0; iy < ny; ++iy) {
    int left = -1, right = 0;
    for (int ix = 0; ix < nx; ++ix) {
      const int i = ix + nx * iy;
      if (v[i] >= c) {
        filled[i] = v[i];
        left = ix;
        below[size_t(ix)] = iy;
        continue;
      }
      // the four neighbours: position and value
      if (right <= ix)
        for (right = ix + 1; right < nx && v[right + nx * iy] < c;) ++right;
      int& up = above[size_t(ix)];
      if (up <= iy)
        for (up = iy + 1; up < ny && v[ix + nx * up] < c;) ++up;
      const int down = below[size_t(ix)];
      double vl, vr, vb, va;
      const double pl = side(left, left >= 0 ? left + nx * iy : -1, vl);
      const double pr = side(right, right < nx ? right + nx * iy : -1, vr);
      const double pb = side(down, down >= 0 ? ix + nx * down : -1, vb);
      const double pa = side(up, up < ny ? ix + nx * up : -1, va);
      const double tx = (ix - pl) / (pr - pl), ty = (iy - pb) / (pa - pb);
      const double f = 0.5 * ((1 - tx) * vl + tx * vr + (1 - ty) * vb + ty * va);
      filled[i] = std::fmax(f, c);
    }
  }
  ZuMemFreeArray(values, size_t(n), sizeof(double));
  values = filled;
}

// The shares are taken from the values as the map shows them, for every
// kind: a marked sample of a coherent or power-sum map shows what was
// read there (mostly the cut-off), one of an interpolated map its filled
// value.
void Qel_Cov::Statistics(double c, const std::vector<char>& marked) {
  const int n = count;
  int m = 0, in_cut = 0, in_low = 0, out_cut = 0, out_high = 0;
  for (int i = 0; i < n; ++i) {
    const double v = values[i];
    if (marked[size_t(i)]) {
      ++m;
      if (v == c) ++in_cut;
      if (v < threshold_low) ++in_low;
    } else {
      if (v == c) ++out_cut;
      if (v < threshold_high) ++out_high;
    }
  }
  // a share whose divisor is 0 keeps its earlier value
  if (n > 0) inside = double(m) / n;
  if (m > 0) {
    inside_cutoff = double(in_cut) / m;
    inside_low = double(in_low) / m;
  }
  if (n - m > 0) {
    outside_cutoff = double(out_cut) / (n - m);
    outside_high = double(out_high) / (n - m);
  }
}

leda::string Qel_Cov::Information() const {
  const Qel_Grid* g = Grid();
  const Qel_Grid none;
  const Qel_Grid& grid = g ? *g : none;
  leda::string s = leda::string("\\tt Type.........: ") + KindName(kind) + "\\n";
  s = s + leda::string("\\tt Index of Tx..: %d\\n", transmitter ? transmitter->index : 0);
  s = s + "\\tt Minimum Value: " + ResultExtreme(minimum) + ", Maximum Value: " +
      ResultExtreme(maximum) + "\\n";
  s = s + leda::string("\\tt .indoor %.2lf%%, very low %.2lf%%, < low %.2lf%%\\n", 100 * inside,
                       100 * inside_cutoff, 100 * inside_low);
  s = s + leda::string("\\tt outdoor %.2lf%%, very low %.2lf%%, < high %.2lf%%\\n",
                       100 * (1 - inside), 100 * outside_cutoff, 100 * outside_high);
  s = s + leda::string("\\tt Lower Left...: (%.2lf,%.2lf)\\n", grid.xmin, grid.ymin);
  s = s + leda::string("\\tt Upper Right..: (%.2lf,%.2lf)\\n", grid.xmax, grid.ymax);
  s = s + leda::string("\\tt Grid Size....: %d x %d\\n", int(g ? grid.nx : 0), int(g ? grid.ny : 0));
  return s;
}

void Qel_Cov::DrawCells(leda::drawable& d) const {
  if (receiver && values) receiver->grid.Draw(d, values, legend);
}

void Qel_Cov::DrawTransmitters(leda::drawable& d) const {
  if (transmitter) transmitter->Draw(d, uidata_cpp.colors[COL_TRANSMITTER]);
}

bool Qel_Cov::Print(bool use_thresholds) {
  if (ResultOutputRefused(print_setup.file_name, *this)) return false;
  if (!ReadFile()) return false;
  leda::ps_file f(print_setup.width, print_setup.height, print_setup.file_name);
  f.set_font_size(0.3 * print_setup.font_scaling);
  f.set_draw_bb(print_setup.bounding_box);
  f.set_output_mode(print_setup.mode == 1 ? leda::ps_file::gray_mode : leda::ps_file::colored_mode);
  receiver->grid.WindowInit(&f, print_setup.width, print_setup.height, LegendShare());
  LegendApply(use_thresholds);
  Draw(&f);
  return f.close();
}

bool Qel_Cov::WriteCustom(int form, const leda::string& output) {
  return ResultExport(
      form, output, File(), [](void* self) { return static_cast<Qel_Cov*>(self)->ReadFile(); },
      WriteColumns, this);
}

void Qel_Cov::WriteColumns(void* object, FILE* out) {
  const Qel_Cov& self = *static_cast<const Qel_Cov*>(object);
  const Qel_Grid& g = self.receiver->grid;
  std::fputs("# Kolvarinthe\n", out);
  std::fputs("# received power over a receiver grid\n", out);
  std::fputs(ResultExportDate().cstring(), out);
  std::fputs("# power coverage\n", out);
  std::fprintf(out, "# transmitter index %d\n", self.transmitter->index);
  std::fputs("# x-coord [m]   y-coord [m]   power [dBm]\n", out);
  for (int i = 0; i < self.count; ++i) {
    const double x = g.xmin + (i % int(g.nx)) * g.dx, y = g.ymin + (i / int(g.nx)) * g.dy;
    std::fprintf(out, "%g %g %g\n", x, y, self.values[i]);
  }
}

std::istream& operator>>(std::istream& in, Qel_Cov&) { return in; }
std::ostream& operator<<(std::ostream& out, const Qel_Cov&) { return out; }

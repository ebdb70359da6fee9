/*
 * Reads one DOP value per receiver grid sample from an ASCII or binary file and supplies the grid
 * window with its values, legend classes, statistics and text. The base class is given a plain
 * function as reader, so `rp` carries the object that function forwards to. Read works strictly in
 * file order: header, settings, transmitters, grid, samples. The statistics follow once every
 * sample is in.
 */
#include "app/results/gui/Qel_Dop.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "app/framework/message.h"
#include "app/results/coverage_read.h"
#include "app/results/result_read.h"
#include "kernel/base/token.h"
#include "kernel/scene/qz_token.h"

namespace {

Qel_Dop* rp = nullptr;

const Qel_GridWinTexts kTexts = {"DOP Coverage: ", "DOP-Coverage Information"};
const char* const kTypeNames[3] = {"GDOP", "PDOP", "TDOP"};
const char* const kMethodNames[4] = {"Min 3D", "All 3D", "Min 2D", "All 2D"};
// The leading blank separates the title from the type name put before it, as in "GDOP MIN 3D".
const char* const kMethodTitles[4] = {" MIN 3D", " ALL 3D", " MIN 2D", " ALL 2D"};
// The binary method byte: 1 all 3-D, 2 all 2-D, 3 minimum 2-D, 4 minimum 3-D.
constexpr int kMethodOfByte[5] = {-1, 1, 3, 2, 0};

}  // namespace

int Qel_Dop_Read() { return rp ? rp->Read() : 0; }

Qel_Dop::Qel_Dop(const leda::string& file, unsigned stamp, double low, double high,
                 bool use_thresholds, bool show)
    : Qel_GridWin(file, KIND_DOP, Qel_Dop_Read, stamp, low, high, use_thresholds, show),
      minimum(DBL_MAX),
      maximum(-DBL_MAX),
      average(DBL_MAX),
      deviation(DBL_MAX) {}

Qel_Dop::~Qel_Dop() {
  // Without this, Qel_Dop_Read could call into a destroyed object.
  if (rp == this) rp = nullptr;
}

const char* Qel_Dop::TypeName(int t) { return t >= 0 && t < 3 ? kTypeNames[t] : ""; }
const char* Qel_Dop::MethodName(int m) { return m >= 0 && m < 4 ? kMethodNames[m] : ""; }

int Qel_Dop::ReadFile() { return OpenAndReadAs(this, rp); }

const Qel_GridWinTexts& Qel_Dop::Texts() const { return kTexts; }

double Qel_Dop::Value(int i) const {
  return i >= 0 && i < int(values.size()) ? values[size_t(i)] : 0;
}

// 15 classes of 1 from 0; -2 falls below the lowest bound.
void Qel_Dop::LegendClasses(double& lowest, int& n, double& start, double& step) const {
  lowest = start = 0;
  n = 15;
  step = 1;
}

// The stamp (asked about in ASCII only), the type and the method.
bool Qel_Dop::ReadSettings(bool binary) {
  if (!ReadStamp("DOP file", !binary)) return false;
  int t = -1, m = -1;
  if (binary) {
    const int b = GetByte();
    if (TokenErrorPeek()) return false;
    // Bytes 1 to 3 map to types 0 to 2; another value leaves t at -1 and ends in the message
    // below.
    if (b >= 1 && b <= 3) t = b - 1;
  } else {
    switch (NextToken()) {
      case TK_GDOP: t = 0; break;
      case TK_PDOP: t = 1; break;
      case TK_TDOP: t = 2; break;
      default: break;
    }
  }
  if (t < 0) {
    ErrorMessage(MESSAGE_ACKNOWLEDGE, "Unknown DOP type found in DOP file.");
    return false;
  }
  if (binary) {
    const int b = GetByte();
    if (TokenErrorPeek()) return false;
    // The file numbers methods differently from the name tables: byte 2 becomes 3, "All 2D", and
    // byte 4 becomes 0, "Min 3D".
    if (b >= 1 && b <= 4) m = kMethodOfByte[b];
  } else {
    const int word = NextToken();
    if (word == TK_MINIMUM || word == TK_ALL) {
      const int dimension = GetPosInt();
      if (TokenErrorPeek()) return false;
      const int all = word == TK_ALL ? 1 : 0;
      // The ASCII form is a word and a dimension: "minimum 3" gives 0 and "all 2" gives 3. A
      // dimension other than 2 or 3 leaves m at -1.
      if (dimension == 3) m = all;
      if (dimension == 2) m = 2 + all;
    }
  }
  if (m < 0) {
    ErrorMessage(MESSAGE_ACKNOWLEDGE, "Unknown DOP method found in DOP file.");
    return false;
  }
  // Stored only once both are valid, so a refused file keeps the earlier pair, and Read can index
  // the name tables without a range check.
  type = t;
  method = m;
  return true;
}

int Qel_Dop::Read() {
  const int form = ResultReadHeader(KIND_DOP, "DOP file has unknown format.", nullptr);
  if (!form) return 0;
  const bool binary = form == HEADER_BINARY;
  if (!ReadSettings(binary)) return 0;
  if (!CoverageSectionsRead("No transmitter found in DOP file.", "No receiver found in DOP file.",
                            tx_xy, grid))
    return 0;
  const int tx_count = Transmitters();
  legend.title = leda::string(kTypeNames[type]) + kMethodTitles[method];

  // a record: a float and four indices (bytes below 256 transmitters)
  const int n = int(grid.n);
  // The transmitter count decides the width of a binary record, so the list must be read first.
  // With 255 transmitters a record takes 4 + 4 * 1 = 8 bytes, with 256 it takes 4 + 4 * 4 = 20.
  const bool bytes = binary && tx_count < 256;
  if (!ResultCountFits(uint64_t(n), 5 * kResultAsciiNumber, bytes ? 8 : 20)) return 0;
  values.assign(size_t(n), 0);
  for (int i = 0; i < n; ++i) {
    values[size_t(i)] = GetFiniteFloat();
    // The indices are dropped, but must be consumed to reach the next record.
    for (int k = 0; k < 4; ++k) bytes ? (void)GetByte() : (void)GetPosInt();
    if (TokenErrorPeek()) return 0;
  }
  Statistics();
  return 1;
}

// A running mean and sum of squared deviations about it: equal values keep
// the mean exactly and give a deviation of exactly 0, and the variance is
// never negative (sum of squares / m - mean^2 cancels to below 0 for float
// values).
void Qel_Dop::Statistics() {
  minimum = DBL_MAX;
  maximum = -DBL_MAX;
  average = deviation = DBL_MAX;
  no_dop = 0;
  double mean = 0, squares = 0;
  int m = 0;
  for (double v : values) {
    // Zero and negative values count as samples without DOP and stay out of the extremes, mean and
    // deviation.
    if (v <= 0) {
      ++no_dop;
      continue;
    }
    minimum = std::fmin(minimum, v);
    maximum = std::fmax(maximum, v);
    ++m;
    const double d = v - mean;
    mean += d / m;
    // One factor uses the old mean, the other the new. For 2 and 4 the mean goes 2, 3 and the sum
    // 0, 2, so the deviation is sqrt(2 / 2) = 1.
    squares += d * (v - mean);
  }
  // With no positive value the DBL_MAX and -DBL_MAX markers stay, and the division by m is
  // avoided.
  if (m == 0) return;
  average = mean;
  deviation = std::sqrt(std::fmax(squares / m, 0.0));
}

leda::string Qel_Dop::Information() const {
  leda::string s = leda::string("\\tt Type...........: ") + TypeName(type) + " (" +
                   MethodName(method) + ")\\n";
  s = s + leda::string("\\tt Number of Tx...: %d\\n", Transmitters());
  s = s + "\\tt Min.. / Max....: " + ResultExtreme(minimum) + " / " + ResultExtreme(maximum) + "\\n";
  s = s + "\\tt Avge. / Dev....: " + ResultExtreme(average) + " / " + ResultExtreme(deviation) +
      "\\n";
  s = s + leda::string("\\tt no DOP points..: %d\\n", no_dop);
  s = s + leda::string("\\tt Lower Left.....: (%.2lf,%.2lf)\\n", grid.xmin, grid.ymin);
  s = s + leda::string("\\tt Upper Right....: (%.2lf,%.2lf)\\n", grid.xmax, grid.ymax);
  s = s + leda::string("\\tt Grid Size......: %d x %d = %d\\n", int(grid.nx), int(grid.ny),
                       int(grid.n));
  return s;
}

void Qel_Dop::DrawCells(leda::drawable& d) const {
  // The sizes can differ when a read took in a new grid but stopped before the samples; drawing
  // then would index `values` by the wrong grid.
  if (values.size() == grid.n && !values.empty()) grid.Draw(d, values.data(), legend);
}

void Qel_Dop::DrawTransmitters(leda::drawable& d) const { CoverageTransmittersDraw(d, tx_xy); }

/*
 * Loads the records of one transmitter from an ASCII result file into an array with one double per
 * grid sample, and paints that array through the frame's legend. Display calls ReadFile, which
 * puts the object into the file-static rp; the file handle's plain function Qel_Fresnel_Read then
 * passes control to Read. Read fills the transmitter, the receiver, the values and the extremes,
 * and the drawing and query methods test for null before they use them. As rp is a single slot,
 * two objects of the class cannot be read at the same time.
 */
#include "app/results/gui/Qel_Fresnel.h"

#include <cfloat>
#include <cmath>

#include "app/domain/Qel_Grid.h"
#include "app/domain/Qel_Receiver.h"
#include "app/domain/Qel_Transmitter.h"
#include "app/framework/Qel_Uidata.h"
#include "app/framework/gui/dialog.h"
#include "app/framework/message.h"
#include "app/results/result_read.h"
#include "kernel/base/token.h"
#include "kernel/base/zumem.h"
#include "kernel/scene/qz_token.h"

namespace {

Qel_Fresnel* rp = nullptr;
Qel_Fresnel::AskIndex ask_index = DiagAskForIndex;

const Qel_GridWinTexts kTexts = {"Fresnel Clearance: ", "Fresnel Clearance Coverage Information"};

}  // namespace

int Qel_Fresnel_Read() { return rp ? rp->Read() : 0; }

// The extremes start at the far ends of the double range, so the first value compared replaces
// both, and Information shows "none" until then.
Qel_Fresnel::Qel_Fresnel(const leda::string& file, unsigned stamp, int which, double low,
                         double high, bool use_thresholds, bool show)
    : Qel_GridWin(file, KIND_FRESNEL, Qel_Fresnel_Read, stamp, low, high, use_thresholds, show),
      tx_index(which),
      minimum(DBL_MAX),
      maximum(-DBL_MAX) {}

Qel_Fresnel::~Qel_Fresnel() {
  FreeValues();
  delete transmitter;
  delete receiver;
  if (rp == this) rp = nullptr;
}

// Returns the previous question so that a caller can put it back; the pointer is shared by all
// windows of the class.
Qel_Fresnel::AskIndex Qel_Fresnel::SetAskIndex(AskIndex ask) {
  const AskIndex old = ask_index;
  ask_index = ask;
  return old;
}

// The allocator is given the block's size again on release, so count must match values until this
// call. Clearing both makes a second call do nothing.
void Qel_Fresnel::FreeValues() {
  if (values) ZuMemFreeArray(values, size_t(count), sizeof(double));
  values = nullptr;
  count = 0;
}

int Qel_Fresnel::ReadFile() { return OpenAndReadAs(this, rp); }

const Qel_GridWinTexts& Qel_Fresnel::Texts() const { return kTexts; }

const Qel_Grid* Qel_Fresnel::Grid() const { return receiver ? &receiver->grid : nullptr; }

// An index outside the array gives 0, whereas a sample without a record gives its stored -1.
double Qel_Fresnel::Value(int i) const { return values && i >= 0 && i < count ? values[i] : 0; }

// Eleven steps of 0.1 from 0; -1 falls below the lowest bound.
void Qel_Fresnel::LegendClasses(double& lowest, int& n, double& start, double& step) const {
  lowest = start = 0;
  n = 11;
  step = 0.1;
}

// The binary form is refused: the transmitter and grid sections after the
// header are read as words.
int Qel_Fresnel::Read() {
  if (!ResultReadHeader(KIND_FRESNEL, "Fresnel file has unknown format.",
                        "Binary format for fresnel file is not supported."))
    return 0;
  if (!ReadStamp("Fresnel file", true)) return 0;
  zone = 1;
  // The zone is optional: any other word is pushed back for the transmitter test below, and the
  // zone stays 1.
  if (NextToken() == TK_ZONE) {
    const int z = GetPosInt();
    if (TokenErrorPeek()) return 0;
    // Clamped to 1 to 5: a 0 in the file becomes 1, a 7 becomes 5.
    zone = z < 1 ? 1 : z > 5 ? 5 : z;
  } else {
    PopToken();
  }
  if (NextToken() != TK_TRANSMITTER) {
    ErrorMessage(MESSAGE_ACKNOWLEDGE, "No transmitter found in fresnel file.");
    return 0;
  }
  // The answer is kept in tx_index because the record loop below filters by it.
  if (tx_index < 0) {
    const int answer = ask_index ? ask_index("Tx index to look for: ") : -1;
    if (answer < 0) return 0;
    tx_index = answer;
  }
  delete transmitter;
  transmitter = TxReadIndex(tx_index);
  if (!transmitter || TokenErrorPeek()) return 0;
  SkipOptionalToken(TOKEN_END);
  if (!ResultGridRead(receiver, "No receiver found in fresnel file.",
                      "Receiver must be area."))
    return 0;
  const int n = receiver->Number();
  // Tested before the allocation: at the limit the array takes 16777216 * 8 bytes, which is 128
  // MiB.
  if (n > kMaxSamples) {
    ErrorMessage(MESSAGE_ACKNOWLEDGE, "No grid specified in file.");
    return 0;
  }
  SkipOptionalToken(TOKEN_END);
  legend.title = "Fresnel Coverage";

  FreeValues();
  values = static_cast<double*>(ZuMemAllocArray(size_t(n), sizeof(double)));
  count = n;
  for (int i = 0; i < n; ++i) values[i] = -1;
  // The keywords are optional, so a record may be just three numbers: with tx_index 2, "2 5 0.8"
  // sets values[5] to 0.8. Records of other transmitters or of samples outside the grid are parsed
  // and dropped, and a repeated sample keeps its last value.
  while (NextToken() != TOKEN_END) {
    PopToken();
    SkipOptionalToken(TK_TRANSMITTER);
    SkipOptionalToken(TK_INDEX);
    const int t = GetPosInt();
    SkipOptionalToken(TK_RECEIVER);
    SkipOptionalToken(TK_INDEX);
    const int r = GetPosInt();
    SkipOptionalToken(TK_FRESNEL);
    const double v = GetFiniteDouble();
    // Checked before the numbers are used, so a malformed record ends the read without being
    // stored.
    if (TokenErrorPeek()) return 0;
    if (t == tx_index && r >= 0 && r < n) values[r] = v;
  }
  minimum = DBL_MAX;
  maximum = -DBL_MAX;
  for (int i = 0; i < n; ++i) {
    if (values[i] < 0) continue;
    minimum = std::fmin(minimum, values[i]);
    maximum = std::fmax(maximum, values[i]);
  }
  // the word that ended the records ends the file for the token reader
  PopToken();
  return 1;
}

namespace {
// "%.2lf", or "none" for an extreme of no value.
leda::string Extreme(double v) {
  if (v >= DBL_MAX || v <= -DBL_MAX) return "none";
  return leda::string("%.2lf", v);
}
}  // namespace

leda::string Qel_Fresnel::Information() const {
  // Before a successful grid read there is no receiver; an empty local grid then supplies the
  // corners and the size is shown as 0 x 0.
  const Qel_Grid* g = Grid();
  const Qel_Grid none;
  const Qel_Grid& grid = g ? *g : none;
  leda::string s = "\\tt Minimum Value: " + Extreme(minimum) + "\\n";
  s = s + "\\tt Maximum Value: " + Extreme(maximum) + "\\n";
  s = s + leda::string("\\tt Lower Left...: (%.2lf,%.2lf)\\n", grid.xmin, grid.ymin);
  s = s + leda::string("\\tt Upper Right..: (%.2lf,%.2lf)\\n", grid.xmax, grid.ymax);
  s = s + leda::string("\\tt Grid Size....: %d x %d\\n", int(g ? grid.nx : 0), int(g ? grid.ny : 0));
  s = s + leda::string("\\tt Zone.........: %d\\n", zone);
  return s;
}

void Qel_Fresnel::DrawCells(leda::drawable& d) const {
  if (receiver && values) receiver->grid.Draw(d, values, legend);
}

void Qel_Fresnel::DrawTransmitters(leda::drawable& d) const {
  if (transmitter) transmitter->Draw(d, uidata_cpp.colors[COL_TRANSMITTER]);
}

#include "app/domain/Qel_Field.h"

#include <algorithm>
#include <cmath>

#include "app/framework/Qel_Uidata.h"
#include "kernel/base/physics.h"
#include "kernel/base/token.h"
#include "kernel/propagation/field/field.h"

namespace {


// The angle of a cosine, 0 to pi.  The kernel forms its cosines from
// normalised vectors, so one may stray a rounding step past +-1; taken as
// it is, sqrt(1 - c^2) would be NaN and every value made from the angle
// with it.
double AngleOfCosine(double c) {
  c = std::clamp(c, -1.0, 1.0);
  return std::atan2(std::sqrt(1.0 - c * c), c);
}

// [label] re im
void ReadComplex(int label, TDComplex& c) {
  SkipOptionalToken(TK_FIELD);
  SkipOptionalToken(label);
  c.re = GetFiniteDouble();
  c.im = GetFiniteDouble();
}

}  // namespace

Qel_Field::Qel_Field(const TDField& f)
    : field(f.field),
      rxtheta(AngleOfCosine(f.rxcostheta)),
      rxphi(AngleOfCosine(f.rxcosphi)),
      txtheta(AngleOfCosine(f.txcostheta)),
      txphi(AngleOfCosine(f.txcosphi)),
      length(f.length),
      rxindex(f.rxindex),
      txindex(f.txindex) {}

Qel_Field Qel_Field::Arrival(const TDField& f, bool angles) {
  Qel_Field a;
  a.field = f.field;
  a.rxtheta = angles ? AngleOfCosine(f.rxcostheta) : 0.0;
  a.rxphi = angles ? AngleOfCosine(f.rxcosphi) : 0.0;
  a.txtheta = 0.0;
  a.txphi = 0.0;
  a.length = f.length;
  a.rxindex = f.rxindex;
  a.txindex = f.txindex;
  return a;
}

// The kernel's field writer puts every label; hand-written files may leave
// any of them out, so each is skipped when present.  The first value that
// fails ends the record, so that one fault gives one report; its error
// number stays for the caller's file handle.
bool Qel_Field::Read() {
  SkipOptionalToken(TK_PATH);
  SkipOptionalToken(TK_RECEIVER);
  SkipOptionalToken(TK_INDEX);
  rxindex = GetInt();
  if (TokenErrorPeek()) return false;
  SkipOptionalToken(TK_TRANSMITTER);
  SkipOptionalToken(TK_INDEX);
  txindex = GetInt();
  if (TokenErrorPeek()) return false;
  SkipOptionalToken(TOKEN_LBRACE);
  ReadComplex(TK_THETA, field.first);
  if (TokenErrorPeek()) return false;
  ReadComplex(TK_PHI, field.second);
  if (TokenErrorPeek()) return false;
  SkipOptionalToken(TK_DELAY);
  length = GetFiniteDouble() * kSpeedOfLight;
  double* angles[] = {&rxphi, &rxtheta, &txphi, &txtheta};
  const int labels[] = {TK_PHI, TK_THETA, TK_PHI, TK_THETA};
  for (int k = 0; k < 4 && !TokenErrorPeek(); ++k) {
    SkipOptionalToken(labels[k]);
    *angles[k] = GetFiniteDouble();
  }
  if (TokenErrorPeek()) return false;
  SkipOptionalToken(TOKEN_RBRACE);
  return TokenErrorPeek() == 0;
}

std::istream& operator>>(std::istream& in, Qel_Field&) { return in; }
std::ostream& operator<<(std::ostream& out, const Qel_Field&) { return out; }

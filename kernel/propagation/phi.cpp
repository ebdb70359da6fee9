// Interval tests of walls against cones.  The tables below name every pair
// of position codes that geometry allows; any other pair means the cone or
// the wall broke its orientation invariant and ends the program.
#include "kernel/propagation/phi.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>

#include "kernel/base/err.h"
#include "kernel/propagation/cone.h"
#include "kernel/scene/point.h"

namespace {

// Serves two kinds of quantity: cross products in Orientation2, where the angle it covers shrinks
// as the vectors grow longer, and plan lengths in the later tests.
constexpr double kEps = 1e-7;

int In(int f, std::initializer_list<int> set) {
  for (int v : set)
    if (f == v) return 1;
  return 0;
}

// The first boundary is where the clockwise interval starts, so its crossing becomes the wall's
// new start.
int CutR(const TDCone* c, const TDVector2* p, const TDVector2* q, TDVector2* out1) {
  return v2zrayXseg4(&c->first, p, q, out1);
}

// The second boundary closes the interval, so its crossing becomes the wall's new end.
int CutS(const TDCone* c, const TDVector2* p, const TDVector2* q, TDVector2* out2) {
  return v2zrayXseg4(&c->second, p, q, out2);
}

// The sum is itself a result code: both crossings found give 2 + 4 = 6.
int CutBoth(const TDCone* c, const TDVector2* p, const TDVector2* q, TDVector2* out1,
            TDVector2* out2) {
  return 2 * CutR(c, p, q, out1) + 4 * CutS(c, p, q, out2);
}

}  // namespace

int Orientation2(const TDVector2* a, const TDVector2* b) {
  double k = a->x * b->y - a->y * b->x;
  if (k > kEps) return 1;
  if (k < -kEps) return -1;
  return 0;
}

// With the first boundary (0,1) and the second (1,0), point (1,1) gets 0, (1,-1) gets 3, (-1,-1)
// gets 15 and (-1,1) gets 12. A point on both boundary lines, such as the apex, gets 5, which has
// no row in the tables.
int PhiCode(const TDCone* cone, const TDVector2* p) {
  int r = Orientation2(&cone->first, p);
  int s = Orientation2(&cone->second, p);
  int code = r == 1 ? 12 : (r == 0 ? 4 : 0);
  code += s == 1 ? 0 : (s == 0 ? 1 : 3);
  return code;
}

// The codes print in hexadecimal, so 15 appears as F.
void InsidePhiIntervalError(int e, int f) {
  ZuErrorHandler(ERR_WARNING, "in InsidePhiIntervalError(): impossible? P %X Q %X", e, f);
  ZuErrorHandler(ERR_FATAL, "in InsidePhiIntervalError(): exiting ...");
  std::abort();  // not reached: the fatal level ends the process
}

// Clockwise from the first boundary the codes run 4, 0 (inside), 1, 3, 7, 15, 13, 12. A wall spans
// less than half a turn, which rules out the other pairs. A pair without an entry, or an expected
// cut that misses, leaves the switch and ends the program.
int InsidePhiIntervalQuad(const TDCone* c, const TDVector2* p, const TDVector2* q,
                          TDVector2* out1, TDVector2* out2) {
  int e = PhiCode(c, p), f = PhiCode(c, q);
  switch (e) {
    case 0:
      if (In(f, {0, 1})) return 1;
      if (In(f, {3, 7, 15}) && CutS(c, p, q, out2)) return 4;
      break;
    // From here a clockwise wall needs more than half a turn to re-enter the cone, so f is not
    // looked at.
    case 1:
    case 3:
      return 0;
    case 4:
      if (In(f, {0, 1})) return 1;
      if (f == 3 && CutS(c, p, q, out2)) return 4;
      if (f == 4) return 0;
      break;
    case 7:
      if (f == 12) return 0;
      break;
    case 12:
      if (In(f, {0, 1}) && CutR(c, p, q, out1)) return 2;
      if (f == 3 && CutBoth(c, p, q, out1, out2) == 6) return 6;
      if (In(f, {4, 12})) return 0;
      break;
    case 13:
    case 15:
      // A missed cut means outside here, not an impossible pair.
      if (f == 0) return CutR(c, p, q, out1) ? 2 : 0;
      if (In(f, {4, 12})) return 0;
      if (e == 15 && In(f, {13, 15})) return 0;
      break;
  }
  InsidePhiIntervalError(e, f);
}

// For a wedge over 180 degrees the clockwise order is 7 (first boundary), 3, 1, 0, 4, 12, 13
// (second boundary), and only 15 is the gap outside. With boundaries (0,1) and (-1,0), a wall from
// (-1,1) to (1,1) has codes 15 and 3 and is cut at (0,1), giving 2.
int InsidePhiIntervalDiff(const TDCone* c, const TDVector2* p, const TDVector2* q,
                          TDVector2* out1, TDVector2* out2) {
  int e = PhiCode(c, p), f = PhiCode(c, q);
  switch (e) {
    case 0:
      if (In(f, {0, 4, 12, 13})) return 1;
      // The codes do not tell which boundary leads into the gap, so both are tried and the first
      // hit decides.
      if (f == 15) {
        if (CutR(c, p, q, out1)) return 2;
        if (CutS(c, p, q, out2)) return 4;
      }
      break;
    case 1:
      if (In(f, {0, 1, 4, 12})) return 1;
      if (f == 15 && CutR(c, p, q, out1)) return 2;
      break;
    case 3:
      if (In(f, {0, 1, 3, 4})) return 1;
      // In a wide wedge both ends are inside, so no cut means the whole wall is.
      if (f == 12) {
        int r = CutBoth(c, p, q, out1, out2);
        return r ? r : 1;
      }
      if (In(f, {13, 15}) && CutR(c, p, q, out1)) return 2;
      break;
    case 4:
      if (In(f, {4, 12, 13})) return 1;
      if (f == 15 && CutS(c, p, q, out2)) return 4;
      break;
    case 7:
      if (In(f, {0, 1, 3})) return 1;
      if (In(f, {7, 13, 15})) return 0;
      if (f == 12 && CutS(c, p, q, out2)) return 4;
      break;
    case 12:
      if (f == 3) {
        int r = CutBoth(c, p, q, out1, out2);
        if (r) return r;
      }
      if (In(f, {7, 15}) && CutS(c, p, q, out2)) return 4;
      if (In(f, {12, 13})) return 1;
      break;
    case 13:
      if (f == 3 && CutR(c, p, q, out1)) return 2;
      if (In(f, {7, 13, 15})) return 0;
      if (f == 12) return 1;
      break;
    case 15:
      if (In(f, {0, 1, 3}) && CutR(c, p, q, out1)) return 2;
      if (In(f, {7, 15})) return 0;
      break;
  }
  InsidePhiIntervalError(e, f);
}

// A wall that straddles the mirror line is split there, and only the piece beyond goes through the
// quad table; the split point then counts as a cut of its own.
int InsidePhiIntervalRefl(const TDCone* c, const TDVector2* p, const TDVector2* q,
                          TDVector2* out1, TDVector2* out2) {
  // the mirror line runs from the first boundary point to the second, the
  // image on its right
  int op = Orientation3(&c->first, &c->second, p);
  int oq = Orientation3(&c->first, &c->second, q);
  if (op != 1 && oq != 1) return 0;
  if (op != -1 && oq != -1) return InsidePhiIntervalQuad(c, p, q, out1, out2);
  TDVector2 x;
  // 239 and 254 print as EF and FE, which no position code can reach, so this failure is told
  // apart from a table failure.
  if (!v2lineXseg5(&c->first, &c->second, p, q, &x)) InsidePhiIntervalError(239, 254);
  if (op == 1) {
    int r = InsidePhiIntervalQuad(c, p, &x, out1, out2);
    // The end is x unless the second boundary already cut the piece earlier; with 4 or 6, out2
    // holds that nearer cut and must stay.
    if (r == 1 || r == 2) *out2 = x;
    return r == 1 ? 4 : (r == 2 ? 6 : r);
  }
  int r = InsidePhiIntervalQuad(c, &x, q, out1, out2);
  if (r == 1 || r == 4) *out1 = x;
  return r == 1 ? 2 : (r == 4 ? 6 : r);
}

// out1 is meaningful only when the result contains 2, and out2 only when it contains 4.
int InsidePhiInterval(const TDCone* cone, const TDVector2* p, const TDVector2* q,
                      TDVector2* out1, TDVector2* out2) {
  int r;
  switch (cone->kind) {
    case CONE_POINT:
      return 1;
    case CONE_WEDGE:
      r = InsidePhiIntervalDiff(cone, p, q, out1, out2);
      break;
    case CONE_REFLECTION:
      r = InsidePhiIntervalRefl(cone, p, q, out1, out2);
      break;
    case CONE_CELLSIDE:
      r = InsidePhiIntervalQuad(cone, p, q, out1, out2);
      break;
    default:
      r = -1;
  }
  if (r < 0 || r == 3 || r == 5 || r > 6)
    ZuErrorHandler(ERR_FATAL, "in InsidePhiInterval(): unexpected?");
  // Without this, a wall that merely touches a boundary would count as a piece of no length. A
  // double cut is not measured.
  if (r == 2 && std::hypot(q->x - out1->x, q->y - out1->y) <= kEps) return 0;
  if (r == 4 && std::hypot(out2->x - p->x, out2->y - p->y) <= kEps) return 0;
  return r;
}

int InsideDeltaInterval(const TDCone* cone, const TDVector2* p, const TDVector2* q, double h) {
  switch (cone->kind) {
    case CONE_POINT:
    case CONE_WEDGE:
      return 1;
    case CONE_REFLECTION:
    case CONE_CELLSIDE: {
      if (!cone->boundflag) return 1;
      double lp = std::hypot(p->x, p->y), lq = std::hypot(q->x, q->y);
      if (lp <= kEps || lq <= kEps) return 1;  // at the apex: every elevation
      // Height over plan distance is the tangent of the elevation. With d = 15, ends at 10 and 30
      // give 1.5 and 0.5, so a bound of 1 is exceeded at the nearer end; with d negative the
      // farther end gives the larger value, hence both are tested.
      double d = h - cone->z;
      return d / lp > cone->bound || d / lq > cone->bound;
    }
    default:
      ZuErrorHandler(ERR_FATAL, "in InsideDeltaInterval(): unexpected?");
      return 0;
  }
}

// DOP computation.
//
// A receiver collects at most one vector per transmitter it sees; the
// minimum methods try every set of four (3-D) or three (2-D) of them, which
// stays cheap for the tens of transmitters a positioning study places
// (C(20, 4) = 4845 inversions of a 4 x 4 matrix).  The all-transmitter
// methods accumulate H^T H directly from the rows.
//
// A singular geometry (all transmitters at the receiver's height in 3-D,
// collinear directions in 2-D) has no DOP: the determinant of the normal
// matrix is tested before inverting, in 3-D as in 2-D, and whatever the
// inverse gives is accepted only when finite and positive.
#include "kernel/propagation/dop.h"

#include <cfloat>
#include <cmath>

#include "kernel/base/err.h"
#include "kernel/base/item.h"
#include "kernel/base/list.h"
#include "kernel/base/m2.h"
#include "kernel/base/zumem.h"
#include "kernel/scene/control.h"
#include "kernel/scene/file_write.h"
#include "kernel/scene/rpp.h"

TDDop dop = {DBL_MAX, 0.0, 0.0, 0.0, nullptr, 0, 0, -1};

namespace {

constexpr double kSingular = 1e-7;   // |det| below this: no DOP

constexpr int kMinimum3 = 0, kAll3 = 1, kMinimum2 = 2, kAll2 = 3;

void DestroyData(void* v) { DopvectorDestroy(static_cast<TDDopvector*>(v)); }

// The value itself when it is a DOP, else no DOP.
double Valid(double v) { return (v > 0.0 && v < DBL_MAX) ? v : DBL_MAX; }

bool IsDop(double v) { return v > 0.0 && v < DBL_MAX; }

// GDOP, PDOP or TDOP from the inverse normal matrix: its trace and its last
// diagonal element (the clock term).
double ByType(const char* caller, double trace, double clock) {
  if (trace < 0.0) return DBL_MAX;
  switch (control.doptype) {
    case DOPTYPE_GDOP: return Valid(sqrt(trace));
    case DOPTYPE_PDOP: return Valid(sqrt(trace - clock));
    case DOPTYPE_TDOP: return Valid(sqrt(clock));
    default: ZuErrorHandler(ERR_FATAL, "in %s(): type", caller);
  }
  return DBL_MAX;
}

const TDDopvector* Vector(const TDItem* it) { return static_cast<const TDDopvector*>(it->data); }

// Row (x, y, z, -1) of a 3-D geometry matrix.
void Row4(const TDDopvector* v, double* row) {
  row[0] = v->x;
  row[1] = v->y;
  row[2] = v->z;
  row[3] = -1.0;
}

// Row (x', y', -1) of a 2-D geometry matrix, (x', y') the plan direction.
// A vector straight up has none: its row is NaN and so is every DOP it
// enters, which then counts as no DOP.
void Row3(const TDDopvector* v, double* row) {
  const double l = sqrt(v->x * v->x + v->y * v->y);
  row[0] = l > 1e-7 ? v->x / l : NAN;
  row[1] = l > 1e-7 ? v->y / l : NAN;
  row[2] = -1.0;
}

// The vectors of the list as an array (the combination loops index them).
int Gather(const TDDopvector** out, int n) {
  int i = 0;
  for (const TDItem* it = dop.vectors ? dop.vectors->first : nullptr; it && i < n; it = it->succ) out[i++] = Vector(it);
  return i;
}

double All3(int n, const TDDopvector** v) {
  TDMatrix4 a = {};
  for (int k = 0; k < n; ++k) {
    double r[4];
    Row4(v[k], r);
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) a[4 * i + j] += r[i] * r[j];
  }
  return DopCalculate4(0, a);
}

double All2(int n, const TDDopvector** v) {
  TDMatrix3 a = {};
  for (int k = 0; k < n; ++k) {
    double r[3];
    Row3(v[k], r);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) a[3 * i + j] += r[i] * r[j];
  }
  return DopCalculate3(0, a);
}

// Smallest DOP over every set of four, in list order; a later set replaces
// the best only when strictly smaller.
double Minimum3(int n, const TDDopvector** v, int* best) {
  double value = DBL_MAX;
  TDMatrix4 g;
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j)
      for (int k = j + 1; k < n; ++k)
        for (int l = k + 1; l < n; ++l) {
          Row4(v[i], g);
          Row4(v[j], g + 4);
          Row4(v[k], g + 8);
          Row4(v[l], g + 12);
          const double d = DopCalculate4(1, g);
          if (d < value) {
            value = d;
            best[0] = v[i]->index;
            best[1] = v[j]->index;
            best[2] = v[k]->index;
            best[3] = v[l]->index;
          }
        }
  return value;
}

double Minimum2(int n, const TDDopvector** v, int* best) {
  double value = DBL_MAX;
  TDMatrix3 g;
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j)
      for (int k = j + 1; k < n; ++k) {
        Row3(v[i], g);
        Row3(v[j], g + 3);
        Row3(v[k], g + 6);
        const double d = DopCalculate3(1, g);
        if (d < value) {
          value = d;
          best[0] = v[i]->index;
          best[1] = v[j]->index;
          best[2] = v[k]->index;
        }
      }
  return value;
}

void Count(double v) {
  if (!IsDop(v)) {
    ++dop.nodop;
    return;
  }
  if (v < dop.minimum) dop.minimum = v;
  if (v > dop.maximum) dop.maximum = v;
  dop.sum += v;
  dop.sumsquares += v * v;
}

}  // namespace

TDDopvector* DopvectorCreate() {
  TDDopvector* v = ZuNew<TDDopvector>();
  *v = TDDopvector{};
  return v;
}

TDDopvector* DopvectorDestroy(TDDopvector* v) {
  ZuDelete(v);
  return nullptr;
}

void DopClear() {
  DopEnd();
  dop.minimum = DBL_MAX;
  dop.maximum = 0.0;
  dop.sum = 0.0;
  dop.sumsquares = 0.0;
  dop.nodop = 0;
  dop.computed = 0;
  dop.rxindex = -1;
}

void DopBegin(int rxindex) {
  DopEnd();
  dop.rxindex = rxindex;
  dop.vectors = ListCreate1(DestroyData);
}

void DopEnd() { dop.vectors = ListDestroy(dop.vectors); }

void DopAppend(TDList* path) {
  if (!path || path->count < 2) ZuErrorHandler(ERR_FATAL, "in DopAppend(): no path?");
  const TDRayPathPoint* first = static_cast<const TDRayPathPoint*>(path->first->data);
  const TDRayPathPoint* last = static_cast<const TDRayPathPoint*>(path->last->data);
  if (last->type != RPP_TRANSMITTER) ZuErrorHandler(ERR_FATAL, "in DopAppend(): not implemented...");
  if (!dop.vectors) ZuErrorHandler(ERR_FATAL, "in DopAppend(): no receiver begun?");
  TDVector3 d = {last->x - first->x, last->y - first->y, last->z - first->z};
  // a transmitter on the receiver has no direction: NaN, so no DOP uses it
  if (v3l2norm1(&d) == 0.0) d = {NAN, NAN, NAN};
  TDDopvector* v = DopvectorCreate();
  v->x = d.x;
  v->y = d.y;
  v->z = d.z;
  v->index = last->index;
  ListAppend(dop.vectors, ItemCreate(v));
}

double DopCompute(int rxindex) {
  if (rxindex != dop.rxindex) ZuErrorHandler(ERR_FATAL, "in DopCompute(): index does not match?");
  const int n = dop.vectors ? dop.vectors->count : 0;
  const TDDopvector** v = n ? static_cast<const TDDopvector**>(ZuMemAllocArray(size_t(n), sizeof *v)) : nullptr;
  Gather(v, n);
  int best[4] = {0, 0, 0, 0};
  double value = -1.0;
  switch (control.dopmethod) {
    case kAll3:
      if (n >= 4) value = All3(n, v);
      break;
    case kMinimum3:
      if (n >= 4) value = Minimum3(n, v, best);
      break;
    case kMinimum2:
      if (n >= 3) value = Minimum2(n, v, best);
      break;
    case kAll2:
      if (n >= 3) value = All2(n, v);
      break;
    default:
      ZuErrorHandler(ERR_FATAL, "in DopCompute(): not implemented");
  }
  if (v) ZuMemFreeArray(v, size_t(n), sizeof *v);
  // indices only where a set was kept
  if (!IsDop(value)) best[0] = best[1] = best[2] = best[3] = 0;
  if (control.runflags & RUNFLAG_DOPRECORDS) WriteDop(value, best[0], best[1], best[2], best[3]);
  if (control.runflags & RUNFLAG_DOPSTATS) Count(value);
  ++dop.computed;
  DopEnd();
  return value;
}

double DopCalculate4(int product, const TDMatrix4 m) {
  TDMatrix4 a;
  if (product) {
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        double s = 0.0;
        for (int k = 0; k < 4; ++k) s += m[4 * k + i] * m[4 * k + j];
        a[4 * i + j] = s;
      }
  } else {
    m4cpy2(m, a);
  }
  const double det = m4det1(a);
  if (!(fabs(det) >= kSingular)) {
    if (control.doptype < DOPTYPE_GDOP || control.doptype > DOPTYPE_TDOP)
      ZuErrorHandler(ERR_FATAL, "in DopCalculate4(): type");
    return DBL_MAX;
  }
  TDMatrix4 inv;
  m4inv2(a, inv);
  return ByType("DopCalculate4", m4trace1(inv), inv[15]);
}

double DopCalculate3(int product, const TDMatrix3 m) {
  if (control.dopdelta && control.dopmethod == kMinimum2) {
    // differences of the plan directions: the clock term drops out
    double d[3][2];
    for (int r = 0; r < 3; ++r) {
      const int s = (r + 1) % 3;
      d[r][0] = m[3 * r] - m[3 * s];
      d[r][1] = m[3 * r + 1] - m[3 * s + 1];
    }
    TDMatrix2 b = {0.0, 0.0, 0.0, 0.0};
    for (int r = 0; r < 3; ++r) {
      b[0] += d[r][0] * d[r][0];
      b[1] += d[r][0] * d[r][1];
      b[3] += d[r][1] * d[r][1];
    }
    b[2] = b[1];
    if (control.doptype < DOPTYPE_GDOP || control.doptype > DOPTYPE_TDOP)
      ZuErrorHandler(ERR_FATAL, "in DopCalculate3(): type");
    TDMatrix2 inv;
    if (m2inv2(b, inv) == 0.0) return DBL_MAX;
    const double t = m2trace1(inv);
    return t < 0.0 ? DBL_MAX : Valid(sqrt(t));
  }
  TDMatrix3 a;
  if (product) m3mtm2(m, a);
  else m3cpy2(m, a);
  TDMatrix3 inv;
  // m3inv2 answers 0 for |det| below 1e-7; a NaN determinant is no DOP too
  const double det = m3inv2(a, inv);
  if (!(fabs(det) >= kSingular)) {
    if (control.doptype < DOPTYPE_GDOP || control.doptype > DOPTYPE_TDOP)
      ZuErrorHandler(ERR_FATAL, "in DopCalculate3(): type");
    return DBL_MAX;
  }
  return ByType("DopCalculate3", m3trace1(inv), inv[8]);
}

double DopCostFunction(double w, double p, double v, double a, int usemaximum, int smooth) {
  const double n = double(dop.computed), m = double(dop.nodop);
  double cost;
  if (dop.nodop >= dop.computed) {
    cost = p * n;
  } else {
    const double e = usemaximum ? dop.maximum : dop.minimum;
    double mean;
    if (v < 0.0) mean = (dop.sum + m * dop.maximum) / n;
    else if (v == 0.0) mean = dop.sum / (n - m);
    else mean = (dop.sum + m * v) / n;
    cost = w * e + (1.0 - w) * mean + p * a;
  }
  return smooth ? log(1.0 + cost) : cost;
}

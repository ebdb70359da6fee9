// Field of a ray path.
//
// Design note: the field is computed once for every accepted ray path
// (typically 10^4 to 10^6 per run, 2 to 8 points each; 0.2 us for a line
// of sight to about 2 us for three interactions, bench/field_bench), so a
// computation takes one allocator block (the result) and otherwise works on
// locals, the working record among them; each point's incoming direction
// is the outgoing one the point before normalised.  The pair carried along
// the path means E = first r + second (r x s), s the direction of travel
// and r the reference in the working record.  Invariants between points:
// r is a unit vector across the ray that leaves the current point, and the
// pair holds the field in that frame without spreading or phase, which the
// walk collects apart (A, G, D) and applies at the receiver.  At the
// transmitter r is the departure theta direction, so (E-theta, E-phi)
// enters as (E-theta, -E-phi) (theta x s is -phi); at the receiver the pair
// is turned into the arrival theta direction, where r x s is +phi.
#include "kernel/base/physics.h"
#include "kernel/propagation/field/field.h"

#include <cmath>
#include <cstring>

#include "kernel/base/err.h"
#include "kernel/base/item.h"
#include "kernel/base/list.h"
#include "kernel/base/zumem.h"
#include "kernel/propagation/angle.h"
#include "kernel/propagation/field/antenna.h"
#include "kernel/propagation/field/em_diffrac.h"
#include "kernel/propagation/field/em_refl.h"
#include "kernel/propagation/field/em_rot.h"
#include "kernel/propagation/field/em_trans.h"
#include "kernel/propagation/field/em_vec.h"
#include "kernel/scene/city.h"
#include "kernel/scene/control.h"
#include "kernel/scene/loclist.h"
#include "kernel/scene/point.h"
#include "kernel/scene/rpp.h"

namespace {
constexpr double kEps = 1e-7;

const TDRayPathPoint* PointOf(const TDItem* it) {
  return static_cast<const TDRayPathPoint*>(it->data);
}

// Reflections (and transmissions) keep the spreading law; every other
// interaction restarts it.
bool IsDiffraction(int type) {
  return type != RPP_REFLECTION && type != RPP_GROUND && type != RPP_CEILING &&
         type != RPP_TRANSMISSION;
}

// A stored direction, normalised; a zero or non-finite one (two points at
// one place) cannot carry a ray.
int Direction(const TDVector3& d, TDVector3* out) {
  const double len = EmLength(d);
  if (!std::isfinite(len) || !(len > kEps)) {
    ZuErrorHandler(ERR_WARNING, "in UpdateFieldInfo(): direction?");
    return 0;
  }
  *out = EmScale(1.0 / len, d);
  return 1;
}

void Material(TDFieldInfo* info, int index) {
  const TDMaterial* m = MaterialGet(pcity, index);
  info->epsr = m->epsilon;
  info->epsi = m->conductivity / (info->frequency * kTwoPiEps0);
  info->roughness = m->rms;
}

// Angles of a vertical-edge diffraction from the corner's half-vector.
int VerticalAnglesUpdate(TDFieldInfo* info, const TDRayPathPoint* point) {
  const TDPoint* corner = point->corner;
  if (!corner) {
    ZuErrorHandler(ERR_WARNING, "in UpdateFieldInfo(): no corner?");
    return 0;
  }
  const TDVector3& in = info->incoming;
  const TDVector3& out = info->outgoing;
  // a ray along the edge has no plane across it in which to measure angles
  if (!EmHypotAbove(in.x, in.y, kEps) || !EmHypotAbove(out.x, out.y, kEps)) {
    ZuErrorHandler(ERR_WARNING, "in UpdateFieldInfo(): ray along the edge?");
    return 0;
  }
  info->v = {0.0, 0.0, 1.0};
  Material(info, point->material);
  info->sin2beta = 1.0 - in.z * in.z;
  const double a = corner->alpha;
  const double q = AngleRotate(std::atan2(in.y, in.x), corner->hvangle);
  const double q2 = AngleRotate(std::atan2(out.y, out.x), corner->hvangle);
  double phip, phi;
  if (q < 0.0) {
    phip = -q - a / 2.0;
    phi = kPi - a / 2.0 - q2;
  } else {
    phip = q - a / 2.0;
    phi = q2 + kPi - a / 2.0;
  }
  if (std::fabs(phip) < kEps) phip = 0.0;
  if (phip < 0.0) {
    ZuErrorHandler(ERR_WARNING, "in UpdateFieldInfo(): phpr=%f?", phip);
    return 0;
  }
  info->phip = phip;
  info->phi = phi;
  info->s0 = std::sin(phip);
  info->c0 = std::cos(phip);
  // grazing sine on face n: positive on the side that face n lights
  info->sn = std::fabs(std::sin(kPi - (phi + a)));
  info->cn = std::cos(std::fabs(kPi - (phi + a)));
  info->n = corner->wedge;
  return 1;
}

// Normal of the reflecting wall: the environment's segment when the point
// names one, else the first face normal that the point carries.
int WallNormal(const TDRayPathPoint* point, TDVector3* v) {
  TDVector3 n = point->normal1;
  if (pcity && pcity->segments && point->index >= 0 && point->index < pcity->nsegments &&
      pcity->segments[point->index]) {
    const TDSegment* s = pcity->segments[point->index];
    n = {s->normal.x, s->normal.y, 0.0};
  }
  n.z = 0.0;
  const double len = EmLength(n);
  if (!std::isfinite(len) || !(len > kEps)) {
    ZuErrorHandler(ERR_WARNING, "in UpdateFieldInfo(): wall normal?");
    return 0;
  }
  *v = EmScale(1.0 / len, n);
  return 1;
}

// A record from its slot class, zeroed.
template <typename T>
T* Zeroed() {
  T* p = ZuNew<T>();
  std::memset(p, 0, sizeof *p);
  return p;
}

// Unfolded distance from the point of `it` to the next diffraction point
// or the receiver.
double Onward(const TDItem* it) {
  double s = PointOf(it)->seglength;
  for (const TDItem* q = it->succ; q && q->succ && !IsDiffraction(PointOf(q)->type); q = q->succ)
    s += PointOf(q)->seglength;
  return s;
}
}  // namespace

TDField* FieldCreate() { return Zeroed<TDField>(); }

TDField* FieldDestroy(TDField* field) {
  ZuDelete(field);
  return nullptr;
}

TDFieldInfo* FieldInfoCreate() { return Zeroed<TDFieldInfo>(); }

TDFieldInfo* FieldInfoDestroy(TDFieldInfo* info) {
  ZuDelete(info);
  return nullptr;
}

namespace {
// FieldInfoUpdate; with `carried`, info->outgoing is the normalised
// direction leaving `previous` (the walk's update before this one), which
// is the direction arriving here, so it is taken as it is.
int PointUpdate(const TDAposition* position, TDFieldInfo* info, const TDRayPathPoint* point,
                const TDRayPathPoint* previous, bool carried) {
  info->s = point->seglength;
  info->type = point->type;
  const TDVector3 arriving = info->outgoing;
  info->incoming = {0.0, 0.0, 0.0};
  info->outgoing = {0.0, 0.0, 0.0};
  if (point->type != RPP_TRANSMITTER) {
    if (carried)
      info->incoming = arriving;
    else if (!previous || !Direction(previous->direction, &info->incoming))
      return 0;
  }
  if (point->type != RPP_RECEIVER) {
    if (!Direction(point->direction, &info->outgoing)) return 0;
    if (!std::isfinite(info->s) || !(info->s > 0.0)) {
      ZuErrorHandler(ERR_WARNING, "in UpdateFieldInfo(): segment length %g?", info->s);
      return 0;
    }
  }
  switch (point->type) {
    case RPP_RECEIVER:
      return 1;
    case RPP_TRANSMITTER: {
      const TDAntenna* a = position ? position->antenna : nullptr;
      if (!a) {
        ZuErrorHandler(ERR_WARNING, "in UpdateFieldInfo(): no antenna?");
        return 0;
      }
      if (!(a->frequency > 0.0) || !(a->wavelength > 0.0) || !std::isfinite(a->wavelength) ||
          !std::isfinite(a->wavenumber)) {
        ZuErrorHandler(ERR_WARNING, "in UpdateFieldInfo(): antenna frequency?");
        return 0;
      }
      info->frequency = a->frequency;
      info->wavenumber = a->wavenumber;
      info->wavelength = a->wavelength;
      return 1;
    }
    case RPP_VDIFFRACTION:
    case RPP_ADJVDIFFRACTION:
      return VerticalAnglesUpdate(info, point);
    case RPP_ROOFEDGE:
    case RPP_ACROSSROOF:
      Material(info, point->material);
      return HorizontalAnglesUpdate(info, point);
    case RPP_REFLECTION: {
      if (!WallNormal(point, &info->v)) return 0;
      Material(info, point->material);
      const double d = EmDot(info->outgoing, info->v);
      info->s0 = std::fabs(d);
      info->c0 = std::sqrt(std::fmax(0.0, 1.0 - d * d));
      return 1;
    }
    case RPP_GROUND:
    case RPP_CEILING: {
      info->v = {0.0, 0.0, point->type == RPP_GROUND ? 1.0 : -1.0};
      Material(info, 0);
      const double z = info->incoming.z;
      info->s0 = std::fabs(z);
      info->c0 = std::sqrt(std::fmax(0.0, 1.0 - z * z));
      return 1;
    }
    default:
      ZuErrorHandler(ERR_FATAL, "in FieldInfoUpdate(): rpp type?");
      return 0;
  }
}
}  // namespace

int FieldInfoUpdate(const TDAposition* position, TDFieldInfo* info, const TDRayPathPoint* point,
                    const TDRayPathPoint* previous) {
  return PointUpdate(position, info, point, previous, false);
}

int HorizontalAnglesUpdate(TDFieldInfo* info, const TDRayPathPoint* point) {
  const TDVector3& n1 = point->normal1;
  const TDVector3& n2 = point->normal2;
  const TDVector3& in = info->incoming;
  const TDVector3& out = info->outgoing;
  TDVector3 e = EmCross(n1, n2);
  const double elen = EmLength(e);
  if (!std::isfinite(elen) || !(elen > kEps)) {
    ZuErrorHandler(ERR_WARNING, "in HorizontalAnglesUpdate(): faces parallel?");
    return 0;
  }
  e = EmScale(1.0 / elen, e);
  const double D = EmDot(in, n1);
  const double E = EmDot(in, n2);
  // A ray that runs along a face (within kEps) comes from outside: the
  // second edge of an across-roof path is met along the roof.
  if (D > kEps && E > kEps) {
    ZuErrorHandler(ERR_WARNING, "ray from inside the building");
    return 0;
  }
  // face 0 is the face the incident ray meets more squarely
  const bool first = D >= -kEps ? D <= E : D < E;
  const TDVector3 f0 = first ? n1 : n2;
  const TDVector3 fn = first ? n2 : n1;
  TDVector3 t = EmCross(e, f0);
  if (EmDot(t, fn) > 0.0) {
    t = EmNeg(t);
    e = EmNeg(e);
  }
  const double ei = EmDot(e, in);
  info->sin2beta = 1.0 - ei * ei;
  const double x = std::fmax(-1.0, std::fmin(1.0, -EmDot(n1, n2)));
  const double alpha = std::atan2(std::sqrt(1.0 - x * x), x);
  info->n = 2.0 - alpha / kPi;
  // incident and diffracted directions in the plane across the edge
  TDVector3 ip = EmAcross(in, e);
  TDVector3 op = EmAcross(out, e);
  const double il = EmLength(ip), ol = EmLength(op);
  if (!(il > kEps) || !(ol > kEps)) {
    ZuErrorHandler(ERR_WARNING, "in HorizontalAnglesUpdate(): ray along the edge?");
    return 0;
  }
  ip = EmScale(1.0 / il, ip);
  op = EmScale(1.0 / ol, op);
  double c = std::fmax(-1.0, std::fmin(1.0, EmDot(ip, t)));
  if (std::fabs(c + 1.0) < 1e-4) {
    info->phip = 0.0;
  } else {
    const double w = std::atan2(std::sqrt(1.0 - c * c), -c);
    const double side = EmDot(ip, f0);
    info->phip = side < 0.0 ? w : side == 0.0 ? kPi : 2.0 * kPi - w;
  }
  c = std::fmax(-1.0, std::fmin(1.0, EmDot(t, op)));
  const double w = std::atan2(std::sqrt(1.0 - c * c), c);
  const double side = EmDot(op, f0);
  info->phi = side > 0.0 ? w : side == 0.0 ? kPi : 2.0 * kPi - w;
  if (std::fabs(c - 1.0) < 1e-4) info->phi = 0.0;
  // grazing sines on the two faces, positive where the face lights the ray
  const double y0 = std::fmax(-1.0, std::fmin(1.0, -EmDot(f0, in)));
  info->s0 = y0;
  info->c0 = std::sqrt(1.0 - y0 * y0);
  const double yn = std::fmin(1.0, std::fabs(EmDot(fn, out)));
  info->sn = yn;
  info->cn = std::sqrt(1.0 - yn * yn);
  info->v = e;
  return 1;
}

void ComputeNewField(TDFieldInfo* info, TDCVector2* pair) {
  switch (info->type) {
    case RPP_VDIFFRACTION:
    case RPP_ADJVDIFFRACTION:
    case RPP_ROOFEDGE:
    case RPP_ACROSSROOF:
      ComputeDiffraction(info, pair);
      return;
    case RPP_REFLECTION:
      ComputeReflField(info, pair);
      return;
    case RPP_GROUND:
    case RPP_CEILING:
      ComputeGroundRefl(info, pair);
      return;
    case RPP_TRANSMISSION:
      ComputeTransmissionField(info, pair);
      return;
    default:
      ZuErrorHandler(ERR_FATAL, "in ComputeNewField(): type?");
  }
}

TDField* FieldCompute(const TDList* path) {
  if (!path || path->count < 2) {
    ZuErrorHandler(ERR_WARNING, "in FieldCompute(): path of %d points?", path ? path->count : 0);
    return nullptr;
  }
  // a scattered path carries no coherent field
  for (const TDItem* it = path->first->succ; it && it->succ; it = it->succ)
    if (PointOf(it)->type == RPP_SCATTERER) return nullptr;

  TDField* field = FieldCreate();
  TDFieldInfo work{};
  TDFieldInfo* info = &work;
  const TDRayPathPoint* first = PointOf(path->first);
  const TDRayPathPoint* last = PointOf(path->last);
  if (!tracecontrol.txfirst || (first->type == RPP_RECEIVER && last->type == RPP_TRANSMITTER)) {
    ZuErrorHandler(ERR_WARNING, "in FieldCompute(): should invert rpl?");
    FieldDestroy(field);
    return nullptr;
  }
  if (first->type != RPP_TRANSMITTER || last->type != RPP_RECEIVER) {
    ZuErrorHandler(ERR_WARNING, "in FieldCompute(): path ends?");
    FieldDestroy(field);
    return nullptr;
  }
  field->txindex = first->index;
  field->rxindex = last->index;
  const TDAposition* position = first->aposition;
  if (!FieldInfoUpdate(position, info, first, nullptr)) {
    ZuErrorHandler(ERR_WARNING, "in FieldCompute(): cannot update Tx field?");
    FieldDestroy(field);
    return nullptr;
  }

  // departure
  const bool los = path->count == 2;
  double ct = info->outgoing.z;
  double st = std::sqrt(std::fmax(0.0, 1.0 - ct * ct));
  // Along the vertical the azimuth is not defined.  The direct path there
  // gets the limit of the field along the antenna's axis, in the frame of
  // azimuth 0 at both ends (so that both theta vectors are one vector):
  // the wire antennas' pattern vanishes there, the isotropic antenna's
  // polarisation gives its pair in that frame.  Any other path leaving
  // along the vertical gets no field.
  const bool vertical = std::fabs(std::fabs(ct) - 1.0) <= kEps;
  if (vertical && !los) {
    ZuErrorHandler(ERR_WARNING, "in FieldCompute(): Rx on top of Tx?");
    FieldDestroy(field);
    return nullptr;
  }
  if (vertical) {
    ct = ct > 0.0 ? 1.0 : -1.0;
    st = 0.0;
  }
  field->txcostheta = ct;
  field->txsintheta = st;
  field->txcosphi = vertical ? 1.0 : info->outgoing.x / st;
  field->txsinphi = vertical ? 0.0 : info->outgoing.y / st;
  AntennaField(position->antenna, field);
  TDCVector2 pair = field->field;
  if (!los) {
    info->r = EmThetaVector(st, ct, field->txsinphi, field->txcosphi);
    cneg1(&pair.second);  // theta x s is -phi
  }

  // walk: A spreading, G unfolded length up to the last diffraction, D since
  double A = 1.0, G = 0.0, D = 0.0;
  bool diffracted = false;
  const TDRayPathPoint* previous = first;
  for (const TDItem* it = path->first->succ; it; it = it->succ) {
    const TDRayPathPoint* p = PointOf(it);
    const bool at_rx = !it->succ;
    D += info->s;
    if (!PointUpdate(position, info, p, previous, true)) {
      ZuErrorHandler(ERR_WARNING, at_rx ? "in FieldCompute(): cannot update Rx field?"
                                        : "in FieldCompute(): cannot update intermediate field?");
      FieldDestroy(field);
      return nullptr;
    }
    info->sprime = D;
    if (!at_rx) {
      if (IsDiffraction(p->type)) {
        A *= diffracted ? std::sqrt(G / (D * (G + D))) : 1.0 / D;
        diffracted = true;
        G += D;
        D = 0.0;
        info->snext = Onward(it);
      }
      ComputeNewField(info, &pair);
      previous = p;
      continue;
    }
    // receiver
    A *= diffracted ? std::sqrt(G / (D * (G + D))) : 1.0 / D;
    field->length = G + D;
    if (vertical) {  // the direct path along the vertical, see above
      field->rxcostheta = -field->txcostheta;
      field->rxsintheta = 0.0;
      field->rxcosphi = -1.0;
      field->rxsinphi = 0.0;
      cneg1(&pair.second);
      continue;
    }
    ct = -info->incoming.z;
    st = std::sqrt(std::fmax(0.0, 1.0 - ct * ct));
    if (!(st > kEps)) {
      ZuErrorHandler(ERR_WARNING, "in FieldCompute(): vertical ray at Rx?");
      FieldDestroy(field);
      return nullptr;
    }
    field->rxcostheta = ct;
    field->rxsintheta = st;
    field->rxcosphi = -info->incoming.x / st;
    field->rxsinphi = -info->incoming.y / st;
    if (los) {
      cneg1(&pair.second);
    } else {
      const TDVector3 theta = EmThetaVector(st, ct, field->rxsinphi, field->rxcosphi);
      EmRotateTo(&info->incoming, &theta, &info->r, &pair);
    }
  }
  TDComplex phase;
  cexp2(-info->wavenumber * field->length, &phase);
  crmul2(A, &phase);
  cv2mul2(&phase, &pair);
  if (!std::isfinite(pair.first.re) || !std::isfinite(pair.first.im) ||
      !std::isfinite(pair.second.re) || !std::isfinite(pair.second.im)) {
    ZuErrorHandler(ERR_WARNING, "in FieldCompute(): field not finite?");
    FieldDestroy(field);
    return nullptr;
  }
  field->field = pair;
  return field;
}

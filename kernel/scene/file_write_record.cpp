// Records that a run appends to its result file: ray paths, fields,
// multi-line-of-sight bits, DOP values and Fresnel clearances, and the
// drawing of accepted paths.  The path-list, bit, field and drawing writers
// are installed in the run control's callback slots; the DOP and Fresnel
// writers are called by their loops.
//
// Ray-path points are written where the ray passes (their path position),
// which is also where the path reader puts them back, so a record read
// again is the path that was accepted.
#include <cfloat>
#include <cmath>

#include "kernel/base/err.h"
#include "kernel/base/item.h"
#include "kernel/base/list.h"
#include "kernel/base/token.h"
#include "kernel/scene/city.h"
#include "kernel/scene/control.h"
#include "kernel/scene/emitter.h"
#include "kernel/scene/file_write.h"
#include "kernel/scene/file_write_private.h"
#include "kernel/scene/point.h"
#include "kernel/scene/rpp.h"
#include "kernel/scene/ui.h"

namespace {

// Seconds per metre of unfolded path (1 / speed of light).
constexpr double kSecondsPerMetre = 3.3356409519815204e-9;

// Largest transmitter count whose indices fit the byte form of a DOP record.
constexpr int kByteIndices = 256;

using file_write::Binary;
using file_write::KeywordOrByte;

void Label(int keyword, int value) {
  PutToken(0, keyword);
  PutInt(value);
}

// [path] [receiver] [index] rx [transmitter] [index] tx, the transmitter
// left out when tx is negative.
void PairHead(int rx, int tx) {
  static constexpr int receiver[] = {TK_PATH, TK_RECEIVER, TK_INDEX};
  static constexpr int transmitter[] = {TK_TRANSMITTER, TK_INDEX};
  PutTokens(receiver, 3);
  PutInt(rx);
  if (tx < 0) return;
  PutTokens(transmitter, 2);
  PutInt(tx);
}

const TDRayPathPoint* PointOf(const TDItem* it) { return static_cast<const TDRayPathPoint*>(it->data); }

void PutPlan(const TDRayPathPoint* p) {
  TDVector2 v = {p->pathpos.x, p->pathpos.y};
  PutVector2(&v);
}

void PutHeight(const TDRayPathPoint* p) {
  PutToken(0, TK_HEIGHT);
  PutReal(p->pathpos.z);
}

// The wall segment a roof-edge point names, from the loaded environment.
const TDSegment* RoofWall(const TDRayPathPoint* p) {
  if (!pcity || !pcity->segments || p->index < 0 || p->index >= pcity->nsegments || !pcity->segments[p->index])
    ZuErrorHandler(ERR_FATAL, "in WriteRayPathPoint(): wall %d?", p->index);
  return pcity->segments[p->index];
}

// The receiver end of a path and the other end; fatal when neither end is
// a receiver.
void PathEnds(const char* caller, const TDList* path, const TDRayPathPoint** rx, const TDRayPathPoint** other) {
  if (path->count < 2) ZuErrorHandler(ERR_FATAL, "in %s(): path of %d points?", caller, path->count);
  const TDRayPathPoint* first = PointOf(path->first);
  const TDRayPathPoint* last = PointOf(path->last);
  if (first->type == RPP_RECEIVER) {
    *rx = first;
    *other = last;
  } else if (last->type == RPP_RECEIVER) {
    *rx = last;
    *other = first;
  } else {
    ZuErrorHandler(ERR_FATAL, "in %s(): no receiver?", caller);
  }
}

}  // namespace

void WritePathListQZ(TDList* path) {
  if (!path) return;
  const TDRayPathPoint *rx = nullptr, *tx = nullptr;
  PathEnds("WritePathListQZ", path, &rx, &tx);
  ++uidata.pathcount;
  WritePath(rx, path->first, path->count - 2, tx->index);
}

void WritePath(const TDRayPathPoint* rx, const TDItem* first, int n, int txindex) {
  if (!rx || !first || n < 0) ZuErrorHandler(ERR_FATAL, "in WritePath(): path?");
  PairHead(rx->index, txindex);
  PutToken(0, TOKEN_LBRACE);
  Label(TK_SIZE, n);
  PutToken(0, TK_TRANSDIS);
  PutReal(tracecontrol.attenuation ? PointOf(first)->transdis : 0.0);
  const TDItem* it = first->succ;
  for (int i = 0; i < n; ++i, it = it->succ) {
    if (!it) ZuErrorHandler(ERR_FATAL, "in WritePath(): path shorter than %d?", n);
    WriteRayPathPoint(PointOf(it));
  }
  if (n == 0) PutInt(1);
  PutToken(0, TOKEN_RBRACE);
}

void WriteRayPathPoint(const TDRayPathPoint* p) {
  Label(TK_MATERIAL, p->material);
  switch (p->type) {
    case RPP_VDIFFRACTION:
    case RPP_ADJVDIFFRACTION: {
      const TDPoint* c = p->corner;
      if (!c || !c->prevseg || !c->nextseg) ZuErrorHandler(ERR_FATAL, "in WriteRayPathPoint(): corner?");
      KeywordOrByte(TK_VD, 1);
      Label(TK_INDEX, c->index);
      PutHeight(p);
      Label(TK_INDEX, c->prevseg->index);
      Label(TK_INDEX, c->nextseg->index);
      break;
    }
    case RPP_ROOFEDGE:
    case RPP_ACROSSROOF: {
      const TDSegment* s = RoofWall(p);
      KeywordOrByte(TK_HD, 2);
      PutPlan(p);
      PutHeight(p);
      Label(TK_INDEX, s->total);
      Label(TK_INDEX, s->position);
      break;
    }
    case RPP_REFLECTION:
      KeywordOrByte(TK_R, 3);
      PutPlan(p);
      PutHeight(p);
      Label(TK_INDEX, p->index);  // the reflecting wall, as its facet names it
      break;
    case RPP_GROUND:
      KeywordOrByte(TK_GR, 4);
      PutPlan(p);
      break;
    case RPP_CEILING:
      KeywordOrByte(TK_CL, 7);
      PutPlan(p);
      PutHeight(p);
      break;
    case RPP_SCATTERER:
      KeywordOrByte(TK_S, 6);
      PutPlan(p);
      PutHeight(p);
      break;
    default:
      ZuErrorHandler(ERR_FATAL, "in WriteRayPathPoint(): not implemented?");
  }
}

void WriteFieldQZ(TDField* field) {
  if (!field) return;
  if (!filewritehooks.fieldvalues) ZuErrorHandler(ERR_FATAL, "in WriteFieldQZ(): no field values?");
  TDFieldValues v{};
  filewritehooks.fieldvalues(field, &v);
  PairHead(v.rxindex, v.txindex);
  static constexpr int theta[] = {TK_FIELD, TK_THETA};
  static constexpr int phi[] = {TK_FIELD, TK_PHI};
  PutToken(0, TOKEN_LBRACE);
  PutTokens(theta, 2);
  PutComplex(&v.field.first);
  PutTokens(phi, 2);
  PutComplex(&v.field.second);
  PutToken(0, TK_DELAY);
  PutReal(v.length * kSecondsPerMetre);
  PutToken(0, TK_PHI);
  PutReal(atan2(v.rxsinphi, v.rxcosphi));
  PutToken(0, TK_THETA);
  PutReal(atan2(v.rxsintheta, v.rxcostheta));
  PutToken(0, TK_PHI);
  PutReal(atan2(v.txsinphi, v.txcosphi));
  PutToken(0, TK_THETA);
  PutReal(atan2(v.txsintheta, v.txcostheta));
  PutToken(0, TOKEN_RBRACE);
}

void WritePathListMcv(TDList* path) {
  if (!path) {
    PutBit(0);
    return;
  }
  ++uidata.pathcount;
  PutBit(1);
}

void WriteDop(double value, int i1, int i2, int i3, int i4) {
  if (!emitter) ZuErrorHandler(ERR_FATAL, "in WriteDop(): no transmitters?");
  // NaN fails every comparison and so lands here too; a value beyond a
  // float would be written as inf, which no reader takes
  if (!(value > 0.0 && value < DBL_MAX && value <= FLT_MAX)) {
    value = -2.0;
    i1 = i2 = i3 = i4 = 0;
  }
  PutFloat(static_cast<float>(value));
  const int indices[4] = {i1, i2, i3, i4};
  const bool bytes = Binary() && EmitterNumber(emitter) < kByteIndices;
  for (int i : indices) {
    if (bytes) PutByte(i);
    else PutInt(i);
  }
  PutToken(0, TOKEN_NEWLINE);
}

void WriteFresnel(int txindex, int rxindex, double value) {
  PutToken(0, TK_TRANSMITTER);
  Label(TK_INDEX, txindex);
  PutToken(0, TK_RECEIVER);
  Label(TK_INDEX, rxindex);
  PutToken(0, TK_FRESNEL);
  PutReal(value);
  PutToken(0, TOKEN_NEWLINE);
}

void RayPathDraw(TDList* path) {
  if (!path) return;
  UiOPointsDestroy();
  int* types = UiOPointsCreate(path->count);
  int i = 0;
  for (const TDItem* it = path->first; it; it = it->succ, ++i) {
    const TDRayPathPoint* p = PointOf(it);
    uidata.outpoints[2 * i] = p->pathpos.x;
    uidata.outpoints[2 * i + 1] = p->pathpos.y;
    types[i] = p->type;
  }
  if (controlhooks.drawraypath) controlhooks.drawraypath();
}

void WritePathListNoLOS(TDList* path) {
  if (!path) return;
  const TDRayPathPoint *rx = nullptr, *tx = nullptr;
  PathEnds("WritePathListNoLOS", path, &rx, &tx);
  if (tx->type == RPP_TRANSMITTER) {
    WritePathNoLOS(rx->index, tx->index);
  } else if (tx->type == 3) {
    // a satellite or sky-dome end stands for every direction of the set
    const int n = emitter ? EmitterNumber(emitter) : 0;
    for (int i = 0; i < n; ++i) WritePathNoLOS(rx->index, i);
  } else {
    ZuErrorHandler(ERR_FATAL, "in WritePathNoLOS(): emitter type?");
  }
}

void WritePathNoLOS(int rxindex, int txindex) {
  PairHead(rxindex, txindex);
  PutToken(0, TOKEN_LBRACE);
  Label(TK_SIZE, 0);
  PutToken(0, TK_TRANSDIS);
  PutReal(0.0);
  PutInt(0);
  PutToken(0, TOKEN_RBRACE);
}

void NodeWrite(int number, int index, int type) {
  Label(TK_NUMBER, number);
  Label(TK_INDEX, index);
  Label(TK_TYPE, type);
  PutToken(0, TOKEN_NEWLINE);
}

void EdgeWrite(int node1, int node2, int type, double distance, double phi, const TDVector2* direction) {
  Label(TK_NODE, node1);
  Label(TK_NODE, node2);
  Label(TK_TYPE, type);
  PutToken(0, TK_DISTANCE);
  PutReal(distance);
  PutToken(0, TK_PHI);
  PutReal(phi);
  PutToken(0, TK_DIRECTION);
  PutVector2(direction);
}

void FacetWrite(const TDFacet*) {}

void WritePowerQZ(TDField*) {}

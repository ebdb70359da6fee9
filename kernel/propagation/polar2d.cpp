// The 2-D angular sweep.  Its state lives in this module: one query runs
// at a time.
#include "kernel/propagation/polar2d.h"

#include "kernel/propagation/cone.h"
#include "kernel/propagation/facette.h"
#include "kernel/propagation/segment.h"
#include "kernel/scene/city.h"

namespace {

TDSweepState state;

void InsertWall(TDSweepState* st, TDSweepPoint* P) {
  TDSweepElement* e = SweepElementCreate(st, P->wall);
  InsertInGroundList(st, e);
  // the new nearest wall hides the one before it from here on
  if (st->sweep_g_list == e && e->gnext) {
    UpdateSweepElementRight2(P, e->gnext);
    FacetEmit(st->point, e->gnext, st->cone, st->city->segments);
  }
}

void DeleteWall(TDSweepState* st, TDSweepPoint* P) {
  TDSweepElement* e = P->wall->element;
  if (!e) return;
  if (st->sweep_g_list == e) {
    UpdateSweepElementRight1(e);
    FacetEmit(st->point, e, st->cone, st->city->segments);
    if (e->gnext) UpdateSweepElementLeft2(P, e->gnext);
  }
  DeleteSweepElement(st, e);
}

const TDSweepOps kOps = {InsertWall, DeleteWall, nullptr};

}  // namespace

int FindVisibleWalls2D(TDCity* city, TDRayPathPoint* point) {
  state.three_d = 0;
  state.include_backfaces = 0;
  return SweepQuery(&state, city, point, &kOps);
}

long FindVisibleWalls2DCones() { return state.cones; }

#include <gtest/gtest.h>

#include <cmath>

#include "kernel/base/item.h"
#include "kernel/base/list.h"
#include "kernel/base/physics.h"
#include "kernel/propagation/cone.h"
#include "kernel/propagation/facette.h"
#include "kernel/propagation/rpp.h"
#include "kernel/propagation/sweep.h"
#include "wallcity_testing.h"

namespace {

// One far wall seen from an apex, with its sweep element; the point that
// receives the facets.
struct Emit {
  WallCity city;
  TDRayPathPoint* point;
  TDCone cone{};
  TDSweepWall* wall;
  TDSweepElement e{};
  TDSweepElement occluder{};

  // the wall from (-5, 20) to (5, 20) relative to the apex at (100, 200, z)
  explicit Emit(double z, double h, int startkind = POINT_DIFFRACTION) {
    city.AddWall(95, 220, 105, 220, h, startkind);
    city.Finish();
    point = RayPathPointCreate();
    point->facets = ListCreate1(FacetDestroyData);
    point->workfacets = ListCreate1(FacetDestroyData);
    cone.x = 100, cone.y = 200, cone.z = z;
    cone.kind = CONE_POINT;
    TDSweepPoint* s = SweepPointCreate2(-5, 20);
    TDSweepPoint* t = SweepPointCreate2(5, 20);
    s->type = startkind;
    t->type = startkind;
    wall = SweepWallCreate(h, s, t, nullptr, 0, SWEEP_FRONT, 0);
    e.wall = wall;
    e.lx = -5, e.ly = 20, e.rx = 0, e.ry = 20;
    e.r2 = 400;
    e.leftisstart = 1;
  }
  ~Emit() {
    SweepPointDestroy(wall->start);
    SweepPointDestroy(wall->end);
    SweepWallDestroy(wall);
    point->workfacets = ListDestroy(point->workfacets);
    RayPathPointDestroy(point);
    tracecontrol.search2d = 1;
  }
  // an occluder of top height h at distance r in the current direction
  void Occluder(double h, double r) {
    occluder.d = h - cone.z;
    occluder.d2 = occluder.d * occluder.d;
    occluder.sign = occluder.d > 1e-7 ? 1 : (occluder.d < -1e-7 ? -1 : 0);
    occluder.r2 = r * r;
    e.occluder = &occluder;
  }
  TDFacet* Last() { return point->facets->last ? static_cast<TDFacet*>(point->facets->last->data) : nullptr; }
};

}  // namespace

TEST(FacetEmit, LowestHeightsOverAKnownOccluder) {
  // apex 1.5 m, a wall of 5 m at 10 m in front of one of 20 m at 20 m
  Emit t(1.5, 20);
  t.Occluder(5, 10);
  t.e.low1 = 8.5;
  FacetEmit(t.point, &t.e, &t.cone, t.city.city()->segments);
  TDFacet* f = t.Last();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->x1, 95.0);
  EXPECT_EQ(f->y1, 220.0);
  EXPECT_EQ(f->x2, 100.0);
  EXPECT_EQ(f->y2, 220.0);
  EXPECT_DOUBLE_EQ(f->low2, 8.5);  // 1.5 + 3.5 * 20 / 10
  EXPECT_DOUBLE_EQ(t.e.low2, 8.5);
  EXPECT_EQ(f->low1, 8.5);
  EXPECT_EQ(f->h, 20.0);
  EXPECT_EQ(f->type, SWEEP_FRONT);
  EXPECT_EQ(f->index, 0);
  EXPECT_EQ(f->boundflag, 0);  // the 2-D default carries no bound
  EXPECT_EQ(t.point->workfacets->count, 0);

  // hidden up to its top behind a taller occluder; no occluder: ground
  t.Occluder(30, 10);
  FacetEmit(t.point, &t.e, &t.cone, t.city.city()->segments);
  EXPECT_EQ(t.Last()->low2, 20.0);
  t.e.occluder = nullptr;
  FacetEmit(t.point, &t.e, &t.cone, t.city.city()->segments);
  EXPECT_EQ(t.Last()->low2, 0.0);
  // an occluder below the apex: its shadow line falls with distance
  Emit b(60, 30);
  b.Occluder(40, 10);
  FacetEmit(b.point, &b.e, &b.cone, b.city.city()->segments);
  EXPECT_DOUBLE_EQ(b.Last()->low2, 20.0);  // 60 - 20 * 20 / 10
  // a short element emits nothing
  b.e.rx = b.e.lx + 5e-8;
  b.e.ry = b.e.ly + 4e-8;
  FacetEmit(b.point, &b.e, &b.cone, b.city.city()->segments);
  EXPECT_EQ(b.point->facets->count, 1);
}

TEST(FacetEmit, DiffractingEnds) {
  struct Case {
    double low1;
    int startkind, diffracts;
  };
  const Case cases[] = {
      {10 - 0.021, POINT_DIFFRACTION, 1},
      {10 - 0.019, POINT_DIFFRACTION, 0},
      {10 - 0.021, POINT_DIFFRACTION_BELOW, 1},
      {0, POINT_NODIFFRACTION, 0},
  };
  for (const Case& k : cases) {
    Emit t(1.5, 10, k.startkind);
    t.e.low1 = k.low1;
    FacetEmit(t.point, &t.e, &t.cone, t.city.city()->segments);
    EXPECT_EQ(t.Last()->startdiff, k.diffracts) << k.low1;
    EXPECT_EQ(t.Last()->enddiff, 0);  // the right end is not the wall's end
    // the start only when the left end is the wall's own start
    t.e.leftisstart = 0;
    FacetEmit(t.point, &t.e, &t.cone, t.city.city()->segments);
    EXPECT_EQ(t.Last()->startdiff, 0);
  }
  // the end: the wall's own end, convex corner, visible from the ground
  Emit t(1.5, 10);
  t.e.rx = 5;
  t.e.rightisend = 1;
  FacetEmit(t.point, &t.e, &t.cone, t.city.city()->segments);
  EXPECT_EQ(t.Last()->enddiff, 1);
  t.city.segment(0)->end->orient = 2;  // concave
  FacetEmit(t.point, &t.e, &t.cone, t.city.city()->segments);
  EXPECT_EQ(t.Last()->enddiff, 0);
  // cell sides never diffract and go to the work list
  t.wall->type = SWEEP_CELL_OPEN;
  t.wall->index = -1;
  FacetEmit(t.point, &t.e, &t.cone, t.city.city()->segments);
  ASSERT_EQ(t.point->workfacets->count, 1);
  TDFacet* side = static_cast<TDFacet*>(t.point->workfacets->first->data);
  EXPECT_EQ(side->startdiff + side->enddiff, 0);
  EXPECT_EQ(side->type, SWEEP_CELL_OPEN);
}

TEST(FacetEmit, ElevationBoundInThe3DSearch) {
  Emit t(1.5, 20);
  Restore<TDTracecontrol> trace(tracecontrol);
  tracecontrol.search2d = 0;
  t.Occluder(5, 10);
  t.e.low1 = 8.5;
  FacetEmit(t.point, &t.e, &t.cone, t.city.city()->segments);
  const double tan1 = 7 / std::sqrt(425.0), tan2 = 7 / 20.0;
  EXPECT_EQ(t.Last()->boundflag, 1);
  EXPECT_DOUBLE_EQ(t.Last()->bound, std::min(tan1, tan2));
  // a cone's bound is kept when it is higher
  t.cone.boundflag = 1;
  t.cone.bound = 0.4;
  FacetEmit(t.point, &t.e, &t.cone, t.city.city()->segments);
  EXPECT_EQ(t.Last()->bound, 0.4);
  // visible from the ground at one end: only the cone's bound
  t.e.low1 = 0;
  t.cone.bound = 0.1;
  FacetEmit(t.point, &t.e, &t.cone, t.city.city()->segments);
  EXPECT_EQ(t.Last()->boundflag, 1);
  EXPECT_EQ(t.Last()->bound, 0.1);
  t.cone.boundflag = 0;
  FacetEmit(t.point, &t.e, &t.cone, t.city.city()->segments);
  EXPECT_EQ(t.Last()->boundflag, 0);
  // an occluder below the apex is lowest between the ends, where it is
  // nearest: no bound of its own (its elevation at the nearest point of
  // a wall 10 m ahead is -2.0, below both ends' values)
  Emit b(60, 30);
  tracecontrol.search2d = 0;
  b.Occluder(40, 10);
  b.e.low1 = 20;
  FacetEmit(b.point, &b.e, &b.cone, b.city.city()->segments);
  EXPECT_EQ(b.Last()->boundflag, 0);
}

TEST(Cone, MadeFromEveryPointKind) {
  WallCity c;
  c.AddWall(10, 10, 90, 90, 5);
  c.AddWall(10, 90, 90, 10, 5);
  c.SetBox(0, 0, 100, 100);
  TDQuadtree* root = c.Build(1, 100);
  TDRayPathPoint* tx = RayPathPointCreate();
  tx->type = RPP_TRANSMITTER;
  tx->x = 20, tx->y = 30, tx->z = 7;
  TDCone* k = ConeCreate1(tx, root);
  EXPECT_EQ(k->kind, CONE_POINT);
  EXPECT_EQ(k->z, 7.0);
  EXPECT_EQ(k->boundflag, 0);
  TDVector2 a = {20, 30};
  EXPECT_EQ(k->leaf, QuadtreeFindLeaf(root, &a));
  ConeDestroy(k);
  tx->x = -5;  // outside the box: no leaf
  k = ConeCreate1(tx, root);
  EXPECT_EQ(k->leaf, nullptr);
  ConeDestroy(k);

  TDRayPathPoint* corner = RayPathPointCreate();
  corner->type = RPP_VDIFFRACTION;
  corner->x = 50, corner->y = 50, corner->z = 12;
  corner->prevpos = {50, 60, 12};
  corner->nextpos = {60, 50, 12};
  k = ConeCreate1(corner, root);
  EXPECT_EQ(k->kind, CONE_WEDGE);
  EXPECT_EQ(k->first.x, 10.0);
  EXPECT_EQ(k->first.y, 0.0);
  EXPECT_EQ(k->second.x, 0.0);
  EXPECT_EQ(k->second.y, 10.0);
  ConeDestroy(k);

  TDFacet* f = FacetCreate();
  f->x1 = 30, f->y1 = 40, f->x2 = 10, f->y2 = 40;
  f->leaf = root->child[0];
  f->boundflag = 1;
  f->bound = 0.25;
  TDRayPathPoint* refl = RayPathPointCreate();
  refl->type = RPP_REFLECTION;
  refl->x = 20, refl->y = 40;
  refl->image = {20, 50, 3};
  refl->facet = f;
  refl->prevpos = {30, 40, 0};
  refl->nextpos = {10, 40, 0};
  k = ConeCreate1(refl, root);
  EXPECT_EQ(k->kind, CONE_REFLECTION);
  EXPECT_EQ(k->x, 20.0);
  EXPECT_EQ(k->y, 50.0);
  EXPECT_EQ(k->first.x, -10.0);
  EXPECT_EQ(k->first.y, -10.0);
  EXPECT_EQ(k->second.x, 10.0);
  EXPECT_EQ(k->leaf, root->child[0]);
  EXPECT_EQ(k->bound, 0.25);
  ConeDestroy(k);
  // through an open cell side, from the image of a reflection point
  k = ConeCreate2(refl, f);
  EXPECT_EQ(k->kind, CONE_CELLSIDE);
  EXPECT_EQ(k->first.x, 10.0);
  EXPECT_EQ(k->first.y, -10.0);
  EXPECT_EQ(k->second.x, -10.0);
  EXPECT_EQ(k->boundflag, 1);
  EXPECT_EQ(k->z, 3.0);
  ConeDestroy(k);
  FacetDestroy(f);
  RayPathPointDestroy(tx);
  RayPathPointDestroy(corner);
  RayPathPointDestroy(refl);
}

TEST(ConeDeathTest, UnknownPointKindIsFatal) {
  PropagationKernelUp();
  TDRayPathPoint* p = RayPathPointCreate();
  p->type = RPP_ROOFEDGE;
  EXPECT_DEATH(ConeCreate1(p, nullptr), "in ConeCreate1\\(\\): type\\?");
  EXPECT_DEATH(RayPathPointMirror(p, nullptr, nullptr), "in RayPathPointMirror\\(\\): not implemented\\?");
  TDList* l = ListCreate();
  EXPECT_DEATH(JoinFacets(l), "joining of facet still not implemented.");
  JoinFacets(nullptr);
  ListDestroy(l);
  RayPathPointDestroy(p);
}

TEST(FacetGeometry, MirrorAndSides) {
  WallCity c;
  c.AddWall(0, 0, 10, 0, 5);
  c.AddWall(10, -10, 10, 10, 5);
  c.AddWall(0, 0, 4, 3, 5);
  c.Finish();
  TDFacet* f = FacetCreate();
  f->index = 0;
  TDVector3 p = {3, 4, 7}, out;
  MirrorPoint(&p, &out, f, c.city()->segments);
  EXPECT_EQ(out.x, 3.0);
  EXPECT_EQ(out.y, -4.0);
  EXPECT_EQ(out.z, 7.0);
  f->index = 2;  // a slanted wall: (3, 4) mirrored in the line y = 3/4 x
  MirrorPoint(&p, &out, f, c.city()->segments);
  // independent: reflection across the unit direction u = (0.8, 0.6): 2 (p.u) u - p
  const double d = 3 * 0.8 + 4 * 0.6;
  EXPECT_NEAR(out.x, 2 * d * 0.8 - 3, 1e-12);
  EXPECT_NEAR(out.y, 2 * d * 0.6 - 4, 1e-12);

  f->x1 = 0, f->y1 = 0, f->x2 = 10, f->y2 = 0;
  TDVector2 below = {5, -1}, above = {5, 1}, on = {5, 0}, down = {0, -1}, up = {0, 1};
  EXPECT_EQ(RightOfFacet(&below, f), 1);
  EXPECT_EQ(RightOfFacet(&above, f), 0);
  EXPECT_EQ(RightOfFacet(&on, f), 0);
  EXPECT_EQ(RightFromFacet(&down, f), 1);
  EXPECT_EQ(RightFromFacet(&up, f), 0);
  FacetDestroy(f);
}

TEST(FacetGeometry, ShadowBoundaryInterval) {
  PropagationKernelUp();
  Restore<TDTracecontrol> trace(tracecontrol);
  TDRayPathPoint* corner = RayPathPointCreate();
  corner->x = 0, corner->y = 0;
  corner->inangle = 0;  // the incident ray continues along +x
  TDFacet* f = FacetCreate();
  // a facet ahead, slightly left: from (10, 3) to (10, 1) (clockwise)
  f->x1 = 10, f->y1 = 3, f->x2 = 10, f->y2 = 1;
  tracecontrol.shadowboundary = 0.05;
  EXPECT_EQ(FacetInSBInterval(f, corner), 0);
  tracecontrol.shadowboundary = 0.2;  // atan(1 / 10) = 0.0997 lies within
  EXPECT_EQ(FacetInSBInterval(f, corner), 1);
  // a facet behind the corner, across the direction opposite the incident one
  f->x1 = -10, f->y1 = -1, f->x2 = -10, f->y2 = 1;
  EXPECT_EQ(FacetInSBInterval(f, corner), 0);
  FacetDestroy(f);
  RayPathPointDestroy(corner);
}

TEST(RayPathPoint, CopySharesTheVisibleFacets) {
  PropagationKernelUp();
  TDRayPathPoint* p = RayPathPointCreate();
  p->type = RPP_TRANSMITTER;
  p->x = 1, p->y = 2, p->z = 3;
  p->index = 4;
  p->facets = ListCreate1(FacetDestroyData);
  ListAppend(p->facets, ItemCreate(FacetCreate()));
  p->edges = ListCreate();
  TDRayPathPoint* q = RayPathPointCopy(p);
  EXPECT_EQ(q->facets, p->facets);
  EXPECT_EQ(q->edges, nullptr);
  EXPECT_EQ(q->workfacets, nullptr);
  EXPECT_EQ(q->borrowed, 1);
  EXPECT_EQ(q->x, 1.0);
  EXPECT_EQ(q->index, 4);
  RayPathPointDestroy(q);
  ASSERT_EQ(p->facets->count, 1);  // intact after the copy is gone
  RayPathPointDestroy(p);
}

TEST(RayPathPoint, MirrorOfAnImageOfAnImage) {
  WallCity c;
  c.AddWall(0, 0, 10, 0, 5);
  c.AddWall(10, -10, 10, 10, 6);
  c.Finish();
  TDFacet* f1 = FacetCreate();
  f1->index = 0;
  f1->x1 = 8, f1->y1 = 0, f1->x2 = 2, f1->y2 = 0, f1->low2 = 1.5;
  TDFacet* f2 = FacetCreate();
  f2->index = 1;
  TDRayPathPoint* tx = RayPathPointCreate();
  tx->type = RPP_TRANSMITTER;
  tx->x = 3, tx->y = 4, tx->z = 7;
  TDRayPathPoint* r1 = RayPathPointMirror(tx, f1, c.city()->segments);
  EXPECT_EQ(r1->type, RPP_REFLECTION);
  EXPECT_EQ(r1->image.x, 3.0);
  EXPECT_EQ(r1->image.y, -4.0);
  EXPECT_EQ(r1->image.z, 7.0);
  EXPECT_EQ(r1->x, 3.0);
  EXPECT_EQ(r1->y, -4.0);
  EXPECT_EQ(r1->index, 0);
  EXPECT_EQ(r1->facet, f1);
  EXPECT_EQ(r1->distance, -1.0);
  EXPECT_EQ(r1->cumdistance, -1.0);
  EXPECT_EQ(r1->transdis, -1.0);
  EXPECT_EQ(r1->material, 0);
  EXPECT_EQ(r1->prevpos.x, 8.0);
  EXPECT_EQ(r1->nextpos.z, 1.5);
  // the reference position was moved to the reflection point by the path
  // check; the second reflection still mirrors the image
  r1->x = 5, r1->y = 0;
  TDRayPathPoint* r2 = RayPathPointMirror(r1, f2, c.city()->segments);
  EXPECT_EQ(r2->image.x, 17.0);
  EXPECT_EQ(r2->image.y, -4.0);
  EXPECT_EQ(r2->image.z, 7.0);
  EXPECT_EQ(r2->index, 1);
  EXPECT_DOUBLE_EQ(RayPathPointAngle(tx, r2), std::atan2(-8.0, 14.0));
  RayPathPointDestroy(tx);
  RayPathPointDestroy(r1);
  RayPathPointDestroy(r2);
  FacetDestroy(f1);
  FacetDestroy(f2);
}

TEST(RayPathPoint, ReflectionBoundaries) {
  PropagationKernelUp();
  TDPoint corner{};
  TDRayPathPoint* p = RayPathPointCreate();
  p->corner = &corner;
  struct Case {
    double h, a, in;
    double b1, b2;
    int two;
  };
  const double a = kPi / 2, s = 0.3;
  const Case cases[] = {
      // r = in - h; one boundary for -(pi - a/2) <= r <= pi - a/2
      {0, a, 0, a, 0, 0},                           // on the bisector: a - 0 + h
      {s, a, s, a + s, 0, 0},
      {0, a, 1.0, a - 1.0, 0, 0},
      {0, a, -1.0, 1.0 - a, 0, 0},
      {0, a, a / 2 - kPi, kPi / 4, 0, 0},           // r = a/2 - pi exactly: one boundary
      {0, a, 2.5, a - 2.5, -2.5 - a + 2 * kPi, 1},  // both faces lit
      {0, a, -2.5, 2.5 - a, a + 2.5 - 2 * kPi, 1},
      {s, a, -2.5 + s, 2.5 - a + s, a + 2.5 - 2 * kPi + s, 1},
  };
  for (const Case& k : cases) {
    corner.hvangle = k.h;
    corner.alpha = k.a;
    p->inangle = k.in;
    p->reflangle2 = 99;
    RayPathPointReflAngle(p);
    SCOPED_TRACE(k.in);
    EXPECT_NEAR(p->reflangle1, k.b1, 1e-12);
    EXPECT_EQ(p->twoboundaries, k.two);
    if (k.two) {
      EXPECT_NEAR(p->reflangle2, k.b2, 1e-12);
    }
  }
  p->corner = nullptr;
  RayPathPointDestroy(p);
}

// Field of a ray path: cost of one FieldCompute for paths of the kinds the
// search hands over (line of sight, a wall reflection, a corner
// diffraction, a roof edge followed by two reflections).  The paths are
// built once; each iteration computes and releases one field record.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "kernel/base/item.h"
#include "kernel/base/list.h"
#include "kernel/base/physics.h"
#include "kernel/base/zumem.h"
#include "kernel/propagation/field/field.h"
#include "kernel/scene/antenna.h"
#include "kernel/scene/city.h"
#include "kernel/scene/control.h"
#include "kernel/scene/loclist.h"
#include "kernel/scene/point.h"
#include "kernel/scene/rpp.h"

namespace {

// Holds only what a case must state by hand. Lengths and directions follow from neighbouring
// positions in Path, and points without a face leave the normals zero.
struct P {
  int type;
  TDVector3 pos, n1, n2;
};

// Path points and pcity hold addresses of these members, so a fixture must stay in place and
// outlive its lists.
struct Fixture {
  TDAposition tx{}, rx{};
  TDPoint corner{};
  TDMaterial materials[2]{};
  TDCity city{};

  Fixture() {
    ZuMemoryInit();  // frees before it are dropped, not recycled
    tx.antenna = AntennaCreate(ANTENNA_TRANSMITTING);
    tx.antenna->type = ANTENNA_ISOTROPIC;
    tx.antenna->polarisation = POLARISATION_RHCP;
    tx.antenna->frequency = 900e6;
    // Wavelength and wavenumber derive from the 900 MHz set above, about 0.333 m and 18.9 rad/m.
    // Change all three together.
    tx.antenna->wavelength = kSpeedOfLight / 900e6;
    tx.antenna->wavenumber = 2 * kPi / tx.antenna->wavelength;
    tx.antenna->amplitude = 1.0;
    corner.alpha = kPi / 2;
    corner.wedge = 1.5;
    corner.hvangle = kPi / 4;
    materials[0] = {15.0, 0.005, 1.0, 0.0, 0.0, 0, 0};
    materials[1] = {5.0, 0.01, 1.0, 0.0, 0.0, 0, 1};
    city.materials = materials;
    city.nmaterials = 2;
    pcity = &city;
    tracecontrol.txfirst = 1;
  }
  ~Fixture() {
    // Cleared first, since the city it points to dies with this fixture.
    pcity = nullptr;
    AntennaDestroy(tx.antenna);
  }

  // Links the points in the order given; the caller frees the list. Consecutive points must
  // differ, or the direction divides by zero.
  TDList* Path(const std::vector<P>& pts) {
    TDList* list = ListCreate();
    for (size_t i = 0; i < pts.size(); ++i) {
      TDRayPathPoint* p = RayPathPointCreate();
      p->type = pts[i].type;
      p->pathpos = pts[i].pos;
      p->normal1 = pts[i].n1;
      p->normal2 = pts[i].n2;
      p->corner = &corner;
      p->material = 1;
      p->aposition = pts[i].type == RPP_TRANSMITTER ? &tx : &rx;
      // Each segment is stored on its starting point, so the last point gets none. For line of
      // sight, (80, 60, -8.5) gives length 100.36 and direction (0.797, 0.598, -0.085).
      if (i + 1 < pts.size()) {
        const TDVector3 a = pts[i].pos, b = pts[i + 1].pos;
        const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
        p->seglength = std::sqrt(dx * dx + dy * dy + dz * dz);
        p->direction = {dx / p->seglength, dy / p->seglength, dz / p->seglength};
      }
      ListAppend(list, ItemCreate(p));
    }
    return list;
  }
};

void Run(benchmark::State& state, const std::vector<P>& pts) {
  Fixture f;
  TDList* path = f.Path(pts);
  // A trial outside the timing: skipping here leaves the loop below no iterations.
  TDField* check = FieldCompute(path);
  if (!check) state.SkipWithError("path without field");
  FieldDestroy(check);
  for (auto _ : state) {
    TDField* field = FieldCompute(path);
    benchmark::DoNotOptimize(field);
    FieldDestroy(field);
  }
  // Must precede the end of scope, while the fixture its points refer to still exists.
  RayPathListDestroy(path);
  state.SetItemsProcessed(state.iterations());
}

void BM_LineOfSight(benchmark::State& state) {
  Run(state, {{RPP_TRANSMITTER, {0, 0, 10}, {}, {}}, {RPP_RECEIVER, {80, 60, 1.5}, {}, {}}});
}
void BM_WallReflection(benchmark::State& state) {
  Run(state, {{RPP_TRANSMITTER, {0, 0, 10}, {}, {}},
              {RPP_REFLECTION, {30, 20, 6}, {-1, 0, 0}, {}},
              {RPP_RECEIVER, {10, 45, 1.5}, {}, {}}});
}
// In plan the legs, 20 m and 15 m, lie on one line, so the path passes the corner without turning
// sideways; only its slope changes, from -0.2 to -0.3.
void BM_CornerDiffraction(benchmark::State& state) {
  Run(state, {{RPP_TRANSMITTER, {16, -12, 10}, {}, {}},
              {RPP_VDIFFRACTION, {0, 0, 6}, {}, {}},
              {RPP_RECEIVER, {-12, 9, 1.5}, {}, {}}});
}
// The ground point is the second reflection. The roof edge alone fills both normals, one for the
// wall side and one facing up.
void BM_RoofEdgeAndTwoReflections(benchmark::State& state) {
  Run(state, {{RPP_TRANSMITTER, {0, -40, 30}, {}, {}},
              {RPP_ROOFEDGE, {2, 0, 10}, {0, -1, 0}, {0, 0, 1}},
              {RPP_REFLECTION, {5, 20, 5}, {0, -1, 0}, {}},
              {RPP_GROUND, {7, 12, 0}, {}, {}},
              {RPP_RECEIVER, {9, 8, 1.5}, {}, {}}});
}
}  // namespace

BENCHMARK(BM_LineOfSight);
BENCHMARK(BM_WallReflection);
BENCHMARK(BM_CornerDiffraction);
BENCHMARK(BM_RoofEdgeAndTwoReflections);
BENCHMARK_MAIN();

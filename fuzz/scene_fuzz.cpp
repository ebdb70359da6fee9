// Reads arbitrary bytes as an environment file, updates the environment
// (corners, walls, its obstruction scene), builds a Fresnel scene and
// traces rays through both.  Every input must end in an answer: no crash, hang, leak
// or undefined behaviour, and no answer outside its range (a clear flag
// other than 0 or 1, a negative or non-finite distance inside crowns, a
// crown distance longer than the ray).
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "fuzz/environment_input.h"
#include "kernel/scene/city.h"
#include "kernel/scene/engine/trace.h"
#include "kernel/scene/file_read.h"
#include "kernel/scene/ground.h"
#include "kernel/scene/qzinit.h"
#include "kernel/scene/rayo.h"

namespace {

// A terrain of many nodes takes seconds to build in this (sanitizer) build;
// the reader's own limit is the environment fuzzer's business.
constexpr int kMaxTerrainNodes = 4096;

// Small deterministic generator seeded from the input.
struct Rng {
  uint64_t s;
  double Next() {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return double(s >> 11) * (1.0 / 9007199254740992.0);
  }
};

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

void TraceRays(Rng* rng) {
  const double x0 = pcity->xmin, x1 = pcity->xmax, y0 = pcity->ymin, y1 = pcity->ymax;
  const double z1 = pcity->maxheight > 0 && pcity->maxheight < 1e6 ? pcity->maxheight : 10;
  auto coord = [rng](double lo, double hi) { return lo - 5 + (hi - lo + 10) * rng->Next(); };
  for (int i = 0; i < 48; ++i) {
    TDRay r;
    r.o = {coord(x0, x1), coord(y0, y1), coord(-1, z1)};
    if (i % 8 == 0) {
      r.d = {0, 0, -1};  // straight down, as the height queries trace
    } else {
      TDVector3 d = {rng->Next() - 0.5, rng->Next() - 0.5, rng->Next() - 0.5};
      double l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
      if (!(l > 1e-3)) d = {1, 0, 0}, l = 1;
      r.d = {d.x / l, d.y / l, d.z / l};
    }
    r.length = i % 3 == 0 ? DBL_MAX : 200 * rng->Next();
    r.number = 1 + i % 4;
    TDHit hit{0, 0, nullptr};
    int clear = TraceRay(pcity->scene, &r, &hit);
    Check(clear == 0 || clear == 1);
    Check(hit.distance >= 0);
    if (clear) {
      Check(std::isfinite(hit.inside) && hit.inside >= 0);
      Check(r.length == DBL_MAX || hit.inside <= r.length * (1 + 1e-9) + 1e-9);
    } else {
      Check(hit.inside == 0);
    }
  }
  if (!pcity->fresnelscene) return;
  for (int i = 0; i < 8; ++i) {
    TDVector3 a = {coord(x0, x1), coord(y0, y1), coord(0, z1)}, b = {coord(x0, x1), coord(y0, y1), coord(0, z1)};
    TDVector3 d = {b.x - a.x, b.y - a.y, b.z - a.z};
    double l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (!(l > 1e-3)) continue;
    TDRay r{a, {d.x / l, d.y / l, d.z / l}, l, 1};
    double rate = TraceFresnelRay(pcity->fresnelscene, &r, 0.5, 1.0);
    Check(!std::isnan(rate) && rate <= 1.0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = false;
  if (!ready) {
    QZInit(0, 4);  // no error sink: input messages are dropped
    ready = true;
  }
  int ok = ReadEnvironmentBytes(data, size);
  if (ok && !(pcity->ground && pcity->ground->nnodes > kMaxTerrainNodes)) {
    CityUpdate(0);  // corners, walls, scatterers, the scene and the quadtree
    if (pcity->nsegments > 0) RayoFresnelCreate(pcity, 0.5);
    Rng rng{size * 2654435761u + 1};
    for (size_t i = 0; i < size; ++i) rng.s = rng.s * 31 + data[i];
    TraceRays(&rng);
  }
  CityClear();
  return 0;
}

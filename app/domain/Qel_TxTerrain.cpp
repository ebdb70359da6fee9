// Visibility of terrain samples from a transmitter.  The samples are
// visited on an outward square spiral from the transmitter's sample, so
// the one or two samples between a sample and the transmitter (one ring
// closer) are done before it; each sample keeps the horizon point that
// limits the view over it, and a sample is seen when it rises above the
// line from the antenna through the horizon point of its inner neighbours.
// One pass, O(n) for n samples, three arrays of n doubles.
#include "app/domain/Qel_TxTerrain.h"

#include <cfloat>
#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>

#include "app/domain/Qel_Transmitter.h"
#include "app/framework/Qel_File.h"
#include "kernel/base/zumem.h"
#include "platform/leda/drawable.h"

namespace {

double* NewArray(uint32_t n) {
  if (n == 0) return nullptr;
  auto* a = static_cast<double*>(ZuMemAllocArray(n, sizeof(double)));
  for (uint32_t i = 0; i < n; ++i) a[i] = -DBL_MAX;
  return a;
}

void FreeArray(double*& a, uint32_t n) {
  if (a) ZuMemFreeArray(a, n, sizeof(double));
  a = nullptr;
}

}  // namespace

Qel_TxTerrain::Qel_TxTerrain(const Qel_Terrain& t, const Qel_Transmitter& tx)
    : terrain(t), transmitter(&tx) {
  // a terrain without heights (or with a height field of another size)
  // has nothing to see
  if (terrain.heights && terrain.heights->Size() == terrain.grid.n) n = terrain.grid.n;
  visible_height = NewArray(n);
  horizon_distance = NewArray(n);
  horizon_height = NewArray(n);
  if (n) Compute();
}

Qel_TxTerrain::~Qel_TxTerrain() {
  FreeArray(visible_height, n);
  FreeArray(horizon_distance, n);
  FreeArray(horizon_height, n);
}

// The antenna stands at A = (0, H) in the profile plane of distance and
// height; a sample is P = (U, Y), the horizon over its inner neighbours O.
void Qel_TxTerrain::Compute() {
  const Qel_Grid& g = terrain.grid;
  const int c = g.GetClosest(transmitter->Point());
  const leda::point centre = g.Position(c);
  const double H = Ground(uint32_t(c)) + transmitter->Height();
  const double ax = 0, ay = H;
  for (Qel_Grid::iterator_snail it(g, c); !it.Last(); it++) {
    const uint32_t s = uint32_t(it.Index());
    const leda::point at = g.Position(int(s));
    const double px = std::hypot(at.xcoord() - centre.xcoord(), at.ycoord() - centre.ycoord());
    const double py = Ground(s);
    leda::point p1, p2;
    int i1 = 0, i2 = 0;
    const int k = it.Neighbors(p1, i1, p2, i2);
    double ox = 0, oy = 0;
    if (k == 1) {
      ox = horizon_distance[i1];
      oy = horizon_height[i1];
    } else if (k == 2) {
      ox = (horizon_distance[i1] + horizon_distance[i2]) / 2;
      oy = (horizon_height[i1] + horizon_height[i2]) / 2;
    }
    // seen: P above the line from A through O (a horizon at the antenna's
    // own distance, possible only on a degenerate grid, hides nothing)
    const bool seen =
        k == 0 || !(ox > 0) || (ax - px) * (ay - oy) < (ax - ox) * (ay - py);
    if (seen) {
      visible_height[s] = horizon_height[s] = py;
      horizon_distance[s] = px;
    } else {
      visible_height[s] = H + px * (oy - H) / ox;
      horizon_height[s] = oy;
      horizon_distance[s] = ox;
    }
  }
}

void Qel_TxTerrain::Draw(leda::drawable& d) const {
  const Qel_Grid& g = terrain.grid;
  for (Qel_Grid::iterator it(g); !it.Last() && uint32_t(it.Index()) < n; it++) {
    const leda::point at = it.Position();
    d.draw_point(at.xcoord(), at.ycoord(), Shadowed(uint32_t(it.Index())) ? 1 : 0);
  }
}

std::string Qel_TxTerrain::Profile(const leda::point& p, leda::drawable* d) const {
  std::ostringstream out;
  if (n == 0) return out.str();
  const Qel_Grid& g = terrain.grid;
  const int from = g.GetClosest(transmitter->Point()), to = g.GetClosest(p);
  int k = 0;
  for (Qel_Grid::iterator_line it(g, from, to); !it.Last(); it++, ++k) {
    const uint32_t s = uint32_t(it.Index());
    if (d) {
      const leda::point at = it.Position();
      d->draw_box(at.xcoord() - g.dx / 2, at.ycoord() - g.dy / 2, at.xcoord() + g.dx / 2,
                  at.ycoord() + g.dy / 2, 1);
    }
    out << k << ' ' << Ground(s) << ' ' << visible_height[s] << '\n';
  }
  return out.str();
}

int Qel_TxTerrain::WriteProfile(leda::drawable* d, const leda::point& p) const {
  const std::string text = Profile(p, d);
  Qel_File file("perfil.dat", 0, nullptr, nullptr);
  return file.WriteText(text);
}

std::istream& operator>>(std::istream& in, Qel_TxTerrain&) { return in; }
std::ostream& operator<<(std::ostream& out, const Qel_TxTerrain&) { return out; }

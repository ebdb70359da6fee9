// The lattice test serves the receiver region's mask (a million samples
// against outlines of a thousand vertices): a test per sample and edge
// would cost 10^9 steps, so each lattice row collects the x of its edge
// crossings once, sorts them and sweeps the row.  The crossing x is the
// same expression side_of evaluates, and the boundary test is run on the
// columns beside each edge, so both give identical answers.
#include "platform/leda/polygon.h"

#include <algorithm>
#include <cmath>

namespace leda {

polygon::polygon(const list<point>& vertices) {
  for (list_item it = vertices.first(); it; it = vertices.succ(it)) v_.push_back(vertices[it]);
}

segment polygon::edge(int i) const {
  const size_t n = v_.size();
  return segment(v_[size_t(i)], v_[(size_t(i) + 1) % n]);
}

list<segment> polygon::edges() const {
  list<segment> out;
  for (int i = 0; i < size(); ++i) out.append(edge(i));
  return out;
}

bool polygon::is_simple() const {
  const size_t n = v_.size();
  if (n < 3) return false;
  for (size_t i = 0; i < n; ++i) {
    const point& a = v_[i];
    const point& b = v_[(i + 1) % n];
    if (a == b) return false;
    for (size_t j = i + 1; j < n; ++j) {
      const point& c = v_[j];
      const point& d = v_[(j + 1) % n];
      const bool next = j == i + 1, wrap = i == 0 && j == n - 1;
      if (next || wrap) {
        // neighbours share a vertex; they must not fold back onto each other
        const point& shared = next ? b : a;
        const point& u = next ? a : b;
        const point& w = next ? d : c;
        const double dot = (u.xcoord() - shared.xcoord()) * (w.xcoord() - shared.xcoord()) +
                           (u.ycoord() - shared.ycoord()) * (w.ycoord() - shared.ycoord());
        if (orientation(u, shared, w) == 0 && dot > 0) return false;
        continue;
      }
      if (segment(a, b).intersection(segment(c, d))) return false;
    }
  }
  return true;
}

double polygon::area() const {
  double a = 0;
  const size_t n = v_.size();
  for (size_t i = 0; i < n; ++i) {
    const point& u = v_[i];
    const point& w = v_[(i + 1) % n];
    a += u.xcoord() * w.ycoord() - w.xcoord() * u.ycoord();
  }
  return a / 2;
}

polygon polygon::reversed() const {
  return polygon(std::vector<point>(v_.rbegin(), v_.rend()));
}

namespace {
// Whether the edge a-b crosses the horizontal line at y (half-open in y, so
// that a vertex on the line counts once), and the x where it does.
inline bool Crossing(const point& a, const point& b, double y, double& xc) {
  if ((a.ycoord() > y) == (b.ycoord() > y)) return false;
  xc = a.xcoord() + (y - a.ycoord()) * (b.xcoord() - a.xcoord()) / (b.ycoord() - a.ycoord());
  return true;
}
}  // namespace

bool polygon::on_boundary(const point& p) const {
  for (int i = 0; i < size(); ++i)
    if (edge(i).contains(p)) return true;
  return false;
}

int polygon::side_of(const point& p) const {
  if (on_boundary(p)) return 0;
  const size_t n = v_.size();
  bool odd = false;
  double xc;
  for (size_t i = 0; i < n; ++i)
    if (Crossing(v_[i], v_[(i + 1) % n], p.ycoord(), xc) && p.xcoord() < xc) odd = !odd;
  return odd ? 1 : -1;
}

list<point> polygon::intersection(const segment& s) const {
  list<point> out;
  point at;
  for (int i = 0; i < size(); ++i)
    if (edge(i).intersection(s, at)) out.append(at);
  return out;
}

void polygon::inside_lattice(double x0, double dx, int nx, double y0, double dy, int ny,
                             std::vector<unsigned char>& inside) const {
  inside.assign(size_t(std::max(nx, 0)) * size_t(std::max(ny, 0)), 0);
  const size_t n = v_.size();
  if (nx <= 0 || ny <= 0 || n < 2) return;
  auto sample = [&](int ix, int iy) { return point(x0 + ix * dx, y0 + iy * dy); };
  if (!(dx > 0) || !std::isfinite(dx)) {
    // no column spacing to sweep with: test sample by sample
    for (int iy = 0; iy < ny; ++iy)
      for (int ix = 0; ix < nx; ++ix)
        inside[size_t(iy) * size_t(nx) + size_t(ix)] = side_of(sample(ix, iy)) > 0;
    return;
  }
  std::vector<double> xs;
  auto column = [&](double x) { return (x - x0) / dx; };
  for (int iy = 0; iy < ny; ++iy) {
    const double y = y0 + iy * dy;
    unsigned char* row = &inside[size_t(iy) * size_t(nx)];
    // collect and sort this row's crossings
    xs.clear();
    double xc;
    for (size_t i = 0; i < n; ++i)
      if (Crossing(v_[i], v_[(i + 1) % n], y, xc)) xs.push_back(xc);
    std::sort(xs.begin(), xs.end());
    // sweep: inside when an odd number of crossings lies right of x
    size_t k = 0;
    for (int ix = 0; ix < nx; ++ix) {
      const double x = x0 + ix * dx;
      while (k < xs.size() && xs[k] <= x) ++k;
      row[ix] = (xs.size() - k) & 1;
    }
    // samples on an edge are outside: test the columns beside each edge
    // that reaches this row
    for (size_t i = 0; i < n; ++i) {
      const point& a = v_[i];
      const point& b = v_[(i + 1) % n];
      if (std::min(a.ycoord(), b.ycoord()) > y || std::max(a.ycoord(), b.ycoord()) < y) continue;
      double lo, hi;
      if (a.ycoord() == b.ycoord()) {
        lo = column(std::min(a.xcoord(), b.xcoord()));
        hi = column(std::max(a.xcoord(), b.xcoord()));
      } else {
        lo = hi = column(a.xcoord() + (y - a.ycoord()) * (b.xcoord() - a.xcoord()) /
                                          (b.ycoord() - a.ycoord()));
      }
      if (!(hi >= -3) || !(lo <= nx + 2)) continue;
      const int c0 = int(std::max(0.0, std::floor(lo) - 2));
      const int c1 = int(std::min(double(nx - 1), std::ceil(hi) + 2));
      const segment e(a, b);
      for (int ix = c0; ix <= c1; ++ix)
        if (row[ix] && e.contains(sample(ix, iy))) row[ix] = 0;
    }
  }
}

}  // namespace leda

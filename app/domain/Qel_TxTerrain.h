// What a transmitter standing on a terrain sees of the ground: for every
// terrain sample the lowest height visible from its antenna and the
// horizon point that limits the view.  The samples are drawn as seen or
// shadowed, and the ground profile along a line from the transmitter to a
// point is written as the text file "perfil.dat" (one line per sample:
// number, ground height, visible height).
#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>

#include "app/domain/Qel_Terrain.h"
#include "platform/leda/point.h"

class Qel_Transmitter;
namespace leda {
class drawable;
class window;
}  // namespace leda

class Qel_TxTerrain {
 public:
  // Lifecycle
  // Computes the visibility of every sample from the antenna at the
  // transmitter's position, its height above the ground of the nearest
  // sample.  The transmitter is not owned and must outlive this object.
  Qel_TxTerrain(const Qel_Terrain& terrain, const Qel_Transmitter& transmitter);
  Qel_TxTerrain(const Qel_TxTerrain&) = delete;
  Qel_TxTerrain& operator=(const Qel_TxTerrain&) = delete;
  virtual ~Qel_TxTerrain();

  // Queries
  // Number of samples computed: the grid's, 0 for a terrain without heights.
  uint32_t Samples() const { return n; }
  double Ground(uint32_t i) const { return (*terrain.heights)[i]; }
  // The ground is hidden: the lowest visible height lies above it.
  bool Shadowed(uint32_t i) const { return visible_height[i] > Ground(i); }
  // "k ground visible" per sample of the grid's line from the sample
  // nearest the transmitter to the one nearest p, numbers in the stream's
  // default format; every sample's cell is filled in colour 1 on `d` when
  // given.
  std::string Profile(const leda::point& p, leda::drawable* d = nullptr) const;

  // Drawing: per sample in row-major order a point mark at its position,
  // colour 1 when shadowed, else 0.  The window form draws buffered in
  // normal mode and flushes the buffer (Qel_TxTerrain_window.cpp).
  void Draw(leda::drawable& d) const;
  void Draw(leda::window* w) const;

  // Writes Profile(p) as "perfil.dat" in the working directory, through a
  // temporary renamed over the old file; drawing as Profile does on `d` (a
  // window or paper; null draws nothing).  1 when written; 0 after "Cannot
  // write file perfil.dat." (or the close failure), the old file left as
  // it was.
  int WriteProfile(leda::drawable* d, const leda::point& p) const;

  Qel_Terrain terrain;
  const Qel_Transmitter* transmitter;
  // Per sample, from the kernel's block allocator, -DBL_MAX until computed:
  // the lowest height seen from the antenna (the ground where it is seen),
  // and the distance from the transmitter's sample and the height of the
  // point that limits the view.
  double* visible_height = nullptr;
  double* horizon_distance = nullptr;
  double* horizon_height = nullptr;

 private:
  void Compute();
  uint32_t n = 0;
};

// Neither reads nor writes anything.
std::istream& operator>>(std::istream& in, Qel_TxTerrain& t);
std::ostream& operator<<(std::ostream& out, const Qel_TxTerrain& t);

// A terrain model: a regular grid of ground heights read from a terrain
// file (kind 14), the heights the file leaves out filled by random
// midpoint displacement scaled by the terrain's roughness, drawn as
// coloured cells.  Copies of a terrain share one height field.
#pragma once
#include <cstdint>
#include <iosfwd>
#include <vector>

#include "app/domain/Qel_Grid.h"
#include "app/framework/Qel_File.h"
#include "app/framework/Qel_Legend.h"
#include "platform/leda/point.h"
#include "platform/leda/string.h"

namespace leda {
class drawable;
class window;
}  // namespace leda

// Heights of ny rows by nx columns: sample (ix, iy) is element ix + nx iy.
// A height is known when the file gave it or the fill computed it.
class Qel_Heightfield {
 public:
  Qel_Heightfield(unsigned rows, unsigned columns, bool initialise, double value);
  Qel_Heightfield(const Qel_Heightfield& other) = default;
  Qel_Heightfield& operator=(const Qel_Heightfield&) = delete;

  double& operator[](size_t i) { return heights[i]; }
  double operator[](size_t i) const { return heights[i]; }
  size_t Size() const { return heights.size(); }

  int owners = 1;
  std::vector<double> heights;
  // Kept apart from the values, so that a measured height of -1 is a
  // height like any other.
  std::vector<bool> known;
};

std::istream& operator>>(std::istream& in, Qel_Heightfield& h);
std::ostream& operator<<(std::ostream& out, const Qel_Heightfield& h);

class Qel_Terrain {
 public:
  // Lifecycle
  Qel_Terrain();
  explicit Qel_Terrain(const leda::string& name);
  // A terrain to be written: the grid and every height 0.
  Qel_Terrain(const leda::string& name, const Qel_Grid& grid);
  Qel_Terrain(const Qel_Terrain& other);
  Qel_Terrain& operator=(const Qel_Terrain& other);
  virtual ~Qel_Terrain();

  // Files
  // 1 when the named file was read (the missing heights are then filled
  // and the legend spans the heights), else 0.
  int Read(const leda::string& name);
  // The file handle's result: 1 when the whole file replaced the old one.
  int Write(int unused = 0);
  // The body reader and writer through the handle.
  int ReadBody();
  void WriteBody() const;

  // Drawing: one cell of dx x dy per sample in its legend colour.
  void Draw(leda::window* w) const;
  void Draw(leda::drawable& d) const;

  leda::point LowerLeft() const;
  leda::point UpperRight() const;

  // Fill
  double MidPointSegment(double d, double h1, double h2) const;
  double MidPointPatch(double d, double h1, double h2, double h3, double h4) const;
  void RecRow(uint32_t a, uint32_t b);
  void RecCol(uint32_t a, uint32_t b);
  void RecSquare(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1);
  void Fill();

  Qel_File file;
  Qel_Grid grid;
  Qel_Legend legend;
  Qel_Heightfield* heights = nullptr;
  double minimum, maximum;
  double roughness = 0;

 private:
  void Release();
  void Widen(double h);
  // Computes sample i from `value` unless it is known already.
  void Set(uint32_t i, double value);
};

std::istream& operator>>(std::istream& in, Qel_Terrain& t);
std::ostream& operator<<(std::ostream& out, const Qel_Terrain& t);

int Qel_Terrain_Read();
void Qel_Terrain_Write();

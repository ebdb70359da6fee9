// Regular sample grid: the lattice on which receiver areas and regions,
// terrain heights and every grid-shaped result are sampled.  Sample
// (ix, iy) has index ix + nx iy and lies at (xmin + ix dx, ymin + iy dy);
// result files store per-sample values in that order.  The grid converts
// positions to indices, reads and writes its `grid` section, fits a
// window around itself with room for a legend, draws one value per sample,
// and is walked by the iterators below.
//
// Sizes are 64-bit checked: a grid of more than INT_MAX samples has n = 0
// (no samples), and readers refuse it.
#pragma once
#include <cstdint>
#include <iosfwd>

#include "app/domain/Qel_Matrix.h"
#include "platform/leda/point.h"

struct TDUidata;
class Qel_Legend;
namespace leda {
class drawable;
class ps_file;
class window;
}  // namespace leda

class Qel_Grid {
 public:
  // Lifecycle
  // A 2 x 2 grid over (0, 0)-(1, 1) at height 1, the start of every grid
  // that is then read from a file.
  Qel_Grid();
  Qel_Grid(double xmin, double xmax, double ymin, double ymax, uint32_t nx, uint32_t ny,
           double height);
  // The receiver area of the kernel settings record: its input area, the
  // receiver height and the grid's columns and rows.
  explicit Qel_Grid(const TDUidata& u);
  // From counts and bounds, and from an origin, spacings and counts.
  static Qel_Grid FromCounts(uint32_t nx, uint32_t ny, double xmin, double ymin, double xmax,
                             double ymax, double height);
  static Qel_Grid FromSpacing(double xmin, double ymin, double dx, double dy, uint32_t nx,
                              uint32_t ny, double height);
  virtual ~Qel_Grid() = default;
  Qel_Grid(const Qel_Grid&) = default;
  Qel_Grid& operator=(const Qel_Grid&) = default;

  // Queries
  // Nearest column (row) to the point, clamped to the grid; a point half a
  // cell between two goes to the upper one.
  uint32_t GetClosestX(const leda::point& p) const;
  uint32_t GetClosestY(const leda::point& p) const;
  int GetClosest(const leda::point& p) const;
  // Within the grid widened by one cell on every side.
  bool InGrid(const leda::point& p) const;
  double GetFarestDistance(const leda::point& p) const;
  leda::point Position(int i) const;
  // Corners of the area the samples' cells cover (half a cell beyond the
  // outer samples).
  leda::point CellsLowerLeft() const { return leda::point(xmin - dx / 2, ymin - dy / 2); }
  leda::point CellsUpperRight() const { return leda::point(xmax + dx / 2, ymax + dy / 2); }
  bool Intersect(double x0, double y0, double x1, double y1) const;
  // The overlap of two grids of exactly equal spacing; false otherwise.
  bool Intersect(const Qel_Grid& other, Qel_Grid& out) const;
  bool Offsets(const Qel_Grid& other, int& ox, int& oy) const;
  // A window `w` pixels wide showing the grid and a strip of f (metres)
  // below it: its height in pixels.
  void ComputeWindowSize(double f, int w, int& width, int& height) const;
  // Whether nx ny fits an int (sample numbers are ints everywhere).
  static bool SizeFits(uint64_t nx, uint64_t ny) { return nx * ny <= uint64_t(INT32_MAX); }

  // Drawing (Qel_Grid_draw.cpp): one filled cell per sample in the legend's
  // colour of its value.
  void Draw(leda::drawable& d, const double* values, const Qel_Legend& legend) const;
  void Draw(leda::drawable& d, const int* values, const Qel_Legend& legend) const;
  void Draw(leda::drawable& d, const Qel_Matrix& values, const Qel_Legend& legend) const;
  void Draw(leda::window* w, const double* values, const Qel_Legend& legend) const;
  void Draw(leda::window* w, const int* values, const Qel_Legend& legend) const;
  void Draw(leda::window* w, const Qel_Matrix& values, const Qel_Legend& legend) const;
  void Draw(leda::ps_file* f, const double* values, const Qel_Legend& legend) const;
  void Draw(leda::ps_file* f, const int* values, const Qel_Legend& legend) const;
  void Draw(leda::ps_file* f, const Qel_Matrix& values, const Qel_Legend& legend) const;
  // The matrix resampled to the window's pixels, one legend colour per
  // pixel, put at the window's top-left corner.
  void DrawImage(leda::window* w, const Qel_Matrix& values, const Qel_Legend& legend) const;
  void SetClipRectangle(leda::drawable& d) const;
  // User coordinates around the grid with one cell of margin and a strip
  // of f times its drawn height below it for a legend.
  // A drawable takes the aspect of its current coordinates, a window that
  // of its pixels.
  void WindowInit(leda::drawable& d, double f) const;
  void WindowInit(leda::window* w, double f) const;
  void WindowInit(leda::ps_file* f, double width, double height, double share) const;
  void LegendInit(Qel_Legend& legend) const;

  // Files
  // The grid section (labels optional in ASCII; marker byte 4 in binary).
  // False after a reported error; a failed read leaves the fields read so
  // far changed.
  bool Read();
  void Write() const;

  double xmin, xmax, ymin, ymax, dx, dy, height;
  uint32_t nx, ny, n;

  // Iterators: running count and current column and row.  Base: row-major.
  class iterator {
   public:
    explicit iterator(const Qel_Grid& g) : grid(&g) {}
    iterator(const Qel_Grid& g, uint32_t x, uint32_t y) : grid(&g), ix(x), iy(y) {}
    iterator(const Qel_Grid& g, bool) : grid(&g), count(g.n), ix(g.nx), iy(g.ny) {}
    virtual ~iterator() = default;
    virtual bool operator==(const iterator& o) const { return count == o.count; }
    virtual bool operator!=(const iterator& o) const { return count != o.count; }
    virtual int Index() const { return int(count); }
    virtual bool Last() const { return count >= grid->n; }
    virtual void operator++(int);
    uint32_t X() const { return ix; }
    uint32_t Y() const { return iy; }
    leda::point Position() const;

   protected:
    int Cell() const { return int(iy * grid->nx + ix); }
    const Qel_Grid* grid;
    uint32_t count = 0;
    uint32_t ix = 0, iy = 0;
  };

  // A counter-clockwise square spiral around the start, beginning
  // downwards; positions outside the grid are skipped, so every sample
  // comes once.
  class iterator_snail : public iterator {
   public:
    iterator_snail(const Qel_Grid& g, uint32_t x, uint32_t y);
    iterator_snail(const Qel_Grid& g, int index);
    iterator_snail(const Qel_Grid& g, bool end) : iterator(g, end) {}
    int Index() const override { return Cell(); }
    void operator++(int) override;
    bool operator==(const iterator_snail& o) const {
      return count == o.count && sx == o.sx && sy == o.sy;
    }
    bool operator!=(const iterator_snail& o) const { return !(*this == o); }
    // The samples next to the current one that lie one ring closer to the
    // start (0, 1 or 2), with their positions and indices.
    int Neighbors(leda::point& p1, int& i1, leda::point& p2, int& i2) const;

   private:
    int64_t sx = 0, sy = 0;  // start
    int64_t ring = 0, pos = 0;  // ring r around the start, place on it (0 .. 8r - 1)
  };

  // The samples of a digital line (Bresenham) from one sample to another.
  class iterator_line : public iterator {
   public:
    iterator_line(const Qel_Grid& g, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1);
    iterator_line(const Qel_Grid& g, int index0, int index1);
    iterator_line(const Qel_Grid& g, const leda::point& p0, const leda::point& p1);
    int Index() const override { return Cell(); }
    bool Last() const override { return count >= samples; }
    void operator++(int) override;
    bool operator==(const iterator_line& o) const {
      return count == o.count && x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1;
    }
    bool operator!=(const iterator_line& o) const { return !(*this == o); }

   private:
    void Start();
    uint32_t x0, y0, x1, y1;
    uint32_t samples = 0;
    int sx = 1, sy = 1;
    bool xmajor = true;
    int64_t inc1 = 0, inc2 = 0, start = 0, decision = 0;
  };

  // The border of a rectangle of samples, counter-clockwise from its
  // lower-left corner along the bottom edge.
  class iterator_border : public iterator {
   public:
    iterator_border(const Qel_Grid& g, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1);
    iterator_border(const Qel_Grid& g, int index0, int index1);
    iterator_border(const Qel_Grid& g, const leda::point& p0, const leda::point& p1);
    int Index() const override { return Cell(); }
    bool Last() const override { return count >= border; }
    void operator++(int) override;
    bool operator==(const iterator_border& o) const {
      return count == o.count && x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1;
    }
    bool operator!=(const iterator_border& o) const { return !(*this == o); }

   private:
    void Start();
    uint32_t x0, y0, x1, y1;
    uint32_t width = 0, height = 0, border = 0;
    int direction = 1;  // 1 right, 0 up, 3 left, 2 down
  };

  // Every sample of a rectangle, row by row.
  class iterator_block : public iterator {
   public:
    iterator_block(const Qel_Grid& g, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1);
    iterator_block(const Qel_Grid& g, int index0, int index1);
    iterator_block(const Qel_Grid& g, const leda::point& p0, const leda::point& p1);
    int Index() const override { return Cell(); }
    bool Last() const override { return count >= samples; }
    void operator++(int) override;
    bool operator==(const iterator_block& o) const {
      return count == o.count && x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1;
    }
    bool operator!=(const iterator_block& o) const { return !(*this == o); }

   private:
    void Start();
    uint32_t x0, y0, x1, y1;
    uint32_t samples = 0;
  };

  // Blocks of width x height samples, each row by row, the blocks of a block
  // row left to right, then the block row above.
  class iterator_blocks : public iterator {
   public:
    iterator_blocks(const Qel_Grid& g, uint32_t x0, uint32_t y0, uint32_t width, uint32_t height,
                    uint32_t block_rows, uint32_t blocks_per_row);
    int Index() const override { return Cell(); }
    bool Last() const override { return count >= total; }
    void operator++(int) override;
    bool operator==(const iterator_blocks& o) const {
      return count == o.count && x0 == o.x0 && y0 == o.y0 && bw == o.bw && bh == o.bh &&
             rows == o.rows && per_row == o.per_row;
    }
    bool operator!=(const iterator_blocks& o) const { return !(*this == o); }

   private:
    void Place();
    uint32_t x0, y0, bw, bh, rows, per_row;
    uint32_t col = 0, row = 0, block = 0, block_row = 0;  // within block; block indices
    uint32_t total = 0;
  };

 private:
  void Derive();
};

// "nx ny xmin xmax ymin ymax" as plain text (the height is not read), and
// the section as three lines of text.
std::istream& operator>>(std::istream& in, Qel_Grid& g);
std::ostream& operator<<(std::ostream& out, const Qel_Grid& g);

// The loaded environment as the application layers see it: the kernel's
// environment record (`pcity`, not owned) with its CRC stamp and box, its
// drawing into windows and PostScript pages, the height and the material
// of the object at a point, and the copy of the materials dictionary into
// the kernel's material array before field and power runs.
#pragma once
#include "platform/leda/point.h"

struct TDCity;
struct TDList;
struct TDQuadtree;
struct TDTGround;
namespace leda {
class drawable;
class ps_file;
class window;
}  // namespace leda

class Qel_Entities {
 public:
  // Lifecycle
  explicit Qel_Entities(TDCity* c) : city(c) {}
  virtual ~Qel_Entities() = default;
  Qel_Entities(const Qel_Entities&) = delete;
  Qel_Entities& operator=(const Qel_Entities&) = delete;

  // Queries
  unsigned Crc() const;
  leda::point LowerLeft() const;   // (0, 0) without a record
  leda::point UpperRight() const;  // (100, 100) without a record
  // Height of what a vertical ray from above first meets at the point: a
  // flattop's height, else the height of the point hit (ground, crown top,
  // trunk top); 0 where it meets nothing.
  double Height(const leda::point& p) const;
  // Index of the material of the object straight above the point (0, the
  // ground's, when there is none); -1 when nothing can be told: no record
  // or scene, a ground object, or a hit without an entity.  `ground` tells
  // whether the environment holds a ground object.
  int MaterialAt(const leda::point& p, bool* ground = nullptr) const;

  // Drawing
  // Window form (Qel_Entities_window.cpp): nothing when `check` is set and `crc` is not the record's
  // stamp.  `outline` draws the objects unfilled.
  void Draw(leda::window* w, bool check, unsigned crc, bool outline) const;
  // Paper form: check and crc are not looked at.
  void Draw(leda::ps_file* f, bool check, unsigned crc, bool outline) const;
  void DrawQuadTree(leda::window* w) const;
  // What both forms draw, on any output: `paper` takes the paper form's
  // fill colour and fill rule.
  void Draw(leda::drawable& d, bool paper, bool outline) const;

  // The material panel of the object at the point (through the domain's
  // window record).
  void MaterialDialog(const leda::point& p) const;

  // Fills the kernel's material array from the materials dictionary (one
  // default conductor when it is empty); each index that an object names
  // and the dictionary lacks is reported once.
  void MaterialMakeArray() const;

  TDCity* city;
};

// Drawing helpers on either kind of output.
void DrawPolygon(leda::drawable& d, const TDList* corners, int color);
void DrawFilledPolygon(leda::drawable& d, const TDList* corners, int color);
void DrawPolyline(leda::drawable& d, const TDList* points, int color);
void DrawQuadTreeBox(leda::drawable& d, const TDQuadtree* node, int color);
void DrawQuadTree(leda::drawable& d, const TDQuadtree* node, int color);
void DrawTGround(leda::drawable& d, const TDTGround* ground, int color);
void DrawCityBox(leda::drawable& d, const TDCity* city, int color);

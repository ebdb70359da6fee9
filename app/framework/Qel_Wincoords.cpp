/*
 * Keeps one current view rectangle and a list of labelled rectangles sorted by label. The zoom and
 * move methods derive a new rectangle from the current one, store it through SetCurrent and then
 * hand it to the window through Init. Labelled areas never pass through SetCurrent; they are
 * applied straight from the list. Both kinds are written as window statements and read back by
 * ReadConfigFile, where the presence of a label decides which kind a statement sets.
 */
#include "app/framework/Qel_Wincoords.h"

#include <cmath>
#include <cstring>

#include "app/framework/Qel_Uidata.h"
#include "app/framework/framework_window.h"
#include "app/framework/storable.h"
#include "kernel/base/token.h"

Qel_Wincoords_item::Qel_Wincoords_item(const leda::point& ll, const leda::point& ur)
    : label("current"), xmin(ll.xcoord()), ymin(ll.ycoord()), xmax(ur.xcoord()), ymax(ur.ycoord()) {}

Qel_Wincoords_item::Qel_Wincoords_item(double x0, double y0, double x1, double y1,
                                       const leda::string& l)
    : label(l), xmin(x0), ymin(y0), xmax(x1), ymax(y1) {}

void Qel_Wincoords_item::WriteConfigFile() const {
  PutToken(1, TK_WINDOW);
  // The current view is written without a label, which is how ReadConfigFile tells it from a list
  // entry.
  if (label != "current") PutUsrToken(label);
  PutToken(1, TOKEN_LBRACE);
  // The file order is both x bounds, then both y bounds, unlike the corner order of the
  // constructors.
  PutDouble(xmin);
  PutDouble(xmax);
  PutDouble(ymin);
  PutDouble(ymax);
  PutToken(1, TOKEN_RBRACE);
}

// The ordering that the list's sort uses. Coordinates do not count, so areas with the same label
// compare equal.
int compare(const Qel_Wincoords_item& a, const Qel_Wincoords_item& b) {
  int c = strcmp(a.label, b.label);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

Qel_Wincoords::Qel_Wincoords() : current(0, 0, 100, 100, "current") {}

void Qel_Wincoords::Sort() { areas.sort(); }

// Does not look for an existing label, so duplicates stay side by side and IsItem finds the first
// of them.
void Qel_Wincoords::Insert(const Qel_Wincoords_item& item) {
  areas.append(item);
  Sort();
}

void Qel_Wincoords::Insert(double x0, double y0, double x1, double y1, const leda::string& l) {
  // The negated comparisons also drop NaN bounds, along with empty or reversed areas. The label
  // "current" is reserved because it would be written as the unnamed view.
  if (!(x0 < x1) || !(y0 < y1) || l == "current") return;
  // a label the configuration file could not hold back is never stored
  if (!IsStorableText(l)) return;
  Insert(Qel_Wincoords_item(x0, y0, x1, y1, l));
}

Qel_Wincoords::entry Qel_Wincoords::IsItem(const leda::string& l) const {
  for (entry it = areas.first(); it; it = areas.succ(it))
    if (areas[it].label == l) return it;
  return nullptr;
}

Qel_Wincoords::entry Qel_Wincoords::HasReset() const { return IsItem("reset"); }

leda::list<leda::string> Qel_Wincoords::LabelList() const {
  leda::list<leda::string> labels;
  for (entry it = areas.first(); it; it = areas.succ(it)) labels.append(areas[it].label);
  return labels;
}

void Qel_Wincoords::Delete(leda::window*, entry it) { areas.del_item(it); }

void Qel_Wincoords::Clear() { areas.clear(); }

void Qel_Wincoords::SetCurrent(double x0, double y0, double x1, double y1) {
  current = Qel_Wincoords_item(x0, y0, x1, y1, "current");
}

void Qel_Wincoords::SetCurrent(const leda::point& ll, const leda::point& ur) {
  SetCurrent(ll.xcoord(), ll.ycoord(), ur.xcoord(), ur.ycoord());
}

// Here f is a percentage that must not be 0. Below 100 it widens the view about its centre: f = 50
// turns 0..100 into -50..150. ZoomDown with the same f reverses this.
void Qel_Wincoords::ZoomUp(leda::window* w, double f, int g) {
  double cx = (current.xmin + current.xmax) / 2, cy = (current.ymin + current.ymax) / 2;
  double hw = (current.xmax - current.xmin) / 2 * (100 / f);
  double hh = (current.ymax - current.ymin) / 2 * (100 / f);
  SetCurrent(cx - hw, cy - hh, cx + hw, cy + hh);
  Init(w, g);
}

void Qel_Wincoords::ZoomDown(leda::window* w, double f, int g) {
  double cx = (current.xmin + current.xmax) / 2, cy = (current.ymin + current.ymax) / 2;
  double hw = (current.xmax - current.xmin) / 2 * (f / 100);
  double hh = (current.ymax - current.ymin) / 2 * (f / 100);
  SetCurrent(cx - hw, cy - hh, cx + hw, cy + hh);
  Init(w, g);
}

void Qel_Wincoords::ZoomMove(leda::window* w, int direction, double f, int g) {
  double dx = f / 100 * (current.xmax - current.xmin);
  double dy = f / 100 * (current.ymax - current.ymin);
  // This refers to the rectangle being replaced; SetCurrent takes its arguments by value, so the
  // sums are finished before it is overwritten.
  Qel_Wincoords_item& c = current;
  switch (direction) {
    case 0: SetCurrent(c.xmin, c.ymin + dy, c.xmax, c.ymax + dy); break;
    case 1: SetCurrent(c.xmin - dx, c.ymin, c.xmax - dx, c.ymax); break;
    case 2: SetCurrent(c.xmin, c.ymin - dy, c.xmax, c.ymax - dy); break;
    case 3: SetCurrent(c.xmin + dx, c.ymin, c.xmax + dx, c.ymax); break;
    default: break;
  }
  Init(w, g);
}

void Qel_Wincoords::ZoomArea(double wx0, double wy0, double wx1, double wy1, double x0,
                             double y0, double x1, double y1) {
  double f = (wy1 - wy0) / (wx1 - wx0);
  double u = (y1 - y0) / (x1 - x0);
  if (f > u) {
    double r = (f - u) * (x1 - x0) / 2;
    y0 -= r;
    y1 += r;
  } else {
    // The width is too small here: height / f is needed and height / u is present, so half the
    // difference goes on each side. Equal ratios add 0.
    double l = (1 / f - 1 / u) * (y1 - y0) / 2;
    x0 -= l;
    x1 += l;
  }
  SetCurrent(x0, y0, x1, y1);
}

void Qel_Wincoords::ZoomArea(leda::window* w, double x0, double y0, double x1, double y1, int g) {
  // the window's visible area; without a window the current area stands for it
  if (w) {
    double wx0, wy0, wx1, wy1;
    Qel_FrameworkWindowGet("Qel_Wincoords::ZoomArea").visible_area(w, wx0, wy0, wx1, wy1);
    ZoomArea(wx0, wy0, wx1, wy1, x0, y0, x1, y1);
  } else {
    ZoomArea(current.xmin, current.ymin, current.xmax, current.ymax, x0, y0, x1, y1);
  }
  Init(w, g);
}

void Qel_Wincoords::ZoomCenter(leda::window* w, double x, double y, int g) {
  // The absolute value keeps the new bounds in ascending order even if the stored ones are
  // reversed.
  double hw = std::fabs(current.xmax - current.xmin) / 2;
  double hh = std::fabs(current.ymax - current.ymin) / 2;
  SetCurrent(x - hw, y - hh, x + hw, y + hh);
  Init(w, g);
}

// Does nothing without a window, so the zoom methods can still update the current view when none
// exists.
void Qel_Wincoords::Init(leda::window* w, int grid) const {
  if (w) Qel_FrameworkWindowGet("Qel_Wincoords::Init").area_apply(w, current, grid);
}

void Qel_Wincoords::Init(leda::window* w, entry it, int grid) const {
  if (w && it) Qel_FrameworkWindowGet("Qel_Wincoords::Init").area_apply(w, areas[it], grid);
}

void Qel_Wincoords::WriteConfigFile() const {
  current.WriteConfigFile();
  for (entry it = areas.first(); it; it = areas.succ(it))
    if (CheckStorable("zoom area label", areas[it].label)) areas[it].WriteConfigFile();
}

// Expects the window keyword to have been consumed already. Braces and bound names are optional,
// but the order of the four numbers is fixed.
bool Qel_Wincoords::ReadConfigFile(leda::window* main_window) {
  leda::string label;
  bool named = NextToken() == TOKEN_USR;
  if (named) label = ZuGetToken();
  else PopToken();
  SkipOptionalToken(TOKEN_LBRACE);
  double v[4];
  const int keys[4] = {TK_XMIN, TK_XMAX, TK_YMIN, TK_YMAX};
  for (int i = 0; i < 4; ++i) {
    SkipOptionalToken(keys[i]);
    v[i] = GetFiniteDouble();
  }
  SkipOptionalToken(TOKEN_RBRACE);
  // Checked before anything is stored, so a partly read statement changes neither the list nor the
  // view. The pending error then ends the configuration read.
  if (TokenErrorPeek()) return false;
  if (named) {
    // Reorders file order into corner order: 0 100 20 80 becomes the corners (0, 20) and (100,
    // 80).
    Insert(v[0], v[2], v[1], v[3], label);
  } else if (v[0] < v[1]) {
    // Reached only if xmin is below xmax; otherwise the old view stays and the result is still
    // true.
    SetCurrent(v[0], v[2], v[1], v[3]);
    Init(main_window, 0);
  }
  return true;
}

// Named zoom areas of the main window: the current area (the rectangle of
// the environment plane the main window shows) and a list of rectangles
// the user stored under a label, with the zoom arithmetic of the Window
// menu and the `window` statement of the configuration file.  Every
// operation that takes a window does its arithmetic without one and only
// skips applying the area when the window is null.
#pragma once
#include "platform/leda/list.h"
#include "platform/leda/point.h"
#include "platform/leda/string.h"

namespace leda {
class window;
}

class Qel_Wincoords_item {
 public:
  Qel_Wincoords_item(const leda::point& lower_left, const leda::point& upper_right);
  Qel_Wincoords_item(double xmin = 0, double ymin = 0, double xmax = 100, double ymax = 100,
                     const leda::string& label = "current");

  // The "Zoom area setting" dialog comes with the window layer; without a
  // window nothing is changed.
  bool UiDialog(leda::window* parent);
  // Sets w's coordinates to this area with the given grid (window half);
  // nothing for a null window or an area a window cannot show.
  void Apply(leda::window* w, int grid) const;
  // One `window` statement to the current token output.
  void WriteConfigFile() const;

  leda::string label;
  double xmin, ymin, xmax, ymax;
};

// Byte-wise order of the labels: -1, 0, 1.
int compare(const Qel_Wincoords_item& a, const Qel_Wincoords_item& b);

class Qel_Wincoords {
 public:
  using entry = leda::list_item;

  Qel_Wincoords();

  // Named areas (the list stays sorted by label, equal labels in insertion order)
  void Insert(const Qel_Wincoords_item& item);
  // Only a proper rectangle (xmin < xmax, ymin < ymax) under a label other
  // than "current" that a configuration file can hold is inserted.
  void Insert(double xmin, double ymin, double xmax, double ymax, const leda::string& label);
  entry IsItem(const leda::string& label) const;  // first with exactly that label, or null
  entry HasReset() const;                         // first labelled "reset", or null
  leda::list<leda::string> LabelList() const;
  void Delete(leda::window*, entry it);
  void Modify(leda::window* parent, entry it);
  void Clear();
  const leda::list<Qel_Wincoords_item>& Areas() const { return areas; }
  const Qel_Wincoords_item& Item(entry it) const { return areas[it]; }

  // Current area
  void SetCurrent(double xmin, double ymin, double xmax, double ymax);
  void SetCurrent(const leda::point& lower_left, const leda::point& upper_right);
  const Qel_Wincoords_item& Current() const { return current; }

  // Applying an area to a window (nothing for a null window; through the
  // framework window record, framework_window.h)
  void Init(leda::window* w, int grid) const;
  void Init(leda::window* w, entry it, int grid) const;

  // Zoom arithmetic on the current area, then Init(w, g).  `ZoomArea`
  // widens the rectangle to the aspect ratio of the window's visible area;
  // without a window the current area stands for it.
  void ZoomUp(leda::window* w, double f, int g);
  void ZoomDown(leda::window* w, double f, int g);
  void ZoomMove(leda::window* w, int direction, double f, int g);
  void ZoomArea(leda::window* w, double xmin, double ymin, double xmax, double ymax, int g);
  // The same with the window's visible extent given (the window layer
  // passes its own; tests pass theirs).
  void ZoomArea(double wx0, double wy0, double wx1, double wy1, double xmin, double ymin,
                double xmax, double ymax);
  void ZoomCenter(leda::window* w, double x, double y, int g);

  // Configuration file
  // The current area, then every named area in list order.
  void WriteConfigFile() const;
  // The rest of a `window` statement (the keyword has been read) from the
  // current token input; applies it to `main_window` when it sets the
  // current area.  False when the token library reports an error.
  bool ReadConfigFile(leda::window* main_window);

 private:
  void Sort();

  leda::list<Qel_Wincoords_item> areas;
  Qel_Wincoords_item current;
};

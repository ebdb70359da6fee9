// Colour legend of the coverage maps: maps a value to a colour number of the
// window kit, either in uniform steps from a start value or by three
// thresholds, and keeps the class-wide colours of the steps and threshold
// classes that the configuration file stores in its two `color` statements.
// The strip drawing and the colour dialog are in Qel_Legend_draw.cpp.
#pragma once
#include <vector>

#include "platform/leda/string.h"
#include "platform/leda/point.h"

namespace leda {
class drawable;
class ps_file;
class window;
}  // namespace leda

// One entry: the values below `bound` (and not below the previous entry's
// bound) take `colour`.
class Qel_Legend_item {
 public:
  explicit Qel_Legend_item(double bound = kUnbounded, int colour = 2);
  virtual ~Qel_Legend_item() = default;
  Qel_Legend_item(const Qel_Legend_item&) = default;
  Qel_Legend_item& operator=(const Qel_Legend_item&) = default;

  static constexpr double kUnbounded = 1.7976931348623157e308;  // largest double

  double bound;
  int colour;
  leda::string label;  // "%g" of the bound, empty for the largest double
};

class Qel_Legend {
 public:
  // Lifecycle
  // Uniform layout of n, start and step, then the mode flag.
  Qel_Legend(bool thresholds, int n, double start, double step);
  virtual ~Qel_Legend() = default;
  Qel_Legend(const Qel_Legend&) = default;
  Qel_Legend& operator=(const Qel_Legend&) = default;

  void DefaultGeometry();
  // Entry 0 is the undefined class from `start`, entries 1..n-1 the steps
  // (colours of col_table in turn), entry n everything above.  The entry
  // array grows to n + 1 entries when a layout asks for more than it holds.
  void UseLegend(int n, double start, double step);
  // Three thresholds a <= b <= c: undefined, threshold 0, threshold 1 and
  // the class above c.
  void UseThreshold(const leda::vector& t);

  // Queries
  int Color(double x, int unused = 0) const;
  int ColorIndex(double x, int unused = 0) const;
  int TopIndex() const { return top; }
  const Qel_Legend_item& Entry(int i) const { return entries[size_t(i)]; }
  int Size() const { return int(entries.size()); }
  bool Thresholds() const { return thresholds; }
  double Minimum() const { return minimum; }
  double Maximum() const { return maximum; }
  // Left edge, upper edge and width of the strip; the fourth value is unused.
  void SetSize(double x, double ytop, double w, double unused = 0);

  // Drawing (Qel_Legend_draw.cpp)
  // The strip along the bottom edge of the target over its whole width;
  // the geometry (width, left x, lower y, strip height) is taken from it.
  void Draw(leda::window* w) const;
  void Draw(leda::ps_file* f) const;
  void Draw(leda::drawable& d) const;
  // "%6.3g " of v and the unit in the value field (opaque text), and 22
  // blanks over it.
  void ShowValue(leda::window* w, double v) const;
  void HideValue(leda::window* w) const;
  // The "Set Legend Colors" dialog over the main window: the four
  // threshold colours and the step colours; "Ok" stores them.
  static void UiDialog(leda::window*);

  // Configuration statements (class-wide colours)
  // Reads the rest of a `color threshold` or `color legend` statement from
  // the current token input: true on success.  Values accepted before a
  // failing one stay stored.
  static bool Read();
  // Writes both statements to the current token output.
  static void Write();
  // The default colours (start-up values).
  static void ResetColors();

  static constexpr int kTableCapacity = 14;
  static int col_thresh_undef;
  static int col_thresh_0;
  static int col_thresh_1;
  static int col_thresh_more;
  static int col_table[kTableCapacity];
  static int col_table_size;

  leda::string title;
  leda::string unit;
  int label_step = 1;
  double height_share = 0.1;
  double margin_share = 0.05;
  double strip_height = 0;
  double box_height = 0.2;
  double box_bottom = 0.4;
  double label_height = 0.2;
  double title_height = 0.875;
  double value_position = 0.8;
  double width = 0;
  double left_x = 0;
  double lower_y = 0;

 private:
  int Index(double x) const;
  void Reserve(int last_index);

  bool thresholds = false;
  double minimum = 0;
  double maximum = 0;
  double factor = 0;
  int top = 0;
  std::vector<Qel_Legend_item> entries;
};

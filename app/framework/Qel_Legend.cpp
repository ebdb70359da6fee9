/*
 * Sorts a value into a band of a colour scale and gives the band's index or colour. UseLegend lays
 * out evenly spaced bounds, UseThreshold three given ones, and each sets the flag by which Index
 * computes the band or scans for it. The colour settings are static and shared by all legends.
 * They are copied into the entries at layout, so changes by Read or ResetColors show only after
 * the next UseLegend or UseThreshold call.
 */
#include "app/framework/Qel_Legend.h"

#include <cmath>
#include <cstdio>

#include "kernel/base/token.h"

int Qel_Legend::col_thresh_undef = 1;
int Qel_Legend::col_thresh_0 = 5;
int Qel_Legend::col_thresh_1 = 3;
int Qel_Legend::col_thresh_more = 2;
int Qel_Legend::col_table[Qel_Legend::kTableCapacity] = {15, 14, 13, 16, 6, 10, 8,
                                                         11, 12, 4,  9,  7, 5, 3};
int Qel_Legend::col_table_size = Qel_Legend::kTableCapacity;

namespace {

constexpr int kInitialEntries = 30;

leda::string BoundLabel(double bound) {
  if (bound == Qel_Legend_item::kUnbounded) return leda::string();
  char text[64];
  snprintf(text, sizeof text, "%g", bound);
  return leda::string(text);
}

// Colour numbers of the legend statements: -1 (invisible) to 16.
int ClampColor(int c) { return c < -1 ? -1 : c > 16 ? 16 : c; }

}  // namespace

Qel_Legend_item::Qel_Legend_item(double b, int c) : bound(b), colour(c), label(BoundLabel(b)) {}

Qel_Legend::Qel_Legend(bool use_thresholds, int n, double start, double step)
    : entries(kInitialEntries) {
  DefaultGeometry();
  UseLegend(n, start, step);
  // Has to follow UseLegend, which clears the flag; when it is true, Index scans the evenly spaced
  // bounds instead.
  thresholds = use_thresholds;
}

void Qel_Legend::DefaultGeometry() {
  label_step = 1;
  height_share = 0.1;
  margin_share = 0.05;
  strip_height = 0;
  box_height = 0.2;
  box_bottom = 0.4;
  label_height = 0.2;
  title_height = 0.875;
  value_position = 0.8;
  width = left_x = lower_y = 0;
}

// The array starts with 30 entries; a layout with more steps (the
// multi-line-of-sight map asks one per transmitter plus one) grows it
// instead of writing past its end.
void Qel_Legend::Reserve(int last_index) {
  if (last_index >= int(entries.size())) entries.resize(size_t(last_index) + 1);
}

// Entry 0 takes the values below `start`, entry n those from the last bound up. With n = 4, start
// 0 and step 10 the bounds are 0, 10, 20, 30 and unbounded, `maximum` is 30 and `factor` is 3 / 30
// = 0.1.
void Qel_Legend::UseLegend(int n, double start, double step) {
  if (n < 0) n = 0;
  thresholds = false;
  Reserve(n);
  entries[0] = Qel_Legend_item(start, col_thresh_undef);
  for (int i = 1; i < n; ++i)
    entries[size_t(i)] = Qel_Legend_item(start + i * step, col_table[(i - 1) % col_table_size]);
  top = n;
  entries[size_t(n)] = Qel_Legend_item(Qel_Legend_item::kUnbounded, col_thresh_more);
  minimum = start;
  maximum = start + (n - 1) * step;
  factor = (n - 1) / (maximum - minimum);
}

void Qel_Legend::UseThreshold(const leda::vector& t) {
  thresholds = true;
  entries[0] = Qel_Legend_item(t[0], col_thresh_undef);
  entries[1] = Qel_Legend_item(t[1], col_thresh_0);
  entries[2] = Qel_Legend_item(t[2], col_thresh_1);
  entries[3] = Qel_Legend_item(Qel_Legend_item::kUnbounded, col_thresh_more);
  top = 3;
}

int Qel_Legend::Index(double x) const {
  if (thresholds) {
    // The first bound above x decides, so the bounds must ascend. A value equal to a bound belongs
    // to the next band: with bounds 0, 10, 20 the value 10 gives 2.
    for (int i = 0; i <= top; ++i)
      if (x < entries[size_t(i)].bound) return i;
    return top;
  }
  if (x < minimum) return 0;
  if (x < maximum) {
    // rounding may land on the top entry, never beyond it
    double k = std::floor((x - minimum) * factor) + 1;
    // With bounds 0 to 30 in steps of 10, x = 15 gives floor(1.5) + 1 = 2, the entry bounded by
    // 20. The negated test also catches NaN, which must not reach the int conversion.
    if (!(k >= 0)) return 0;
    return k >= top ? top : int(k);
  }
  return top;
}

int Qel_Legend::Color(double x, int) const { return entries[size_t(Index(x))].colour; }
int Qel_Legend::ColorIndex(double x, int) const { return Index(x); }

void Qel_Legend::SetSize(double x, double ytop, double w, double) {
  width = w;
  left_x = x;
  strip_height = w * height_share;
  lower_y = ytop - strip_height;
}

void Qel_Legend::ResetColors() {
  // Kept apart from col_table because Read overwrites that one; the values repeat its initialiser.
  static const int defaults[kTableCapacity] = {15, 14, 13, 16, 6, 10, 8, 11, 12, 4, 9, 7, 5, 3};
  col_thresh_undef = 1;
  col_thresh_0 = 5;
  col_thresh_1 = 3;
  col_thresh_more = 2;
  for (int i = 0; i < kTableCapacity; ++i) col_table[i] = defaults[i];
  col_table_size = kTableCapacity;
}

bool Qel_Legend::Read() {
  int code = NextToken();
  if (code == TK_THRESHOLD) {
    int* targets[] = {&col_thresh_undef, &col_thresh_0, &col_thresh_1, &col_thresh_more};
    for (int* target : targets) {
      int c = GetInt();
      if (TokenErrorPeek() || c < -1 || c > 15) return false;
      *target = c;
    }
    return true;
  }
  if (code == TK_LEGEND) {
    SkipOptionalToken(TK_NUMBER);
    int n = GetPosInt();
    if (TokenErrorPeek() || n < 1 || n > col_table_size) return false;
    for (int i = 0; i < n; ++i) {
      int c = GetInt();
      if (TokenErrorPeek()) return false;
      // Numbers out of range are pulled in here, not refused as threshold colours are: 20 becomes
      // 16.
      col_table[i] = ClampColor(c);
    }
    return true;
  }
  PopToken();
  return TokenErrorPeek() == 0;
}

// Both statements open with TK_COLOR, which Read does not expect: it has to be consumed before
// each Read call, and one call takes one statement.
void Qel_Legend::Write() {
  PutToken(1, TK_COLOR);
  PutToken(1, TK_THRESHOLD);
  PutInt(col_thresh_undef);
  PutInt(col_thresh_0);
  PutInt(col_thresh_1);
  PutInt(col_thresh_more);
  PutToken(0, TOKEN_NEWLINE);
  PutToken(1, TK_COLOR);
  PutToken(1, TK_LEGEND);
  PutToken(0, TK_NUMBER);
  PutInt(col_table_size);
  for (int i = 0; i < col_table_size; ++i) PutInt(col_table[i]);
  PutToken(0, TOKEN_NEWLINE);
}

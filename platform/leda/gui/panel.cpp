// Panel items, panel buttons, modal opening and message boxes.
//
// Items are descriptors bound to the caller's variables; the FLTK widgets are
// built each time the panel opens (from the variables' current values) and
// read back into the variables only when a button is pressed, so Cancel,
// Escape or the window manager's close leave every variable unchanged.
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Float_Input.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Input_Choice.H>
#include <FL/Fl_Int_Input.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Value_Slider.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "platform/leda/palette.h"
#include "platform/leda/gui/window_impl.h"

namespace leda {

namespace {

// Copies the texts into std::string, so an item keeps its own choices and doesn't depend on the
// caller's list living on.
std::vector<std::string> to_vector(const list<string>& l) {
  std::vector<std::string> v;
  for (list_item it = l.first(); it; it = l.succ(it)) v.push_back(l[it].std());
  return v;
}

// Pixels. A one-row item takes kRow from the next; its 25-pixel widget sits 2 below the top of the
// row. kField is the least width of the column of input widgets.
constexpr int kMargin = 10;
constexpr int kRow = 30;
constexpr int kTextRow = 18;
constexpr int kField = 220;

// Indexed by colour number plus one, because the first entry stands for colour -1. The colour menu
// uses the same shift when it is filled, shown and read back.
const char* const kColourNames[palette_size + 1] = {
    "invisible", "white",  "black",  "red",  "green",  "blue",  "yellow", "violet", "orange",
    "cyan",      "brown",  "pink",   "green2", "blue2", "grey1", "grey2", "grey3", "ivory"};

// One displayed line. It has a single font, since each line becomes one box with one label font.
struct text_line {
  std::string s;
  bool mono = false, bold = false;
};

// Splits panel text into lines: a real newline or the two characters "\n"
// ends a line; "\tt", "\bf" and "\rm" switch the font of the line.
std::vector<text_line> parse_text(const std::string& s) {
  // Starting with one line keeps lines.back() valid throughout; an empty text gives one empty
  // line. The font switches are not reset at a line end, so they stay in force until "\rm".
  std::vector<text_line> lines(1);
  bool mono = false, bold = false;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\n' || (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n')) {
      if (s[i] == '\\') ++i;
      lines.emplace_back();
      continue;
    }
    // Near the end of the text compare() sees fewer than three characters and doesn't match, so a
    // cut-off command is kept as plain text.
    if (s[i] == '\\' && (s.compare(i, 3, "\\tt") == 0 || s.compare(i, 3, "\\bf") == 0 ||
                          s.compare(i, 3, "\\rm") == 0)) {
      // "\tt" and "\bf" add up to bold fixed width; "\rm" clears both.
      if (s[i + 1] == 't') mono = true;
      if (s[i + 1] == 'b') bold = true;
      if (s[i + 1] == 'r') mono = bold = false;
      i += 2;
      // i now stands on the last letter of the command, so s[i + 1] is the character after it:
      // "\bf Note" gives a bold "Note" without a leading blank.
      if (i + 1 < s.size() && s[i + 1] == ' ') ++i;  // one blank ends the command
      continue;
    }
    text_line& l = lines.back();
    // The font is fixed by the first character put on the line. A switch later in the same line
    // counts from the next line on: "a\bf b" shows "ab" in the normal font.
    if (l.s.empty()) {
      l.mono = mono;
      l.bold = bold;
    }
    l.s += s[i];
  }
  // A closing newline ends the last line rather than adding an empty one. Only one is dropped, so
  // "a" followed by two newlines keeps one empty line below it.
  if (lines.size() > 1 && lines.back().s.empty()) lines.pop_back();
  return lines;
}

Fl_Font line_font(const text_line& l) {
  if (l.mono) return l.bold ? FL_COURIER_BOLD : FL_COURIER;
  return l.bold ? FL_HELVETICA_BOLD : FL_HELVETICA;
}

// FLTK insets a label aligned inside its box by this much on either side.
constexpr int kLabelInset = 3;

// Measures in whatever font fl_font() set last, so callers must select the line's font first.
// Rounding up keeps a fraction of a pixel from being cut off.
int text_width(const std::string& s) { return static_cast<int>(std::ceil(fl_width(s.c_str()))); }

// The widest a text line may run before it wraps: long messages (a path,
// a log line) wrap rather than widen the panel past the screen.
int wrap_width() { return std::clamp(Fl::w() - 2 * kMargin - 60, 200, 640); }

// Splits one line into lines no wider than `room` in the current font:
// after the last blank that fits (the blank dropped), else after the last
// "/" that fits (a long path), else before the first character that does
// not fit. Never drops a visible character.
std::vector<text_line> wrap_line(const text_line& l, int room) {
  // Each pass moves at least one byte from rest to out, so the loop ends even when room is
  // narrower than one character.
  std::vector<text_line> out;
  std::string rest = l.s;
  while (text_width(rest) > room) {
    // The longest prefix that fits, ending on a whole UTF-8 character.
    size_t fit = 0;
    // Tries ever longer prefixes, one character at a time, and leaves in fit the byte length of
    // the longest one that still fits.
    for (size_t i = 0; i < rest.size();) {
      const int n = std::max(1, fl_utf8len1(rest[i]));
      if (text_width(rest.substr(0, i + n)) > room) break;
      i += n;
      fit = i;
    }
    // A single character wider than room is taken anyway; with fit at 0 nothing would be cut off
    // and the loop would not end.
    if (fit == 0) fit = std::min(rest.size(), static_cast<size_t>(std::max(1, fl_utf8len1(rest[0]))));
    size_t cut = fit, skip = 0;
    // The search starts at fit itself, so a blank just behind the last fitting character counts.
    // "hello world" with fit 5 is cut at 5, the blank is skipped, and the lines are "hello" and
    // "world".
    const size_t blank = fit < rest.size() ? rest.rfind(' ', fit) : std::string::npos;
    const size_t lead = rest.find_first_not_of(' ');
    // Only a blank after the first visible character may be the cut. Cutting within the
    // indentation would produce a line of nothing but blanks.
    if (blank != std::string::npos && blank > 0 && lead != std::string::npos && blank > lead) {
      cut = blank;
      skip = 1;
    } else if (const size_t slash = rest.rfind('/', fit - 1);
               slash != std::string::npos && slash > 0 && slash + 1 < fit) {
      // The slash stays at the end of the upper line: "/usr/share/doc" with fit 8 finds the slash
      // at 4 and gives "/usr/" and "share/doc". A slash at position 0 is passed over, so it
      // doesn't stand alone on a line.
      cut = slash + 1;
    }
    out.push_back(text_line{rest.substr(0, cut), l.mono, l.bold});
    rest.erase(0, cut + skip);
  }
  out.push_back(text_line{rest, l.mono, l.bold});
  return out;
}

// to_chars ignores the locale, so the decimal sign is a point, as parse_real expects. With 15
// significant digits the sum 0.1 + 0.2 shows as "0.3", not as 0.30000000000000004.
std::string format_real(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
  return std::string(buf, r.ptr);
}

// Prepares text for std::from_chars, which accepts neither leading blanks nor a plus sign: " +5 "
// becomes "5". Null and blank text give "", which both parsers refuse.
std::string trimmed(const char* s) {
  std::string t = s ? s : "";
  const size_t a = t.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  const size_t b = t.find_last_not_of(" \t");
  t = t.substr(a, b - a + 1);
  if (!t.empty() && t[0] == '+') t.erase(0, 1);
  return t;
}

// Succeeds only if the whole text is a number, so "1.5x" is refused. from_chars also reads "inf"
// and "nan"; the isfinite test turns those away. On failure out is left as it was.
bool parse_real(const char* s, double& out) {
  const std::string t = trimmed(s);
  double v = 0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(v))
    return false;
  out = v;
  return true;
}

// A number too large for int is reported by from_chars as a range error, so it is refused rather
// than wrapped, and out keeps its value.
bool parse_int(const char* s, int& out) {
  const std::string t = trimmed(s);
  int v = 0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size()) return false;
  out = v;
  return true;
}

// Menu arrays of choice widgets, owned by the panel's top window.
const Fl_Menu_Item* choice_items(TopWin* top, const std::vector<std::string>& choices);

// v carries the button's index in d->buttons, not its value. d is null once open_panel has taken
// the panel down, and a callback arriving after that does nothing.
void panel_button_cb(Fl_Widget* w, void* v) {
  auto* t = static_cast<TopWin*>(w->window());
  if (t && t->d) t->d->press_button(static_cast<int>(reinterpret_cast<intptr_t>(v)));
}

// Passes the text now in the widget to the item's callback. The bound string still has its old
// value then, since only write_back changes it.
void string_changed_cb(Fl_Widget* w, void* v) {
  auto* t = static_cast<TopWin*>(w->top_window());
  if (!t || !t->d) return;
  item_desc& it = t->d->items[static_cast<size_t>(reinterpret_cast<intptr_t>(v))];
  if (it.str_cb) it.str_cb(static_cast<Fl_Input_Choice*>(w)->value());
}

void choice_changed_cb(Fl_Widget* w, void* v) {
  auto* t = static_cast<TopWin*>(w->window());
  if (!t || !t->d) return;
  item_desc& it = t->d->items[static_cast<size_t>(reinterpret_cast<intptr_t>(v))];
  // A colour item has the menu as widgets[0] and the swatch as widgets[1]. The menu's first entry
  // is colour -1, which has no palette colour, so the swatch takes the background colour.
  if (it.kind == item_desc::colour && it.widgets.size() > 1) {
    const int c = static_cast<Fl_Choice*>(w)->value() - 1;
    const unsigned rgb = palette_rgb(c);
    it.widgets[1]->color(c < 0 ? FL_BACKGROUND_COLOR
                               : fl_rgb_color(static_cast<uchar>(rgb >> 16),
                                              static_cast<uchar>(rgb >> 8),
                                              static_cast<uchar>(rgb)));
    it.widgets[1]->redraw();
  }
  // The callback receives the entry's index; the bound variable is not yet changed.
  if (it.int_cb) it.int_cb(static_cast<Fl_Choice*>(w)->value());
}

}  // namespace

namespace {
// FLTK's menu(items) keeps the pointer and doesn't copy the array, so the array and its label
// texts are stored in top and must last as long as the widget. A further call adds a new array and
// leaves the earlier ones in place. The item with null text at the end closes the array; an empty
// choice doesn't, because its text pointer is not null.
const Fl_Menu_Item* choice_items(TopWin* top, const std::vector<std::string>& choices) {
  top->item_menus.emplace_back();
  menu_storage& m = top->item_menus.back();
  for (const std::string& c : choices) {
    m.labels.push_back(literal_label(c, true));
    Fl_Menu_Item it = {};
    it.text = m.labels.back().c_str();
    m.items.push_back(it);
  }
  m.items.push_back(Fl_Menu_Item{});
  return m.items.data();
}
}  // namespace

// FLTK reads "@" in a label as the start of a symbol and "&" in a menu label as a shortcut mark;
// doubled, they are drawn once as themselves. "a@b" becomes "a@@b", and "R&D" becomes "R&&D" in a
// menu only.
std::string literal_label(const std::string& s, bool in_menu) {
  std::string out;
  for (char c : s) {
    out += c;
    if (c == '@' || (in_menu && c == '&')) out += c;
  }
  return out;
}

// ---------------------------------------------------------------------------
// Items

static item add_item(window_impl* d, item_desc it) {
  // An item's number is its index in d->items, which the other methods check and use directly.
  // Removing or reordering entries would break the numbers callers hold.
  d->items.push_back(std::move(it));
  return static_cast<item>(d->items.size()) - 1;
}

// Fills what all kinds share. The caller must then set the pointer that goes with the kind,
// because refresh_widgets and write_back follow it without a null check.
static item_desc describe(item_desc::kind_t kind, const string& label) {
  item_desc it;
  it.kind = kind;
  it.label = label.std();
  return it;
}

item window::text_item(const string& s) { return add_item(d_.get(), describe(item_desc::text, s)); }

item window::string_item(const string& label, string& s, void (*changed)(const char*)) {
  return string_item(label, s, list<string>(), 10, changed);
}

item window::string_item(const string& label, string& s, const list<string>& choices, int,
                         void (*changed)(const char*)) {
  item_desc it = describe(item_desc::string, label);
  // Only the address is kept, here and for the other kinds of item, so the caller's variable must
  // outlive the window's use of it.
  it.s = &s;
  it.choices = to_vector(choices);
  it.str_cb = changed;
  return add_item(d_.get(), it);
}

// The unbounded forms pass lo > hi: no range.
item window::real_item(const string& label, double& x) { return real_item(label, x, 1, 0); }

item window::real_item(const string& label, double& x, double lo, double hi) {
  item_desc it = describe(item_desc::real, label);
  it.d = &x;
  // lo equal to hi still counts as a range, of one value. The bounds are applied when the text is
  // read back, not while the user types.
  it.ranged = lo <= hi;
  it.dlo = lo;
  it.dhi = hi;
  return add_item(d_.get(), it);
}

item window::int_item(const string& label, int& x) { return int_item(label, x, 1, 0); }

item window::int_item(const string& label, int& x, int lo, int hi) {
  item_desc it = describe(item_desc::integer, label);
  it.i = &x;
  // Also selects the widget: with a range the item becomes a slider, without one a text field for
  // whole numbers.
  it.ranged = lo <= hi;
  it.ilo = lo;
  it.ihi = hi;
  return add_item(d_.get(), it);
}

item window::bool_item(const string& label, bool& b) {
  item_desc it = describe(item_desc::boolean, label);
  it.b = &b;
  return add_item(d_.get(), it);
}

item window::choice_item(const string& label, int& x, const list<string>& choices,
                         void (*changed)(int)) {
  item_desc it = describe(item_desc::choice, label);
  // x is the index of the chosen entry, counted from 0. A value outside the list shows as no
  // choice.
  it.i = &x;
  it.choices = to_vector(choices);
  it.int_cb = changed;
  return add_item(d_.get(), it);
}

item window::choicemult_item(const string& label, int& bits, const list<string>& choices) {
  item_desc it = describe(item_desc::choicemult, label);
  it.i = &bits;
  it.choices = to_vector(choices);
  // Choice c is bit c of an int; stopping at 31 choices uses bits 0 to 30 and leaves the sign bit
  // alone.
  if (it.choices.size() > 31) it.choices.resize(31);
  return add_item(d_.get(), it);
}

item window::color_item(const string& label, color& c) {
  item_desc it = describe(item_desc::colour, label);
  it.c = &c;
  return add_item(d_.get(), it);
}

void window::set_menu(item i, const list<string>& choices) {
  if (i < 0 || i >= static_cast<int>(d_->items.size())) return;
  item_desc& it = d_->items[i];
  it.choices = to_vector(choices);
  // When the item is already shown with a pulldown, the new choices replace the old at once. In
  // other cases they are only stored and take effect when build_panel next makes the widgets.
  if (!it.widgets.empty() && it.kind == item_desc::string && d_->top) {
    if (auto* ic = dynamic_cast<Fl_Input_Choice*>(it.widgets[0]))
      ic->menubutton()->menu(choice_items(static_cast<TopWin*>(d_->top), it.choices));
  }
}

// Goes through all widgets of the item, so a multiple choice's label and check buttons, or a
// colour's menu and swatch, change together.
void window_impl::set_item_active(item_desc& it, bool on) {
  for (Fl_Widget* w : it.widgets) {
    if (on)
      w->activate();
    else
      w->deactivate();
  }
}

void window::enable_item(item i) {
  if (i < 0 || i >= static_cast<int>(d_->items.size())) return;
  // The wish is recorded even while the whole panel is disabled; enable_panel then activates the
  // item.
  d_->items[i].enabled = true;
  if (!d_->disabled) d_->set_item_active(d_->items[i], true);
}

void window::disable_item(item i) {
  if (i < 0 || i >= static_cast<int>(d_->items.size())) return;
  d_->items[i].enabled = false;
  d_->set_item_active(d_->items[i], false);
}

// ---------------------------------------------------------------------------
// Buttons

static int add_button(window_impl* d, const string& label, int value, void (*cb)(int),
                      menu* sub) {
  button_desc b;
  b.label = label.std();
  b.value = value;
  b.cb = cb;
  b.sub = sub;
  d->buttons.push_back(b);
  // A window that already exists must lay out its menu bar again to show the new button. A panel
  // makes its buttons in build_panel, so there is nothing to do here.
  if (d->top && !d->is_panel) d->layout();
  return value;
}

int window::button(const string& label) {
  // Without an explicit value a button gets the number of buttons before it: the first gets 0, the
  // second 1.
  return add_button(d_.get(), label, static_cast<int>(d_->buttons.size()), nullptr, nullptr);
}
int window::button(const string& label, int value) {
  return add_button(d_.get(), label, value, nullptr, nullptr);
}
int window::button(const string& label, void (*cb)(int)) {
  return add_button(d_.get(), label, static_cast<int>(d_->buttons.size()), cb, nullptr);
}
int window::button(const string& label, int value, void (*cb)(int)) {
  return add_button(d_.get(), label, value, cb, nullptr);
}
int window::button(const pixmap& picture, const string& label, void (*cb)(int)) {
  button_desc b;
  b.label = label.std();
  b.value = static_cast<int>(d_->buttons.size());
  b.cb = cb;
  // The picture is copied once and shared by all copies of the descriptor, so the caller's pixmap
  // may go away.
  if (!picture.empty()) b.picture = std::make_shared<const pixmap>(picture);
  d_->buttons.push_back(b);
  if (d_->top && !d_->is_panel) d_->layout();
  return b.value;
}

int window::button(const string& label, menu& m) {
  // Only the menu's address is stored, so m must outlive its use by this window.
  return add_button(d_.get(), label, static_cast<int>(d_->buttons.size()), nullptr, &m);
}

// Compared with the buttons' values, not their positions. build_panel makes the matching button
// one that also reacts to the Return key.
void window::set_default_button(int value) { d_->default_button = value; }
// 0, or a negative number taken as 0, lets build_panel fill the rows by width.
void window::buttons_per_line(int n) { d_->per_line = std::max(0, n); }
void window::make_menu_bar(int) {
  if (!d_->is_panel && d_->top) d_->layout();
}

void window_impl::press_button(int index) {
  if (index < 0 || index >= static_cast<int>(buttons.size())) return;
  // A copy, because the callback below may add buttons or delete the panel, and b.value must not
  // depend on either.
  const button_desc b = buttons[index];
  // Every button but Cancel takes the entered values.
  std::string plain;
  // Drops the shortcut marks, so "&Cancel" is recognised as Cancel too.
  for (char c : b.label)
    if (c != '&') plain += c;
  // Comes before the callback, so that the callback finds the entered values in the bound
  // variables.
  if (plain != "Cancel") write_back();
  if (b.cb) {
    // This shared flag outlives the object. After the callback it tells whether the members may
    // still be touched.
    std::shared_ptr<bool> still = alive;
    b.cb(b.value);  // may close or delete the panel
    // Shows what the callback changed in the variables. A button with a callback leaves the panel
    // open unless the callback itself closes it.
    if (*still) refresh_widgets();
    return;
  }
  // Clearing waiting ends the event loop in open_panel, which then answers result.
  result = b.value;
  waiting = false;
}

// ---------------------------------------------------------------------------
// Building, reading back, refreshing

void window_impl::build_panel() {
  // Text can be measured only with the display open. The first half of this method works out
  // sizes, the second creates the widgets; both must count the same heights, or rows would fall
  // outside the window.
  open_display();
  fl_font(FL_HELVETICA, FL_NORMAL_SIZE);
  int labels = 0, width = 2 * kMargin + 240, height = kMargin;
  // Keeps the wrapped lines of each text item, so the boxes made later are exactly the lines whose
  // height was counted.
  std::vector<std::vector<text_line>> texts(items.size());
  for (size_t k = 0; k < items.size(); ++k) {
    const item_desc& it = items[k];
    if (it.kind == item_desc::text) {
      for (const text_line& l : parse_text(it.label)) {
        // Must come before wrap_line, which measures in the current font. The normal font is set
        // again after the item for the labels that follow.
        fl_font(line_font(l), FL_NORMAL_SIZE);
        for (const text_line& piece : wrap_line(l, wrap_width())) {
          width = std::max(width, text_width(piece.s) + 2 * kLabelInset + 2 * kMargin);
          texts[k].push_back(piece);
        }
      }
      fl_font(FL_HELVETICA, FL_NORMAL_SIZE);
      height += kTextRow * static_cast<int>(texts[k].size());
    } else {
      labels = std::max(labels, text_width(literal_label(it.label, false)) + 8);
      height += kRow;
    }
  }
  // Check buttons of multiple choices take the widest of their labels.
  int field = kField, step = 90;
  for (const item_desc& it : items)
    if (it.kind == item_desc::choicemult)
      for (const std::string& c : it.choices)
        step = std::max(step, text_width(literal_label(c, false)) + 2 * kLabelInset + 32);
  // Widens the input column until the longest row of check buttons fits: four choices at the least
  // step of 90 need 360 pixels instead of 220.
  for (const item_desc& it : items)
    if (it.kind == item_desc::choicemult)
      field = std::max(field, step * static_cast<int>(it.choices.size()));
  // labels stays 0 when there are only text items, and then no room is set aside for an input
  // column.
  if (labels > 0) width = std::max(width, 2 * kMargin + labels + field);

  // Buttons in rows.
  std::vector<int> bw;
  // The default button draws its return glyph (as wide as the button is
  // high) beside the label.
  for (const button_desc& b : buttons)
    bw.push_back(std::max(70, text_width(b.label) + 24 + (b.value == default_button ? 26 : 0)));
  // Even a narrow panel lets a button row run to 360 pixels, and width grows to match. Three
  // buttons 100 wide take 3 * 108 = 324, so they share one row and the panel becomes at least 344
  // wide.
  const int avail = std::max(width - 2 * kMargin, 360);
  std::vector<std::vector<int>> rows;
  int rowWidth = 0;
  for (size_t k = 0; k < buttons.size(); ++k) {
    // With per_line set, a row is full by count alone, however wide it gets; otherwise it is full
    // when the next button would pass avail. A button wider than avail gets a row to itself.
    const bool full = per_line > 0
                          ? !rows.empty() && static_cast<int>(rows.back().size()) >= per_line
                          : !rows.empty() && rowWidth + bw[k] + 8 > avail;
    if (rows.empty() || full) {
      rows.emplace_back();
      rowWidth = 0;
    }
    rows.back().push_back(static_cast<int>(k));
    rowWidth += bw[k] + 8;
    width = std::max(width, rowWidth + 2 * kMargin);
  }
  height += rows.empty() ? 0 : 8 + kRow * static_cast<int>(rows.size());
  height += kMargin;

  // A window left from before is replaced. Fl::delete_widget puts off the deletion until the event
  // loop can do it, in case one of its callbacks is still running.
  if (top) {
    top->hide();
    Fl::delete_widget(top);
  }
  top = new TopWin(width, height, label.c_str(), this);
  // Runs for Escape and the window manager's close. It replaces FLTK's default of hiding the
  // window and ends the wait with -1, without write_back.
  top->callback([](Fl_Widget* w, void*) {
    window_impl* d = static_cast<TopWin*>(w)->d;
    if (d && d->waiting) {
      d->result = -1;
      d->waiting = false;
    }
  });
  auto* t = static_cast<TopWin*>(top);
  int y = kMargin;
  // fx is the left edge of the input column. Labels are drawn to the left of it, in the strip that
  // labels measured.
  const int fx = kMargin + labels, fw = width - kMargin - fx;
  for (size_t k = 0; k < items.size(); ++k) {
    item_desc& it = items[k];
    it.widgets.clear();
    // Callbacks get the item's index and look the item up in d->items again, so they don't hold a
    // pointer into the container.
    void* idx = reinterpret_cast<void*>(static_cast<intptr_t>(k));
    const std::string lab = literal_label(it.label, false);
    switch (it.kind) {
      case item_desc::text:
        for (const text_line& l : texts[k]) {
          auto* b = new Fl_Box(kMargin, y, width - 2 * kMargin, kTextRow);
          // copy_label is needed because literal_label returns a temporary string; label() would
          // keep a pointer to freed text.
          b->copy_label(literal_label(l.s, false).c_str());
          b->labelfont(line_font(l));
          b->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
          it.widgets.push_back(b);
          y += kTextRow;
        }
        // Skips the y += kRow below the switch, since y has already moved on by one kTextRow for
        // each line.
        continue;
      case item_desc::string:
        // A plain text field can't offer choices, and string_changed_cb needs an Fl_Input_Choice.
        // refresh_widgets and write_back find out by dynamic_cast which of the two was made.
        if (!it.choices.empty() || it.str_cb) {
          auto* w = new Fl_Input_Choice(fx, y + 2, fw, 25);
          w->copy_label(lab.c_str());
          w->menubutton()->menu(choice_items(t, it.choices));
          w->callback(string_changed_cb, idx);
          it.widgets.push_back(w);
        } else {
          auto* w = new Fl_Input(fx, y + 2, fw, 25);
          w->copy_label(lab.c_str());
          it.widgets.push_back(w);
        }
        break;
      case item_desc::real: {
        auto* w = new Fl_Float_Input(fx, y + 2, fw, 25);
        w->copy_label(lab.c_str());
        it.widgets.push_back(w);
        break;
      }
      case item_desc::integer:
        if (it.ranged) {
          auto* w = new Fl_Value_Slider(fx, y + 2, fw, 25);
          w->type(FL_HOR_NICE_SLIDER);
          w->bounds(it.ilo, it.ihi);
          w->step(1);
          w->copy_label(lab.c_str());
          // A slider's label is below it by default, where the next row is; this puts it in the
          // label column.
          w->align(FL_ALIGN_LEFT);
          it.widgets.push_back(w);
        } else {
          auto* w = new Fl_Int_Input(fx, y + 2, fw, 25);
          w->copy_label(lab.c_str());
          it.widgets.push_back(w);
        }
        break;
      case item_desc::boolean: {
        auto* w = new Fl_Check_Button(fx, y + 2, 25, 25);
        w->copy_label(lab.c_str());
        w->align(FL_ALIGN_LEFT);
        it.widgets.push_back(w);
        break;
      }
      case item_desc::choice: {
        auto* w = new Fl_Choice(fx, y + 2, fw, 25);
        w->copy_label(lab.c_str());
        w->menu(choice_items(t, it.choices));
        w->callback(choice_changed_cb, idx);
        it.widgets.push_back(w);
        break;
      }
      case item_desc::choicemult: {
        // The label box is widgets[0], so the check button of choice c is widgets[c + 1].
        // refresh_widgets and write_back rely on this order.
        auto* b = new Fl_Box(kMargin, y, labels, 28);
        b->copy_label(lab.c_str());
        b->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
        it.widgets.push_back(b);
        for (size_t c = 0; c < it.choices.size(); ++c) {
          auto* w = new Fl_Check_Button(fx + step * static_cast<int>(c), y + 2, step - 2, 25);
          w->copy_label(literal_label(it.choices[c], false).c_str());
          it.widgets.push_back(w);
        }
        break;
      }
      case item_desc::colour: {
        std::vector<std::string> names(kColourNames, kColourNames + palette_size + 1);
        // The menu gives up 32 pixels at the right: 26 for the swatch and 6 for the gap.
        auto* w = new Fl_Choice(fx, y + 2, fw - 32, 25);
        w->copy_label(lab.c_str());
        w->menu(choice_items(t, names));
        w->callback(choice_changed_cb, idx);
        auto* swatch = new Fl_Box(fx + fw - 26, y + 2, 26, 25);
        swatch->box(FL_DOWN_BOX);
        it.widgets.push_back(w);
        it.widgets.push_back(swatch);
        break;
      }
    }
    y += kRow;
  }
  // These pointers belong to the window replaced above.
  button_widgets.clear();
  y += rows.empty() ? 0 : 8;
  for (const std::vector<int>& row : rows) {
    int x = kMargin;
    for (int k : row) {
      Fl_Button* b = buttons[k].value == default_button
                         ? new Fl_Return_Button(x, y, bw[k], 26)
                         : new Fl_Button(x, y, bw[k], 26);
      b->copy_label(buttons[k].label.c_str());
      b->callback(panel_button_cb, reinterpret_cast<void*>(static_cast<intptr_t>(k)));
      // Rows hold the buttons in their original order, so button_widgets[k] is the widget of
      // buttons[k].
      button_widgets.push_back(b);
      x += bw[k] + 8;
    }
    y += kRow;
  }
  // Closes the group that the window's constructor opened; widgets created after this don't become
  // its children.
  top->end();
  refresh_widgets();
  // Items disabled before the panel opened, singly or with the whole panel, start out grey.
  for (item_desc& it : items)
    if (!it.enabled || disabled) set_item_active(it, false);
  if (disabled)
    for (Fl_Widget* b : button_widgets) b->deactivate();
}

void window_impl::refresh_widgets() {
  for (item_desc& it : items) {
    // Items have no widgets while the panel is closed, which makes a call then do nothing.
    if (it.widgets.empty()) continue;
    Fl_Widget* w = it.widgets[0];
    switch (it.kind) {
      case item_desc::text: break;
      case item_desc::string:
        if (auto* ic = dynamic_cast<Fl_Input_Choice*>(w))
          ic->value(it.s->cstring());
        else
          static_cast<Fl_Input*>(w)->value(it.s->cstring());
        break;
      case item_desc::real: static_cast<Fl_Input*>(w)->value(format_real(*it.d).c_str()); break;
      case item_desc::integer:
        // Only the shown position is clipped to the range; the variable itself changes at
        // write_back.
        if (it.ranged)
          static_cast<Fl_Value_Slider*>(w)->value(std::clamp(*it.i, it.ilo, it.ihi));
        else
          static_cast<Fl_Input*>(w)->value(std::to_string(*it.i).c_str());
        break;
      case item_desc::boolean: static_cast<Fl_Check_Button*>(w)->value(*it.b ? 1 : 0); break;
      case item_desc::choice:
        // -1 makes the widget show no entry.
        static_cast<Fl_Choice*>(w)->value(
            *it.i >= 0 && *it.i < static_cast<int>(it.choices.size()) ? *it.i : -1);
        break;
      case item_desc::choicemult:
        // Bit c ticks choice c: the value 5 is binary 101 and ticks choices 0 and 2.
        for (size_t c = 0; c + 1 < it.widgets.size(); ++c)
          static_cast<Fl_Check_Button*>(it.widgets[c + 1])->value((*it.i >> c) & 1);
        break;
      case item_desc::colour: {
        auto* ch = static_cast<Fl_Choice*>(w);
        const int c = *it.c;
        // Colours -1 to palette_size - 1 become entries 0 to palette_size. Other numbers show the
        // first entry.
        ch->value(c >= -1 && c < palette_size ? c + 1 : 0);
        const unsigned rgb = palette_rgb(c);
        it.widgets[1]->color(c < 0 || c >= palette_size ? FL_BACKGROUND_COLOR
                                       : fl_rgb_color(static_cast<uchar>(rgb >> 16),
                                                      static_cast<uchar>(rgb >> 8),
                                                      static_cast<uchar>(rgb)));
        break;
      }
    }
  }
}

void window_impl::write_back() {
  for (item_desc& it : items) {
    if (it.widgets.empty()) continue;
    Fl_Widget* w = it.widgets[0];
    switch (it.kind) {
      case item_desc::text: break;
      case item_desc::string:
        if (auto* ic = dynamic_cast<Fl_Input_Choice*>(w))
          *it.s = string(ic->value() ? ic->value() : "");
        else
          *it.s = string(static_cast<Fl_Input*>(w)->value());
        break;
      case item_desc::real: {
        double v;
        // Text that is not a number leaves the variable as it was, and the user is not told. A
        // number outside the range is moved to the nearer bound.
        if (parse_real(static_cast<Fl_Input*>(w)->value(), v))
          *it.d = it.ranged ? std::clamp(v, it.dlo, it.dhi) : v;
        break;
      }
      case item_desc::integer:
        if (it.ranged) {
          // The slider works in double, so its value is rounded to the nearest whole number.
          const double v = static_cast<Fl_Value_Slider*>(w)->value();
          *it.i = std::clamp(static_cast<int>(std::lround(v)),
                             it.ilo, it.ihi);
        } else {
          int v;
          if (parse_int(static_cast<Fl_Input*>(w)->value(), v)) *it.i = v;
        }
        break;
      case item_desc::boolean: *it.b = static_cast<Fl_Check_Button*>(w)->value() != 0; break;
      case item_desc::choice: {
        const int v = static_cast<Fl_Choice*>(w)->value();
        // No entry is selected when the variable was outside the list and the user chose nothing;
        // it then keeps its value.
        if (v >= 0) *it.i = v;
        break;
      }
      case item_desc::choicemult: {
        // Built afresh rather than merged, so bits beyond the number of choices end up 0. Ticks on
        // choices 0 and 2 give 1 | 4 = 5.
        int bits = 0;
        for (size_t c = 0; c + 1 < it.widgets.size(); ++c)
          if (static_cast<Fl_Check_Button*>(it.widgets[c + 1])->value()) bits |= 1 << c;
        *it.i = bits;
        break;
      }
      case item_desc::colour: {
        const int v = static_cast<Fl_Choice*>(w)->value();
        if (v >= 0) *it.c = v - 1;
        break;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Opening, disabling, message boxes

static int open_panel(window& self, window_impl* d, window* parent, int x, int y) {
  // An ordinary window is only shown; the call returns at once with -1.
  if (!d->is_panel) {
    self.display(x, y);
    return -1;
  }
  // Rebuilding now would destroy the window that the outer call is still waiting on.
  if (d->waiting) return -1;  // already open further up the stack
  d->build_panel();
  Fl_Window* t = d->top;
  int px, py;
  if (parent && parent->is_open()) {
    // Centres the panel on its parent: a parent at 100 and 800 wide with a panel 300 wide gives
    // 100 + 250 = 350.
    px = parent->xpos() + (parent->frame_width() - t->w()) / 2;
    py = parent->ypos() + (parent->frame_height() - t->h()) / 2;
  } else {
    px = place(x, t->w(), Fl::w());
    py = place(y, t->h(), Fl::h());
  }
  // Keeps the panel on the screen. The inner max stops the upper bound from going below 0, which
  // std::clamp doesn't allow, so a panel larger than the screen starts at 0.
  px = std::clamp(px, 0, std::max(0, Fl::w() - t->w()));
  py = std::clamp(py, 0, std::max(0, Fl::h() - t->h()));
  t->position(px, py);
  // FLTK takes account of this only if it is set before show().
  t->set_modal();
  // A local share of the flag, because a button's callback may delete the panel, and d with it,
  // during the loop below.
  std::shared_ptr<bool> alive = d->alive;
  d->result = -1;
  d->waiting = true;
  t->show();
  wait_viewable(t);
  // The keyboard goes to the first item that is not text and is active, so the user can type at
  // once.
  for (item_desc& it : d->items)
    if (it.kind != item_desc::text && !it.widgets.empty() && it.widgets[0]->active()) {
      it.widgets[0]->take_focus();
      break;
    }
  while (*alive && d->waiting && d->top && d->top->shown()) Fl::wait();
  // d is gone in this case, so nothing of it may be touched any more.
  if (!*alive) return -1;
  // waiting still set means that the window vanished without a button or close callback ending the
  // wait; that counts as -1.
  const int r = d->waiting ? -1 : d->result;
  d->waiting = false;
  // The widgets go with the window, so the pointers to them are dropped first. Later calls of
  // refresh_widgets or enable_item then find none.
  for (item_desc& it : d->items) it.widgets.clear();
  d->button_widgets.clear();
  if (d->top) {
    // The window may live a little longer, as its deletion is put off; with d null its callbacks
    // do nothing.
    static_cast<TopWin*>(d->top)->d = nullptr;
    d->top->hide();
    Fl::delete_widget(d->top);
    d->top = nullptr;
  }
  return r;
}

int window::open(int x, int y) { return open_panel(*this, d_.get(), nullptr, x, y); }
int window::open(window& parent) { return open_panel(*this, d_.get(), &parent, center, center); }

// Top-level entries of a flattened menu-bar array (submenus skipped).
static void for_each_bar_entry(std::vector<Fl_Menu_Item>& items, void (*f)(Fl_Menu_Item&)) {
  // A submenu's entries follow it in the same array up to an item with null text, so depth counts
  // the open submenus. In File, Open, Quit, null, Help, null the function is called for File and
  // Help only.
  size_t i = 0;
  while (i < items.size() && items[i].text) {
    f(items[i]);
    if (items[i].flags & FL_SUBMENU) {
      int depth = 1;
      ++i;
      while (i < items.size() && depth > 0) {
        if (!items[i].text)
          --depth;
        else if (items[i].flags & FL_SUBMENU)
          ++depth;
        ++i;
      }
    } else {
      ++i;
    }
  }
}

void window::disable_panel(bool redraw) {
  d_->disabled = true;
  if (d_->bar && d_->top) {
    for_each_bar_entry(static_cast<TopWin*>(d_->top)->bar_menu.items, [](Fl_Menu_Item& m) {
      m.flags |= FL_MENU_INACTIVE;
      m.labelcolor_ = fl_inactive(FL_FOREGROUND_COLOR);
    });
    d_->bar->deactivate();  // ignores presses; the flags above grey the labels
    if (redraw) d_->bar->redraw();
  }
  // it.enabled is left alone here, so enable_panel can tell which items the program had disabled
  // singly.
  for (item_desc& it : d_->items) d_->set_item_active(it, false);
  for (Fl_Widget* b : d_->button_widgets) b->deactivate();
  // Draws the grey state at once, without waiting for the event loop to run again. fl_display is
  // null until the display is open.
  if (redraw && fl_display) Fl::flush();
}

void window::enable_panel() {
  d_->disabled = false;
  if (d_->bar && d_->top) {
    for_each_bar_entry(static_cast<TopWin*>(d_->top)->bar_menu.items, [](Fl_Menu_Item& m) {
      m.flags &= ~FL_MENU_INACTIVE;
      m.labelcolor_ = FL_FOREGROUND_COLOR;
    });
    d_->bar->activate();
    d_->bar->redraw();
  }
  // Items disabled singly stay disabled.
  for (item_desc& it : d_->items)
    if (it.enabled) d_->set_item_active(it, true);
  for (Fl_Widget* b : d_->button_widgets) b->activate();
}

bool window::panel_disabled() const { return d_->disabled; }

static int message_box(window* parent, const string& text, bool question) {
  panel p("Kolvarinthe");
  // As an item's text, the message may hold line ends and font commands, and long lines are
  // wrapped.
  p.text_item(text);
  if (question) {
    // Neither button has a callback, so pressing one ends the wait and its value is the answer.
    p.button("Yes", 0);
    p.button("No", 1);
  } else {
    p.button("Ok", 0);
  }
  p.set_default_button(0);
  return parent && parent->is_open() ? p.open(*parent) : p.open();
}

void window::acknowledge(const string& text) { message_box(this, text, false); }
// Closing the box or pressing Escape answers -1, so everything but Yes counts as a refusal.
bool window::confirm(const string& text) { return message_box(this, text, true) == 0; }
void acknowledge(const string& text) { message_box(nullptr, text, false); }
bool confirm(const string& text) { return message_box(nullptr, text, true) == 0; }

}  // namespace leda

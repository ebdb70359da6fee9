// Menus: entries kept in a deque (stable addresses) and flattened into
// FLTK's menu arrays when a menu bar is laid out or a popup opens. Labels
// are stored by pointer in those arrays and never passed through add(), so
// "/", "&" and "_" stay plain characters.
#include "platform/leda/gui/menu.h"

#include <FL/fl_draw.H>

#include <algorithm>

#include "platform/leda/gui/window_impl.h"

namespace leda {

namespace {
constexpr int kMaxDepth = 16;  // a menu nested in itself stops here
int g_depth = 0;
}  // namespace

int menu::button(const string& label, int value, void (*cb)(int)) {
  entry e;
  e.label = label;
  e.value = value;
  e.cb = cb;
  entries_.push_back(e);
  return static_cast<int>(entries_.size()) - 1;
}

int menu::button(const string& label, void (*cb)(int)) {
  return button(label, static_cast<int>(entries_.size()), cb);
}

int menu::button(const string& label, menu& sub) {
  entry e;
  e.label = label;
  e.value = static_cast<int>(entries_.size());
  e.sub = &sub;
  entries_.push_back(e);
  return static_cast<int>(entries_.size()) - 1;
}

void menu::separator() {
  if (!entries_.empty()) entries_.back().separator_after = true;
}

void menu::clear() { entries_.clear(); }

void menu_storage::run(Fl_Widget*, void* a) {
  const action act = *static_cast<action*>(a);
  if (act.cb) {
    act.cb(act.value);
  } else if (act.owner) {
    queued_event e;
    e.w = act.owner->self;
    e.kind = panel_press_event;
    e.val = act.value;
    push_event(e);
  }
}

void menu_storage::add_entry(const string& label, menu* sub, void (*cb)(int), int value,
                             bool separator, window_impl* owner, std::vector<Fl_Menu_Item>& out) {
  labels.push_back(literal_label(label.std(), true));
  Fl_Menu_Item it = {};
  it.text = labels.back().c_str();
  if (separator) it.flags |= FL_MENU_DIVIDER;
  if (sub) {
    it.flags |= FL_SUBMENU;
    out.push_back(it);
    add_entries(*sub, owner, out);
    out.push_back(Fl_Menu_Item{});
  } else {
    actions.push_back(action{cb, value, owner});
    it.callback_ = run;
    it.user_data_ = &actions.back();
    out.push_back(it);
  }
}

void menu_storage::add_entries(const menu& m, window_impl* owner,
                               std::vector<Fl_Menu_Item>& out) {
  if (g_depth >= kMaxDepth) return;
  ++g_depth;
  for (const menu::entry& e : m.entries())
    add_entry(e.label, e.sub, e.cb, e.value, e.separator_after, owner, out);
  --g_depth;
}

void menu_storage::build(const menu& m, window_impl* owner) {
  labels.clear();
  actions.clear();
  items.clear();
  add_entries(m, owner, items);
  items.push_back(Fl_Menu_Item{});
}

void menu_storage::build_bar(const std::vector<button_desc>& buttons, window_impl* owner) {
  labels.clear();
  actions.clear();
  items.clear();
  pictures.clear();
  multis.clear();
  for (const button_desc& b : buttons) {
    add_entry(string(b.label), b.sub, b.cb, b.value, false, owner, items);
    if (!b.picture) continue;
    // The picture, then the label, as one composite label of the entry.
    pictures.push_back(rgba_image(*b.picture));
    Fl_Menu_Item registrar = {};
    pictures.back()->label(&registrar);  // installs FLTK's image label type
    Fl_Multi_Label ml = {};
    ml.labela = reinterpret_cast<const char*>(pictures.back().get());
    ml.typea = _FL_IMAGE_LABEL;
    ml.labelb = labels.back().c_str();
    ml.typeb = FL_NORMAL_LABEL;
    multis.push_back(ml);
    // Find the entry just added (a submenu adds more after it).
    for (size_t i = items.size(); i-- > 0;)
      if (items[i].text == labels.back().c_str()) {
        multis.back().label(&items[i]);
        break;
      }
  }
  items.push_back(Fl_Menu_Item{});
}

// FLTK opens a submenu at the right of the menu it comes from and, where
// the screen ends, pushes it back left over that menu, covering the item
// that opened it (and a third level over both). Run as a check inside the
// menu's event loop, this moves each menu window that covers an older one
// beside the menu just before it: to its right or else its left where that
// fits the screen and leaves the older menus free; else to its left (over
// an older menu, but never over its own), its right, or the screen's edge.
// Fl::first_window lists the newest first; the vertical place FLTK chose
// (the opening item's row) stays.
void place_submenus(void*) {
  std::vector<Fl_Window*> menus;
  for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w))
    if (w->shown() && w->menu_window()) menus.insert(menus.begin(), w);
  const int screen = Fl::w();
  for (size_t j = 1; j < menus.size(); ++j) {
    Fl_Window* b = menus[j];
    // Whether b placed at x covers any older menu.
    auto covers = [&](int x) {
      for (size_t i = 0; i < j; ++i) {
        const Fl_Window* a = menus[i];
        if (x < a->x() + a->w() && a->x() < x + b->w() && b->y() < a->y() + a->h() &&
            a->y() < b->y() + b->h())
          return true;
      }
      return false;
    };
    if (!covers(b->x())) continue;
    const Fl_Window* p = menus[j - 1];
    const int right = p->x() + p->w(), left = p->x() - b->w();
    const bool right_fits = right + b->w() <= screen, left_fits = left >= 0;
    int x;
    if (right_fits && !covers(right))
      x = right;
    else if (left_fits && !covers(left))
      x = left;
    else if (left_fits)  // over an older menu, but beside its own
      x = left;
    else if (right_fits)
      x = right;
    else
      x = screen - b->w();
    if (x != b->x()) b->position(std::max(0, x), b->y());
  }
}

int menu::open(window& w, int px, int py) {
  window_impl* d = w.impl();
  if (!w.is_open() || d->anchor == nullptr || entries_.empty()) return -1;
  flush_all_windows();
  menu_storage storage;
  storage.build(*this, d);
  const Fl_Menu_Item* chosen =
      storage.items[0].popup(std::max(0, px), std::max(0, py), nullptr, nullptr, d->anchor);
  if (chosen == nullptr || chosen->callback_ == nullptr) return -1;
  const action act = *static_cast<action*>(chosen->user_data_);
  menu_storage::run(nullptr, const_cast<action*>(&act));  // may delete the window
  return act.value;
}

// The popup's size as FLTK lays out a menu window: the widest entry (plus
// room for a submenu arrow), item height with 4 pixels of leading, and the
// up box's border.
static void popup_size(const menu& m, int& w, int& h) {
  open_display();
  menu_storage storage;
  storage.build(m, nullptr);
  const int bw = Fl::box_dx(FL_UP_BOX);
  int widest = 0, item_h = 0, n = 0;
  for (const Fl_Menu_Item* it = storage.items.data(); it && it->text; it = it->next(), ++n) {
    int hh = 0;
    int w1 = it->measure(&hh, nullptr);
    if (it->flags & FL_SUBMENU) w1 += FL_NORMAL_SIZE;
    widest = std::max(widest, w1);
    item_h = std::max(item_h, hh + 4);
  }
  w = widest + 2 * bw + 7;
  h = (n ? item_h * n - 4 : 0) + 2 * bw + 3;
}

int menu::width() const {
  int w, h;
  popup_size(*this, w, h);
  return w;
}

int menu::height() const {
  int w, h;
  popup_size(*this, w, h);
  return h;
}

}  // namespace leda

/*
 * Looks into the toolkit's windows and drives them for tests: it reads geometry and texts from the
 * FLTK widgets behind a window, fills in panel items and runs the event loop. Screen positions
 * come from screen_origin(), which asks the X server and fails until the window is viewable, so a
 * caller may have to wait with wait_until() before aiming input. The item functions look up the
 * widgets through the window's window_impl and answer an index out of range with false or an empty
 * result.
 */
#include "platform/leda/gui/gui_test.h"

#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_File_Input.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Input_Choice.H>
#include <FL/Fl_Value_Slider.H>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cmath>
#include <algorithm>
#include <cstdlib>

#include "platform/leda/gui/window_impl.h"

namespace leda::test {

unsigned long frame_xid(const window& w) { return top_xid(w.impl()); }
unsigned long canvas_xid(const window& w) { return leda::canvas_xid(w.impl()); }

// The window's top-left corner on the screen as the X server has placed it,
// once the window is viewable. FLTK's own x() and y() can lag behind: it
// moves a bordered window off the top screen edge when mapping it and
// learns the final place only from a later event, so input aimed by them
// can miss under load.
static bool screen_origin(Fl_Window* w, int& x, int& y) {
  if (!w || !w->shown()) return false;
  XWindowAttributes a;
  // A mapped window inside an unmapped parent is not IsViewable either, so input could not reach
  // it yet.
  if (!XGetWindowAttributes(fl_display, fl_xid(w), &a) || a.map_state != IsViewable) return false;
  Window child;
  return XTranslateCoordinates(fl_display, fl_xid(w), a.root, 0, 0, &x, &y, &child);
}

// A popup menu grabs the events without being modal, so the grabbing window is taken when no modal
// one is shown.
static Fl_Window* modal_window() {
  Fl_Window* m = Fl::modal();
  if (!m || !m->shown()) m = Fl::grab();
  return m && m->shown() ? m : nullptr;
}

unsigned long modal_xid() {
  Fl_Window* m = modal_window();
  return m ? fl_xid(m) : 0;
}

bool modal_open() {
  int x, y;
  return screen_origin(modal_window(), x, y);
}

// Sends the message a window manager sends for its close button. The window is not closed here;
// that is left to the program's own handling of the message.
void send_close(unsigned long xid) {
  XEvent ev = {};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = xid;
  ev.xclient.message_type = XInternAtom(fl_display, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(XInternAtom(fl_display, "WM_DELETE_WINDOW", False));
  ev.xclient.data.l[1] = CurrentTime;
  XSendEvent(fl_display, xid, False, NoEventMask, &ev);
  // Xlib buffers requests; the flush gets the event on its way without waiting for a later call.
  XFlush(fl_display);
}

bool wait_until(bool (*pred)(void*), void* arg, double timeout) {
  using clock = std::chrono::steady_clock;
  // The steady clock does not jump when the system time is changed.
  const auto until = clock::now() + std::chrono::duration<double>(timeout);
  while (!pred(arg) && clock::now() < until) {
    flush_all_windows();
    // The short wait has the condition and the deadline looked at again even when no event
    // arrives.
    Fl::wait(0.02);
  }
  // Asked once more, so a condition met in the last turn counts though the time is up. The
  // predicate must therefore bear being called again after it was true.
  return pred(arg);
}

void pump() {
  flush_all_windows();
  // Waits until the server has handled the requests so far, so that the events they cause can be
  // taken by Fl::check(). The second round does the same for what the handlers asked for.
  XSync(fl_display, False);
  Fl::check();
  flush_all_windows();
  XSync(fl_display, False);
}

void wait(double seconds) {
  flush_all_windows();
  // Returns early when something happens, so the time is an upper limit and not a fixed pause.
  Fl::wait(seconds);
  flush_all_windows();
}

bool modal_geometry(int& x, int& y, int& w, int& h) {
  Fl_Window* m = modal_window();
  if (!screen_origin(m, x, y)) return false;
  w = m->w();
  h = m->h();
  return true;
}

bool window_right_of(int min_x, int& x, int& y, int& w, int& h) {
  for (Fl_Window* m = Fl::first_window(); m; m = Fl::next_window(m)) {
    // Windows passed over write x and y too, so the outputs mean something only when the result is
    // true.
    if (!screen_origin(m, x, y) || x < min_x) continue;
    w = m->w();
    h = m->h();
    return true;
  }
  return false;
}

std::vector<rect> menu_windows() {
  std::vector<rect> out;
  for (Fl_Window* m = Fl::first_window(); m; m = Fl::next_window(m)) {
    rect r;
    if (!m->menu_window() || !screen_origin(m, r.x, r.y)) continue;
    r.w = m->w();
    r.h = m->h();
    // Inserting at the front gives the reverse of FLTK's window order.
    out.insert(out.begin(), r);
  }
  return out;
}

bool bar_entry_center(const window& win, int index, int& x, int& y) {
  const window_impl* d = win.impl();
  int tx, ty;
  if (!d->bar || !screen_origin(d->top, tx, ty)) return false;
  const Fl_Menu_Item* m = d->bar->menu();
  // Walks the entries as the bar lays them out, from 6 pixels inside it, each as wide as its
  // measured label plus 16. With labels of 30 and 40, entry 1 starts at 6 + 46 = 52 and has its
  // centre at 52 + 28 = 80.
  int X = d->bar->x() + 6;
  for (int i = 0; m && m->text; ++i) {
    const int W = m->measure(nullptr, d->bar) + 16;
    if (i == index) {
      x = tx + X + W / 2;
      y = ty + d->bar->y() + d->bar->h() / 2;
      return true;
    }
    X += W;
    // next() steps over the contents of a submenu, so the index counts the bar's own entries.
    m = m->next();
  }
  return false;
}

// The call comes from inside the event loop, so it needs a loop that is running, and it comes
// once.
void after(double seconds, void (*f)(void*), void* arg) { Fl::add_timeout(seconds, f, arg); }

void cancel_after(void (*f)(void*), void* arg) { Fl::remove_timeout(f, arg); }

// Ends one level of waiting per call, the innermost first: a popup menu, then a modal window, then
// the open windows. The text returned tells which it was.
std::string unblock() {
  if (Fl_Window* g = Fl::grab(); g && g->shown()) {
    // A popup menu ends on Escape; it reads the key from the event state.
    Fl::e_keysym = FL_Escape;
    g->handle(FL_KEYBOARD);
    return "sent Escape to the popup menu";
  }
  if (Fl_Window* m = Fl::modal(); m && m->shown()) {
    m->hide();  // a panel's or chooser's loop ends when its window is hidden
    return "closed the modal window";
  }
  // Loops reading a window's events end when the window is no longer open.
  int n = 0;
  // The windows are hidden and not deleted, so their owners' objects remain valid.
  for (window_impl* d : live_windows())
    if (d->top && d->top->shown()) {
      d->top->hide();
      ++n;
    }
  return "closed " + std::to_string(n) + " windows";
}

template <class W>
static W* find_in(Fl_Group* g) {
  // A child is tested before its own children, and the first match in child order wins.
  for (int i = 0; i < g->children(); ++i) {
    Fl_Widget* c = g->child(i);
    if (auto* w = dynamic_cast<W*>(c)) return w;
    if (Fl_Group* sub = c->as_group())
      if (W* w = find_in<W>(sub)) return w;
  }
  return nullptr;
}

bool chooser_name(std::string& text, bool& ok_active) {
  Fl_Window* m = modal_window();
  auto* input = m ? find_in<Fl_File_Input>(m) : nullptr;
  auto* ok = m ? find_in<Fl_Return_Button>(m) : nullptr;
  // A modal window lacking either widget is not taken for a chooser, and the outputs stay
  // unchanged.
  if (!input || !ok) return false;
  text = input->value() ? input->value() : "";
  ok_active = ok->active() != 0;
  return true;
}

bool chooser_ok_center(int& x, int& y) {
  Fl_Window* m = modal_window();
  auto* ok = m ? find_in<Fl_Return_Button>(m) : nullptr;
  if (!ok || !screen_origin(m, x, y)) return false;
  // FLTK counts a widget's position from its window and not from its group, so one addition is
  // enough for a nested button.
  x += ok->x() + ok->w() / 2;
  y += ok->y() + ok->h() / 2;
  return true;
}

window* modal_panel() {
  // Several panels may be waiting when one opened another; the comparison with Fl::modal() picks
  // the one that takes input now.
  for (window_impl* d : live_windows())
    if (d->is_panel && d->waiting && d->top && d->top == Fl::modal()) return d->self;
  return nullptr;
}

bool panel_geometry(const window& p, int& x, int& y, int& w, int& h) {
  const window_impl* d = p.impl();
  if (!screen_origin(d->top, x, y)) return false;
  w = d->top->w();
  h = d->top->h();
  return true;
}

bool button_center(const window& p, int index, int& x, int& y) {
  const window_impl* d = p.impl();
  if (index < 0 || index >= static_cast<int>(d->button_widgets.size()) ||
      !screen_origin(d->top, x, y))
    return false;
  const Fl_Widget* b = d->button_widgets[index];
  x += b->x() + b->w() / 2;
  y += b->y() + b->h() / 2;
  return true;
}

// The form of the value depends on the item: plain text for inputs, "1" for a ticked box, the
// entry's text for a choice, a row of 0 and 1 for a multiple choice and a number for a colour.
bool set_item(window& p, item it, const std::string& value) {
  window_impl* d = p.impl();
  if (it < 0 || it >= static_cast<int>(d->items.size())) return false;
  item_desc& i = d->items[it];
  if (i.widgets.empty()) return false;
  Fl_Widget* w = i.widgets[0];
  switch (i.kind) {
    case item_desc::text: return false;
    case item_desc::string:
      if (auto* ic = dynamic_cast<Fl_Input_Choice*>(w)) {
        ic->value(value.c_str());
        // Setting a value from code does not run the callback in FLTK, so it is called here to
        // have the effect of a user's pick.
        ic->do_callback();
      } else {
        static_cast<Fl_Input*>(w)->value(value.c_str());
      }
      return true;
    case item_desc::real: static_cast<Fl_Input*>(w)->value(value.c_str()); return true;
    case item_desc::integer:
      // A ranged integer is a slider and an unranged one a text input. The casts are unchecked, so
      // this test must agree with the widgets the panel makes.
      if (i.ranged)
        static_cast<Fl_Value_Slider*>(w)->value(std::atof(value.c_str()));
      else
        static_cast<Fl_Input*>(w)->value(value.c_str());
      return true;
    case item_desc::boolean: static_cast<Fl_Check_Button*>(w)->value(value == "1"); return true;
    case item_desc::choice: {
      auto* c = static_cast<Fl_Choice*>(w);
      // An unknown text returns false and leaves the selection alone.
      for (size_t k = 0; k < i.choices.size(); ++k)
        if (i.choices[k] == value) {
          c->value(static_cast<int>(k));
          c->do_callback();
          return true;
        }
      return false;
    }
    case item_desc::choicemult:
      // The check buttons start at widget 1. "101" ticks the first and third and clears the
      // second; a shorter string leaves the remaining buttons as they are.
      for (size_t k = 0; k + 1 < i.widgets.size() && k < value.size(); ++k)
        static_cast<Fl_Check_Button*>(i.widgets[k + 1])->value(value[k] == '1');
      return true;
    case item_desc::colour: {
      auto* c = static_cast<Fl_Choice*>(w);
      // The entries are shifted by one so that -1 has a place: "-1" selects entry 0 and "3" entry
      // 4.
      c->value(std::atoi(value.c_str()) + 1);
      c->do_callback();
      return true;
    }
  }
  return false;
}

std::vector<std::string> text_lines(const window& p, item it) {
  std::vector<std::string> out;
  const window_impl* d = p.impl();
  if (it < 0 || it >= static_cast<int>(d->items.size())) return out;
  for (const Fl_Widget* w : d->items[it].widgets) {
    // Each line is marked with its font, so a test can check the style together with the words.
    const Fl_Font f = w->labelfont();
    const char* font = f == FL_COURIER || f == FL_COURIER_BOLD ? "tt:"
                       : f == FL_HELVETICA_BOLD                ? "bf:"
                                                               : "rm:";
    out.push_back(std::string(font) + (w->label() ? w->label() : ""));
  }
  return out;
}

std::vector<text_room> text_rooms(const window& p, item it) {
  std::vector<text_room> out;
  const window_impl* d = p.impl();
  if (it < 0 || it >= static_cast<int>(d->items.size()) || !d->top) return out;
  for (const Fl_Widget* w : d->items[it].widgets) {
    text_room r;
    r.text = w->label() ? w->label() : "";
    // fl_width() measures in the current font, so the label's own must be set first.
    fl_font(w->labelfont(), w->labelsize());
    // Rounded up, so a text of 41.2 pixels counts as 42 and does not seem to fit into 41.
    r.text_width = static_cast<int>(std::ceil(fl_width(r.text.c_str())));
    // A label aligned inside its box is inset by 3 pixels on either side.
    r.left = std::max(0, w->x() + Fl::box_dx(w->box()) + 3);
    // Cut off at the window's edge, since text beyond it is not seen. A box without border at x 10
    // and 100 wide gives 13 to 107, room for 94 pixels.
    r.right = std::min(d->top->w(), w->x() + w->w() - Fl::box_dx(w->box()) - 3);
    r.top = std::max(0, w->y());
    r.bottom = std::min(d->top->h(), w->y() + w->h());
    out.push_back(r);
  }
  return out;
}

bool item_active(const window& p, item it) {
  const window_impl* d = p.impl();
  if (it < 0 || it >= static_cast<int>(d->items.size()) || d->items[it].widgets.empty())
    return false;
  // active_r() is also false when an enclosing group is inactive.
  return d->items[it].widgets[0]->active_r() != 0;
}

std::string item_label(const window& p, item it) {
  const window_impl* d = p.impl();
  if (it < 0 || it >= static_cast<int>(d->items.size())) return "";
  return d->items[it].label;
}

std::string item_text(const window& p, item it) {
  const window_impl* d = p.impl();
  if (it < 0 || it >= static_cast<int>(d->items.size())) return "";
  // Gives the value in the form set_item() takes, except that a colour comes back as its entry's
  // text and not as a number.
  const item_desc& i = d->items[it];
  if (i.widgets.empty()) return "";
  Fl_Widget* w = i.widgets[0];
  switch (i.kind) {
    case item_desc::text: return w->label() ? w->label() : "";
    case item_desc::string:
      if (auto* ic = dynamic_cast<Fl_Input_Choice*>(w)) return ic->value() ? ic->value() : "";
      return static_cast<Fl_Input*>(w)->value();
    case item_desc::real: return static_cast<Fl_Input*>(w)->value();
    case item_desc::integer:
      if (i.ranged)
        return std::to_string(static_cast<int>(static_cast<Fl_Value_Slider*>(w)->value()));
      return static_cast<Fl_Input*>(w)->value();
    case item_desc::boolean: return static_cast<Fl_Check_Button*>(w)->value() ? "1" : "0";
    case item_desc::choice:
    case item_desc::colour: {
      auto* c = static_cast<Fl_Choice*>(w);
      return c->text() ? c->text() : "";
    }
    case item_desc::choicemult: {
      std::string s;
      // Starts at 1 as in set_item(), so the first character belongs to the first check button.
      for (size_t k = 1; k < i.widgets.size(); ++k)
        s += static_cast<Fl_Check_Button*>(i.widgets[k])->value() ? '1' : '0';
      return s;
    }
  }
  return "";
}

std::string coordinates_text(const window& w) {
  const window_impl* d = w.impl();
  return d->coords && d->coords->label() ? d->coords->label() : "";
}

bool coordinates_room(const window& w, int& left, int& top, int& right, int& bottom,
                      int& text_width) {
  const window_impl* d = w.impl();
  const Fl_Box* b = d->coords;
  if (!b || !d->top) return false;
  // A label aligned inside its box is inset by 3 pixels on either side.
  left = std::max(0, b->x() + Fl::box_dx(b->box()) + 3);
  right = std::min(d->top->w(), b->x() + b->w() - Fl::box_dx(b->box()) - 3);
  top = std::max(0, b->y());
  bottom = std::min(d->top->h(), b->y() + b->h());
  // Needed before fl_width(), as in text_rooms(); a missing label measures as empty text.
  fl_font(b->labelfont(), b->labelsize());
  text_width = static_cast<int>(std::ceil(fl_width(b->label() ? b->label() : "")));
  return true;
}

std::string status_text(const window& w) {
  const window_impl* d = w.impl();
  // The stored text counts only while the status display is open.
  return d->status_open ? d->status_text : "";
}

int live_window_count() { return static_cast<int>(live_windows().size()); }

}  // namespace leda::test

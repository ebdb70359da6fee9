// Drawing windows over FLTK and X11.
//
// Design: every drawing window owns two X pixmaps of its drawing area, the
// front (what the screen shows; exposures copy it) and the back (the buffer
// of buffered drawing). Primitives draw into the current target with FLTK's
// drawing calls; unbuffered drawing marks the front dirty and copies it at
// most every 20 ms, and always before the event read waits, because a copy
// per primitive costs about ten times the drawing itself.
//
// FLTK pushes events, the program pulls them: the drawing area's handle()
// queues presses, releases, motions (merged) and keys with user coordinates
// and modifiers, and read_event() pops them, calling Fl::wait() while the
// queue is empty. Window-manager close and Escape arrive as the window's
// callback. FLTK objects of a deleted window go through Fl::delete_widget
// and have their back pointers cleared, so a window may be deleted from
// inside its own callback.
#include "platform/leda/gui/window_impl.h"

#include <FL/fl_draw.H>
#include <FL/x.H>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "platform/leda/palette.h"
#include "platform/leda/pixmap.h"

namespace leda {

namespace {

constexpr int kBarHeight = 25;
constexpr int kStatusHeight = 17;
constexpr int kFontSize = 12;
constexpr int kCoordsMinWidth = 110;  // "-1234.56  -1234.56" at kFontSize
// Bit of a queued event's state set for keys of the cursor block.
constexpr int kCursorKeyState = 8;

std::deque<queued_event> g_queue;
GC g_copy_gc = nullptr;

double now_seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void check_hook(void*) { flush_all_windows(); }

int modifier_state() {
  const int s = Fl::event_state();
  return ((s & FL_SHIFT) ? 1 : 0) | ((s & FL_CTRL) ? 2 : 0) | ((s & FL_ALT) ? 4 : 0);
}

// The X time of the event being handled.  FLTK's fl_xevent keeps pointing
// at its dispatch loop's stack after the dispatch has returned, and FLTK
// also calls handle() outside any X event (focus fixes when a panel item is
// deactivated), so the time is copied from every X event as it arrives and
// the last one answered.
unsigned long last_x_time = 0;
// The X window the last key event was sent to, copied for the same reason.
Window last_key_xid = 0;

int note_x_time(void* event, void*) {
  const XEvent* e = static_cast<const XEvent*>(event);
  switch (e->type) {
    case KeyPress:
    case KeyRelease:
      last_x_time = e->xkey.time;
      last_key_xid = e->xkey.window;
      break;
    case ButtonPress:
    case ButtonRelease: last_x_time = e->xbutton.time; break;
    case MotionNotify: last_x_time = e->xmotion.time; break;
    default: break;
  }
  return 0;  // FLTK handles the event as before
}

unsigned long x_time() { return last_x_time; }

// The key code of the current FLTK key event; 0 for keys that give none
// (modifiers alone).
int key_code() {
  const int k = Fl::event_key();
  switch (k) {
    case FL_Left: return key_left;
    case FL_Right: return key_right;
    case FL_Up: return key_up;
    case FL_Down: return key_down;
    case FL_BackSpace: return key_backspace;
    case FL_Tab: return key_tab;
    case FL_Enter:
    case FL_KP_Enter: return key_return;
    case FL_Escape: return key_escape;
    case FL_Delete: return key_delete;
    case FL_Home: return key_home;
    case FL_End: return key_end;
    case FL_Page_Up: return key_page_up;
    case FL_Page_Down: return key_page_down;
    case FL_Insert: return key_insert;
    default: break;
  }
  if (k > FL_F && k <= FL_F + 12) return key_f1 + (k - FL_F - 1);
  if ((Fl::event_state() & FL_CTRL) && k >= 'a' && k <= 'z') return k - 'a' + 1;
  const char* t = Fl::event_text();
  const int n = Fl::event_length();
  if (n == 1) return static_cast<unsigned char>(t[0]);
  if (n > 1) {
    int len = n;
    return static_cast<int>(fl_utf8decode(t, t + n, &len));
  }
  return 0;
}

// Whether the current FLTK key event came from a cursor key (main block or
// keypad).
bool from_cursor_key() {
  switch (Fl::event_key()) {
    case FL_Left:
    case FL_Right:
    case FL_Up:
    case FL_Down: return true;
    default: return false;
  }
}

// The open window that the last key event was sent to (its frame or any
// window inside it); null when that window is closed or deleted, or is not
// a window of ours.
window_impl* key_target() {
  Fl_Window* fw = last_key_xid ? fl_find(last_key_xid) : nullptr;
  auto* t = fw ? dynamic_cast<TopWin*>(fw->top_window()) : nullptr;
  if (!t || !t->d || !t->shown()) return nullptr;
  const auto& all = live_windows();
  return std::find(all.begin(), all.end(), t->d) != all.end() ? t->d : nullptr;
}

Cursor font_cursor(int shape) {
  static std::map<int, Cursor> cache;
  auto it = cache.find(shape);
  if (it != cache.end()) return it->second;
  const Cursor c = XCreateFontCursor(fl_display, static_cast<unsigned>(shape));
  cache[shape] = c;
  return c;
}

}  // namespace

// ---------------------------------------------------------------------------
// FLTK widgets

unsigned long canvas_xid(const window_impl* d) {
  return d && d->canvas && d->canvas->shown() ? fl_xid(d->canvas) : 0;
}
unsigned long top_xid(const window_impl* d) {
  return d && d->top && d->top->shown() ? fl_xid(d->top) : 0;
}

std::vector<window_impl*>& live_windows() {
  static std::vector<window_impl*> all;
  return all;
}

// The window callback: window-manager close, and Escape.
static void top_callback(Fl_Widget* w, void*) {
  window_impl* d = static_cast<TopWin*>(w)->d;
  if (d == nullptr) return;
  const bool escape = Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape;
  if (d->is_panel) {
    if (d->waiting) {
      d->result = -1;
      d->waiting = false;
    }
    return;
  }
  if (escape) {
    queued_event e;
    e.w = d->self;
    e.kind = key_press_event;
    e.val = key_escape;
    e.state = modifier_state();
    e.t = x_time();
    push_event(e);
    return;
  }
  if (d->delete_handler) {
    d->delete_handler(d->self);  // may delete the window
    return;
  }
  queued_event e;
  e.w = d->self;
  e.kind = destroy_event;
  push_event(e);
}

int Canvas::handle(int ev) {
  if (d == nullptr) return Fl_Window::handle(ev);
  leda::window* self = d->self;
  // An event of this window at the pointer, with the modifiers and X time.
  auto event = [&](int kind, int val) {
    queued_event e;
    e.w = self;
    e.kind = kind;
    e.val = val;
    e.state = modifier_state();
    e.t = x_time();
    e.x = self->xmin() + Fl::event_x() / self->scale();
    e.y = self->ymin() + (d->ph - Fl::event_y()) / self->scale();
    return e;
  };
  switch (ev) {
    case FL_ENTER:
    case FL_LEAVE:
    case FL_FOCUS:
    case FL_UNFOCUS: return 1;
    case FL_PUSH:
    case FL_RELEASE: {
      if (ev == FL_PUSH) take_focus();
      // FLTK hands consolidated motion over after the other events of a
      // batch; a press or release elsewhere than the last pointer event
      // queues that motion first, so the order stays as it happened.
      if (Fl::event_x() != d->last_ex || Fl::event_y() != d->last_ey)
        push_event(event(motion_event, 0));
      d->last_ex = Fl::event_x();
      d->last_ey = Fl::event_y();
      const int b = Fl::event_button();
      const int button =
          b == FL_LEFT_MOUSE ? mouse_left : b == FL_MIDDLE_MOUSE ? mouse_middle : mouse_right;
      push_event(event(ev == FL_PUSH ? button_press_event : button_release_event, button));
      return 1;
    }
    case FL_MOVE:
    case FL_DRAG: {
      if (Fl::event_x() == d->last_ex && Fl::event_y() == d->last_ey) return 1;
      d->last_ex = Fl::event_x();
      d->last_ey = Fl::event_y();
      const queued_event e = event(motion_event, 0);
      push_event(e);
      if (d->coord_handler) {
        d->coord_handler(self, e.x, e.y);  // may delete the window
      } else if (d->show_coords && d->coords) {
        d->show_pointer(Fl::event_x(), Fl::event_y());
      }
      return 1;
    }
    case FL_KEYDOWN:
    case FL_SHORTCUT:
    case FL_KEYUP: {
      const int code = key_code();
      if (code == 0) return 0;
      // Keyboard focus is per process: the X event names the window. A key
      // sent to a window that is closed by now (both queued together while
      // the program was busy) reaches no other window.
      window_impl* target = key_target();
      if (target == nullptr) return 1;
      if (target->is_panel) return 0;
      queued_event e = event(ev == FL_KEYUP ? key_release_event : key_press_event, code);
      e.w = target->self;
      // The cursor keys share their codes with Ctrl+C .. Ctrl+F; the flag
      // tells them apart.
      if (from_cursor_key()) e.state |= kCursorKeyState;
      push_event(e);
      return 1;
    }
    default: return Fl_Window::handle(ev);
  }
}

// ---------------------------------------------------------------------------
// Display and events

void open_display() {
  if (fl_display) return;
  std::string why;
  if (!display_available(&why)) {
    std::fprintf(stderr, "Kolvarinthe: %s\n", why.c_str());
    std::exit(1);
  }
  Display* dpy = XOpenDisplay(nullptr);
  if (dpy == nullptr) {
    std::fprintf(stderr, "Kolvarinthe: cannot open the X display\n");
    std::exit(1);
  }
  fl_open_display(dpy);
  Fl::add_system_handler(note_x_time, nullptr);
  Fl::visual(FL_RGB);
  Fl::add_check(check_hook);
  Fl::add_check(place_submenus);
  XGCValues v;
  v.graphics_exposures = False;
  g_copy_gc = XCreateGC(fl_display, RootWindow(fl_display, fl_screen), GCGraphicsExposures, &v);
}

bool display_available(std::string* why) {
  if (fl_display) return true;
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') {
    if (why) *why = "cannot open a window: DISPLAY is not set (no X display to draw on)";
    return false;
  }
  Display* dpy = XOpenDisplay(name);
  if (dpy == nullptr) {
    if (why) *why = std::string("cannot open the X display \"") + name + "\"";
    return false;
  }
  XCloseDisplay(dpy);
  return true;
}

void push_event(const queued_event& e) {
  if (e.kind == motion_event && !g_queue.empty()) {
    queued_event& last = g_queue.back();
    if (last.kind == motion_event && last.w == e.w) {
      last = e;
      return;
    }
  }
  g_queue.push_back(e);
}

void flush_all_windows() {
  std::vector<window_impl*> snapshot = live_windows();
  for (window_impl* d : snapshot) {
    auto& all = live_windows();
    if (std::find(all.begin(), all.end(), d) == all.end()) continue;  // deleted meanwhile
    if (d->pending_redraw && d->top && d->top->shown()) {
      d->pending_redraw = false;
      std::shared_ptr<bool> alive = d->alive;
      d->run_redraw();
      if (!*alive) continue;
    }
    if (d->dirty && !d->buffering) d->copy_to_screen();
    d->follow_view();
  }
  if (fl_display) XFlush(fl_display);
}

static bool any_window_open() {
  for (window_impl* d : live_windows())
    if (d->top && d->top->shown()) return true;
  return false;
}

// Pops the first queued event (of `only` when given).  An event whose
// window is closed by now reaches no window: it was queued while the window
// was open (a key typed into it, then its close read in the same batch of
// X events), and is dropped here instead of acting on a window the user
// no longer sees.
static int pop_event(window*& w, int& val, double& x, double& y, unsigned long& t,
                     const window* only) {
  for (auto it = g_queue.begin(); it != g_queue.end();) {
    if (only && it->w != only) {
      ++it;
      continue;
    }
    if (it->w && !it->w->is_open()) {
      it = g_queue.erase(it);
      continue;
    }
    const queued_event e = *it;
    g_queue.erase(it);
    w = e.w;
    val = e.val;
    x = e.x;
    y = e.y;
    t = e.t;
    if (w) w->impl()->state = e.state;
    return e.kind;
  }
  return no_event;
}

int read_event(window*& w, int& val, double& x, double& y, unsigned long& t) {
  for (;;) {
    flush_all_windows();
    const int k = pop_event(w, val, x, y, t, nullptr);
    if (k != no_event) return k;
    if (!any_window_open()) {
      w = nullptr;
      return no_event;
    }
    Fl::wait();
  }
}

void wake_event_read() {
  queued_event e;
  e.kind = timer_event;
  push_event(e);
  // Called from a timer, the wait that ran it would go on sleeping until
  // the next X event or timer: a timer due at once ends that wait.
  Fl::add_timeout(0.001, [](void*) {});
}

void sync_screen() {
  if (!fl_display) return;
  // after the sync every exposure that the closed windows caused is in
  // the queue; one check draws them
  flush_all_windows();
  Fl::flush();
  XSync(fl_display, False);
  Fl::check();
  flush_all_windows();
  XSync(fl_display, False);
}

int get_event(window*& w, int& val, double& x, double& y) {
  flush_all_windows();
  unsigned long t;
  return pop_event(w, val, x, y, t, nullptr);
}

int read_event(window*& w, int& val, double& x, double& y) {
  unsigned long t;
  return read_event(w, val, x, y, t);
}

// ---------------------------------------------------------------------------
// window_impl

int window_impl::bar_height() const {
  if (buttons.empty() && !bar) return 0;
  int h = kBarHeight;
  for (const button_desc& b : buttons)
    if (b.picture) h = std::max(h, b.picture->height() + 6);
  return h;
}

void window_impl::make_pixmaps(int w, int h) {
  w = std::max(w, 1);
  h = std::max(h, 1);
  const Window root = RootWindow(fl_display, fl_screen);
  const unsigned depth = static_cast<unsigned>(fl_visual->depth);
  Pixmap f = XCreatePixmap(fl_display, root, w, h, depth);
  Pixmap b = XCreatePixmap(fl_display, root, w, h, depth);
  XSetForeground(fl_display, g_copy_gc, WhitePixel(fl_display, fl_screen));
  XFillRectangle(fl_display, f, g_copy_gc, 0, 0, w, h);
  if (front) {
    XCopyArea(fl_display, front, f, g_copy_gc, 0, 0, std::min(pw, w), std::min(ph, h), 0, 0);
    XFreePixmap(fl_display, front);
  }
  XCopyArea(fl_display, f, b, g_copy_gc, 0, 0, w, h, 0, 0);
  if (back) XFreePixmap(fl_display, back);
  front = f;
  back = b;
  pw = w;
  ph = h;
}

void window_impl::free_pixmaps() {
  if (!fl_display) return;
  if (front) XFreePixmap(fl_display, front);
  if (back) XFreePixmap(fl_display, back);
  front = back = 0;
}

void window_impl::ensure_widgets() {
  if (top || is_panel) return;
  open_display();
  top = new TopWin(req_w, req_h, label.c_str(), this);
  top->callback(top_callback);
  const int bh = bar_height();
  canvas = new Canvas(0, bh, req_w, std::max(1, req_h - bh), this);
  canvas->begin();
  anchor = new Fl_Menu_Button(0, 0, 1, 1);
  anchor->hide();
  canvas->end();
  status = new StatusLine(0, req_h - kStatusHeight, req_w, kStatusHeight, this);
  status->hide();
  top->end();
  top->resizable(canvas);
  make_pixmaps(canvas->w(), canvas->h());
  self->update_coordinates();
}

void window_impl::layout() {
  ensure_widgets();
  const int bh = bar_height();
  if (!buttons.empty() && !bar) {
    top->begin();
    bar = new Fl_Menu_Bar(0, 0, top->w(), bh);
    top->end();
  }
  if (bar && (bar->h() != bh || canvas->y() != bh + coords_row)) {
    bar->size(bar->w(), bh);
    if (coords && coords_row) coords->position(0, bh);
    canvas->resize(0, bh + coords_row, top->w(), std::max(1, top->h() - bh - coords_row));
  }
  if (bar) {
    top->bar_menu.build_bar(buttons, this);
    bar->menu(top->bar_menu.items.data());
    if (show_coords) place_coordinates();
    if (disabled) self->disable_panel(false);
  }
}

// The coordinate display takes what the buttons leave of the bar's row (at
// most 170 pixels). Without room for it there, it gets a row of its own
// under the bar, its text at the right, and the frame grows by that row so
// that the drawing area keeps its size; it keeps that row once it has it.
void window_impl::place_coordinates() {
  const int bh = bar_height();
  int used = 6;
  for (const Fl_Menu_Item* m = bar->menu(); m && m->text; m = m->next())
    used += m->measure(nullptr, bar) + 16;
  const int room = std::min(170, top->w() - used);
  if (coords_row == 0 && room >= kCoordsMinWidth) {
    bar->size(top->w() - room, bh);
    if (coords) {
      coords->resize(top->w() - room, 0, room, bh);
    } else {
      top->begin();
      coords = new Fl_Box(top->w() - room, 0, room, bh);
      top->end();
    }
  } else if (coords_row == 0) {
    bar->size(top->w(), bh);
    coords_row = kBarHeight;
    top->begin();
    if (!coords) coords = new Fl_Box(0, 0, 1, 1);
    top->end();
    coords->resize(0, bh, top->w(), coords_row);
    coords->align(FL_ALIGN_RIGHT | FL_ALIGN_INSIDE);
    top->resizable(nullptr);
    top->size(top->w(), top->h() + coords_row);
    canvas->position(0, bh + coords_row);
    status->position(0, status->y() + coords_row);
    top->resizable(canvas);
    top->init_sizes();
  }
  coords->box(FL_UP_BOX);
  coords->labelsize(kFontSize);
}

void window_impl::canvas_resized(int w, int h) {
  if (w == pw && h == ph) return;
  make_pixmaps(w, h);
  self->update_coordinates();
  pending_redraw = true;
  queued_event e;
  e.w = self;
  e.kind = configure_event;
  push_event(e);
}

void window_impl::show_pointer(int px, int py) {
  shown_x0 = self->xmin();
  shown_y0 = self->ymin();
  shown_scale = self->scale();
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f  %.2f", shown_x0 + px / shown_scale,
                shown_y0 + (ph - py) / shown_scale);
  coords->copy_label(buf);
}

// A pointer position shown stays true to the view: once the view has
// changed (a zoom, a configuration's area, a resize) the text is made anew
// for the pointer where it is now, or blanked when the pointer is not over
// the drawing area; the old text would name a place the pointer is not at.
// One pointer query per change of the view; a blank display stays blank
// until the pointer moves.
void window_impl::follow_view() {
  if (!show_coords || !coords || coord_handler || !canvas || !canvas->shown()) return;
  if (!coords->label() || !*coords->label()) return;
  if (self->xmin() == shown_x0 && self->ymin() == shown_y0 && self->scale() == shown_scale)
    return;
  Window root = 0, child = 0;
  int rx = 0, ry = 0, cx = 0, cy = 0;
  unsigned mask = 0;
  const bool on_screen = XQueryPointer(fl_display, fl_xid(canvas), &root, &child, &rx, &ry, &cx,
                                       &cy, &mask);
  if (on_screen && cx >= 0 && cy >= 0 && cx < pw && cy < ph && top_under_pointer(root, rx, ry)) {
    show_pointer(cx, cy);
    return;
  }
  shown_x0 = self->xmin();
  shown_y0 = self->ymin();
  shown_scale = self->scale();
  coords->copy_label("");
}

// Whether the top-level window under the root position (rx, ry) is this
// window's frame, that is no other window lies over the drawing area there.
bool window_impl::top_under_pointer(unsigned long root, int rx, int ry) const {
  Window frame = fl_xid(top), r = 0, parent = 0, *kids = nullptr;
  unsigned n = 0;
  for (;;) {
    if (!XQueryTree(fl_display, frame, &r, &parent, &kids, &n)) return false;
    if (kids) XFree(kids);
    if (parent == r || parent == 0) break;
    frame = parent;
  }
  int x = 0, y = 0;
  Window under = 0;
  return XTranslateCoordinates(fl_display, root, root, rx, ry, &x, &y, &under) && under == frame;
}

void window_impl::copy_to_screen() {
  dirty = false;
  last_copy = now_seconds();
  if (canvas && canvas->shown() && front) {
    XCopyArea(fl_display, front, fl_xid(canvas), g_copy_gc, 0, 0, pw, ph, 0, 0);
    if (status_open && status && status->shown()) status->redraw();
  }
}

void window_impl::after_primitive() {
  if (buffering) return;
  dirty = true;
  if (now_seconds() - last_copy >= 0.02) {
    copy_to_screen();
    XFlush(fl_display);
  }
}

void window_impl::run_redraw() {
  if (redraw5)
    redraw5(self, self->xmin(), self->ymin(), self->xmax(), self->ymax());
  else if (redraw1)
    redraw1(self);
}

void window_impl::detach() {
  *alive = false;
  waiting = false;
  auto& all = live_windows();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  g_queue.erase(std::remove_if(g_queue.begin(), g_queue.end(),
                               [&](const queued_event& e) { return e.w == self; }),
                g_queue.end());
  for (item_desc& it : items) it.widgets.clear();
  if (top) {
    top->d = nullptr;
    if (canvas) canvas->d = nullptr;
    if (status) status->d = nullptr;
    for (action& a : top->bar_menu.actions) a.owner = nullptr;
    top->hide();
    Fl::delete_widget(top);
    top = nullptr;
    canvas = nullptr;
    status = nullptr;
    bar = nullptr;
    coords = nullptr;
    anchor = nullptr;
  }
  free_pixmaps();
}

// ---------------------------------------------------------------------------
// window

window::window() : window(string()) {}

window::window(const string& label) : d_(std::make_unique<window_impl>()) {
  open_display();
  d_->self = this;
  d_->is_panel = true;
  d_->label = label.std();
  live_windows().push_back(d_.get());
}

window::window(int width, int height, const string& label)
    : d_(std::make_unique<window_impl>()) {
  open_display();
  d_->self = this;
  d_->req_w = std::clamp(width, 20, 10000);
  d_->req_h = std::clamp(height, 20, 10000);
  d_->label = label.std();
  live_windows().push_back(d_.get());
  update_coordinates();
}

window::~window() { d_->detach(); }

// Waits (bounded) until X reports the window viewable and it has been
// exposed and drawn, so that drawing, grabs and scripted input that follow
// see it on the screen.
void wait_viewable(Fl_Window* w) {
  const double until = now_seconds() + 5.0;
  while (w->shown() && now_seconds() < until) {
    XWindowAttributes a;
    if (XGetWindowAttributes(fl_display, fl_xid(w), &a) && a.map_state == IsViewable) break;
    Fl::wait(0.01);
  }
  // FLTK draws a new window only once the server has exposed it (until
  // then the screen shows what lay beneath): its damage stays set till then.
  while (w->shown() && w->damage() && now_seconds() < until) Fl::wait(0.01);
  Fl::flush();
}

int place(int want, int size, int screen) {
  if (want == window::min) return 0;
  if (want == window::max) return std::max(0, screen - size);
  if (want == window::center) return std::max(0, (screen - size) / 2);
  return want;
}

void window::display(int x, int y) {
  if (d_->is_panel) {
    d_->build_panel();
  } else {
    d_->layout();
  }
  Fl_Window* t = d_->top;
  t->position(place(x, t->w(), Fl::w()), place(y, t->h(), Fl::h()));
  if (d_->icon) t->icon(d_->icon.get());
  t->show();
  wait_viewable(t);
  if (d_->canvas) {
    d_->canvas->take_focus();
    if (d_->cursor >= 0) set_cursor(d_->cursor);
    if (d_->status_open) d_->status->show();
    d_->pending_redraw = true;
    d_->dirty = true;
    flush_all_windows();
  }
  d_->shown_once = true;
}

void window::close() {
  if (d_->top) d_->top->hide();
  if (d_->is_panel && d_->waiting) {
    d_->result = -1;
    d_->waiting = false;
  }
}

bool window::is_open() const { return d_->top && d_->top->shown(); }

void window::set_frame_label(const string& label) {
  d_->label = label.std();
  if (d_->top) d_->top->copy_label(label.cstring());
}

string window::label() const { return d_->label; }

int window::width() const { return d_->pw ? d_->pw : d_->req_w; }
int window::height() const {
  return d_->ph ? d_->ph : std::max(1, d_->req_h - d_->bar_height());
}
int window::xpos() const { return d_->top ? d_->top->x() : 0; }
int window::ypos() const { return d_->top ? d_->top->y() : 0; }
int window::frame_width() const { return d_->top ? d_->top->w() : d_->req_w; }
int window::frame_height() const { return d_->top ? d_->top->h() : d_->req_h; }

void window::set_redraw(void (*f)(window*)) {
  d_->redraw1 = f;
  d_->redraw5 = nullptr;
}
void window::set_redraw(void (*f)(window*, double, double, double, double)) {
  d_->redraw5 = f;
  d_->redraw1 = nullptr;
}
void window::set_coord_handler(void (*f)(window*, double, double)) { d_->coord_handler = f; }
void window::set_window_delete_handler(void (*f)(window*)) { d_->delete_handler = f; }
void window::set_show_coordinates(bool on) { d_->show_coords = on; }
void window::redraw() { d_->run_redraw(); }

void window::start_buffering() {
  d_->ensure_widgets();
  if (d_->buffering++ == 0 && d_->front)
    XCopyArea(fl_display, d_->front, d_->back, g_copy_gc, 0, 0, d_->pw, d_->ph, 0, 0);
}

void window::flush_buffer() {
  if (!d_->buffering || !d_->front) return;
  XCopyArea(fl_display, d_->back, d_->front, g_copy_gc, 0, 0, d_->pw, d_->ph, 0, 0);
  d_->copy_to_screen();
  XFlush(fl_display);
}

void window::stop_buffering() {
  if (d_->buffering > 0) --d_->buffering;
}

bool window::is_buffering() const { return d_->buffering > 0; }

int window::set_cursor(int shape) {
  const int old = d_->cursor;
  if (shape != -1 && (shape < 0 || shape > 152 || shape % 2 != 0)) return old;
  d_->cursor = shape;
  if (d_->top && d_->top->shown()) {
    const Window ids[2] = {fl_xid(d_->top), d_->canvas ? fl_xid(d_->canvas) : 0};
    for (Window id : ids) {
      if (!id) continue;
      if (shape < 0)
        XUndefineCursor(fl_display, id);
      else
        XDefineCursor(fl_display, id, font_cursor(shape));
    }
    XFlush(fl_display);
  }
  return old;
}

int window::get_cursor() const { return d_->cursor; }

void window::open_status_window(int bg) {
  d_->ensure_widgets();
  if (bg >= 0 && bg < palette_size) d_->status_bg = bg;
  d_->status_open = true;
  if (d_->status && d_->top && d_->top->shown()) {
    d_->status->show();
    d_->status->redraw();
  }
}

void window::set_status_string(const string& s) {
  d_->status_text = s.std();
  if (d_->status) d_->status->redraw();
}

void window::close_status_window() {
  d_->status_open = false;
  if (d_->status) d_->status->hide();
}

bool window::status_window_open() const { return d_->status_open; }

std::unique_ptr<Fl_RGB_Image> rgba_image(const pixmap& p) {
  auto* data = new unsigned char[static_cast<size_t>(p.width()) * p.height() * 4];
  size_t k = 0;
  for (int y = 0; y < p.height(); ++y)
    for (int x = 0; x < p.width(); ++x) {
      const long v = p.pixel(x, y);
      data[k++] = static_cast<unsigned char>(v < 0 ? 0 : (v >> 16) & 0xff);
      data[k++] = static_cast<unsigned char>(v < 0 ? 0 : (v >> 8) & 0xff);
      data[k++] = static_cast<unsigned char>(v < 0 ? 0 : v & 0xff);
      data[k++] = v < 0 ? 0 : 255;
    }
  auto img = std::make_unique<Fl_RGB_Image>(data, p.width(), p.height(), 4);
  img->alloc_array = 1;  // the image frees the data
  return img;
}

void window::set_icon(const pixmap& p) {
  if (p.empty()) return;
  d_->icon = rgba_image(p);
  if (d_->top) d_->top->icon(d_->icon.get());
}

bool window::shift_key_down() const { return d_->state & 1; }
bool window::ctrl_key_down() const { return d_->state & 2; }
bool window::alt_key_down() const { return d_->state & 4; }
bool window::cursor_key() const { return d_->state & kCursorKeyState; }

int window::read_event(int& val, double& x, double& y) {
  std::shared_ptr<bool> alive = d_->alive;
  for (;;) {
    flush_all_windows();
    if (!*alive) return no_event;
    window* w;
    unsigned long t;
    const int k = pop_event(w, val, x, y, t, this);
    if (k != no_event) return k;
    if (!is_open()) return no_event;
    Fl::wait();
    if (!*alive) return no_event;
  }
}

int window::get_event(int& val, double& x, double& y) {
  window* w;
  unsigned long t;
  return pop_event(w, val, x, y, t, this);
}

int window::read_mouse(double& x, double& y) {
  std::shared_ptr<bool> alive = d_->alive;
  int val = 0;
  for (;;) {
    const int k = read_event(val, x, y);
    if (!*alive || k == no_event) return 0;
    if (k == button_press_event) return val;
  }
}

int window::read_mouse_rect(double x0, double y0, double& x, double& y) {
  std::shared_ptr<bool> alive = d_->alive;
  int val = 0;
  x = x0;
  y = y0;
  auto band = [&](double x1, double y1) {
    d_->copy_to_screen();
    if (!d_->canvas || !d_->canvas->shown()) return;
    const int ax = static_cast<int>(std::lround(tx(std::min(x0, x1))));
    const int ay = static_cast<int>(std::lround(ty(std::max(y0, y1))));
    const int bx = static_cast<int>(std::lround(tx(std::max(x0, x1))));
    const int by = static_cast<int>(std::lround(ty(std::min(y0, y1))));
    XSetForeground(fl_display, g_copy_gc, BlackPixel(fl_display, fl_screen));
    XDrawRectangle(fl_display, fl_xid(d_->canvas), g_copy_gc, ax, ay, bx - ax, by - ay);
    XFlush(fl_display);
  };
  band(x, y);
  for (;;) {
    double ex, ey;
    const int k = read_event(val, ex, ey);
    if (!*alive || k == no_event) return 0;
    if (k == motion_event) {
      x = ex;
      y = ey;
      band(x, y);
    } else if (k == button_press_event) {
      x = ex;
      y = ey;
      d_->copy_to_screen();
      return val;
    }
  }
}

bool window::screen_rgb(std::vector<unsigned char>& rgb, int& w, int& h,
                        void (*progress)(int)) const {
  if (!is_open()) return false;
  flush_all_windows();
  Fl::flush();
  XSync(fl_display, False);
  // The frame: the ancestor of the window that is a child of the root.
  Window win = fl_xid(d_->top), root = 0, parent = 0, *kids = nullptr;
  unsigned nkids = 0;
  for (;;) {
    if (!XQueryTree(fl_display, win, &root, &parent, &kids, &nkids)) return false;
    if (kids) XFree(kids);
    if (parent == root || parent == 0) break;
    win = parent;
  }
  XWindowAttributes a;
  if (!XGetWindowAttributes(fl_display, win, &a) || a.map_state != IsViewable) return false;
  int sx, sy;
  Window child;
  XTranslateCoordinates(fl_display, win, root, 0, 0, &sx, &sy, &child);
  const int scr_w = DisplayWidth(fl_display, fl_screen);
  const int scr_h = DisplayHeight(fl_display, fl_screen);
  int x0 = std::max(0, sx - a.border_width), y0 = std::max(0, sy - a.border_width);
  int x1 = std::min(scr_w, sx + a.width + a.border_width);
  int y1 = std::min(scr_h, sy + a.height + a.border_width);
  if (x1 <= x0 || y1 <= y0) return false;
  w = x1 - x0;
  h = y1 - y0;
  XImage* img = XGetImage(fl_display, root, x0, y0, w, h, AllPlanes, ZPixmap);
  if (!img) return false;
  rgb.resize(static_cast<size_t>(w) * h * 3);
  std::vector<XColor> row(w);
  const Colormap cmap = DefaultColormap(fl_display, fl_screen);
  size_t k = 0;
  for (int yy = 0; yy < h; ++yy) {
    if (progress) progress(yy);
    for (int xx = 0; xx < w; ++xx) {
      row[xx].pixel = XGetPixel(img, xx, yy);
      row[xx].flags = DoRed | DoGreen | DoBlue;
    }
    XQueryColors(fl_display, cmap, row.data(), w);
    for (int xx = 0; xx < w; ++xx) {
      rgb[k++] = static_cast<unsigned char>(row[xx].red >> 8);
      rgb[k++] = static_cast<unsigned char>(row[xx].green >> 8);
      rgb[k++] = static_cast<unsigned char>(row[xx].blue >> 8);
    }
  }
  XDestroyImage(img);
  return true;
}

// ---------------------------------------------------------------------------
// Device calls: FLTK drawing into the target pixmap.

namespace {
struct offscreen_state {
  Window saved_window = 0;
  bool active = false;
  bool clipped = false;
};
offscreen_state g_off;
}  // namespace

double window::dev_width() const { return width(); }
double window::dev_height() const { return height(); }

void window::dev_begin(unsigned rgb) {
  d_->ensure_widgets();
  if (!d_->front) return;
  g_off.saved_window = fl_window;
  fl_window = d_->target();
  if (!fl_gc) fl_gc = XCreateGC(fl_display, fl_window, 0, nullptr);
  g_off.active = true;
  fl_push_no_clip();
  g_off.clipped = clipping();
  if (g_off.clipped) {
    double x, y, w, h;
    clip_device_rect(x, y, w, h);
    fl_push_clip(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)),
                 static_cast<int>(std::ceil(w)) + 1, static_cast<int>(std::ceil(h)) + 1);
  }
  fl_color(static_cast<uchar>((rgb >> 16) & 0xff), static_cast<uchar>((rgb >> 8) & 0xff),
           static_cast<uchar>(rgb & 0xff));
  static const int kStyles[] = {FL_SOLID, FL_DASH, FL_DOT, FL_DASHDOT};
  const int lw = line_width();
  if (style() != solid || lw != 1) fl_line_style(kStyles[style()] | FL_CAP_FLAT, lw);
  switch (mode()) {
    case xor_mode: XSetFunction(fl_display, fl_gc, GXxor); break;
    case or_mode: XSetFunction(fl_display, fl_gc, GXor); break;
    case and_mode: XSetFunction(fl_display, fl_gc, GXand); break;
    default: break;
  }
}

void window::dev_end() {
  if (!g_off.active) return;
  if (mode() != src_mode) XSetFunction(fl_display, fl_gc, GXcopy);
  fl_line_style(0);
  if (g_off.clipped) fl_pop_clip();
  fl_pop_clip();
  fl_window = g_off.saved_window;
  g_off.active = false;
  d_->after_primitive();
}

void window::dev_line(const std::vector<double>& px, const std::vector<double>& py,
                      bool closed) {
  if (!g_off.active) return;
  if (closed)
    fl_begin_loop();
  else
    fl_begin_line();
  for (size_t i = 0; i < px.size(); ++i) fl_vertex(px[i], py[i]);
  if (closed)
    fl_end_loop();
  else
    fl_end_line();
}

void window::dev_fill(const std::vector<double>& px, const std::vector<double>& py) {
  if (!g_off.active) return;
  fl_begin_complex_polygon();
  for (size_t i = 0; i < px.size(); ++i) fl_vertex(px[i], py[i]);
  fl_end_complex_polygon();
}

void window::dev_rect(double x, double y, double w, double h, bool fill) {
  if (!g_off.active) return;
  const int x0 = static_cast<int>(std::lround(x)), y0 = static_cast<int>(std::lround(y));
  const int x1 = static_cast<int>(std::lround(x + w)), y1 = static_cast<int>(std::lround(y + h));
  if (fill)
    fl_rectf(x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0));
  else
    fl_rect(x0, y0, std::max(1, x1 - x0 + 1), std::max(1, y1 - y0 + 1));
}

void window::dev_circle(double cx, double cy, double r, bool fill) {
  if (!g_off.active) return;
  const int d = std::max(1, static_cast<int>(std::lround(2 * r)));
  const int x = static_cast<int>(std::lround(cx - d / 2.0));
  const int y = static_cast<int>(std::lround(cy - d / 2.0));
  if (fill)
    fl_pie(x, y, d + 1, d + 1, 0, 360);
  else
    fl_arc(x, y, d, d, 0, 360);
}

void window::dev_text(double x, double y, const std::string& s, bool centred, unsigned bg_rgb,
                      bool opaque) {
  if (!g_off.active) return;
  fl_font(FL_HELVETICA, kFontSize);
  const int tw = static_cast<int>(std::ceil(fl_width(s.c_str())));
  const int th = fl_height();
  int left = static_cast<int>(std::lround(x)), top = static_cast<int>(std::lround(y));
  if (centred) {
    left -= tw / 2;
    top -= th / 2;
  }
  if (opaque) {
    const Fl_Color fg = fl_color();
    fl_rectf(left, top, tw, th, static_cast<uchar>((bg_rgb >> 16) & 0xff),
             static_cast<uchar>((bg_rgb >> 8) & 0xff), static_cast<uchar>(bg_rgb & 0xff));
    fl_color(fg);
  }
  fl_draw(s.c_str(), left, top + th - fl_descent());
}

double window::dev_text_width(const std::string& s) {
  fl_font(FL_HELVETICA, kFontSize);
  return fl_width(s.c_str());
}

double window::dev_text_height() {
  fl_font(FL_HELVETICA, kFontSize);
  return fl_height();
}

void window::dev_pixmap(double x, double y, const pixmap& p) {
  if (!g_off.active) return;
  const int X = static_cast<int>(x), Y = static_cast<int>(y);
  bool transparent = false;
  std::vector<unsigned char> rgb(static_cast<size_t>(p.width()) * p.height() * 3);
  size_t k = 0;
  for (int yy = 0; yy < p.height(); ++yy)
    for (int xx = 0; xx < p.width(); ++xx) {
      const long v = p.pixel(xx, yy);
      if (v < 0) transparent = true;
      rgb[k++] = static_cast<unsigned char>(v < 0 ? 0 : (v >> 16) & 0xff);
      rgb[k++] = static_cast<unsigned char>(v < 0 ? 0 : (v >> 8) & 0xff);
      rgb[k++] = static_cast<unsigned char>(v < 0 ? 0 : v & 0xff);
    }
  if (!transparent) {
    fl_draw_image(rgb.data(), X, Y, p.width(), p.height(), 3);
    return;
  }
  // Runs of opaque pixels of one colour.
  for (int yy = 0; yy < p.height(); ++yy) {
    int xx = 0;
    while (xx < p.width()) {
      const long v = p.pixel(xx, yy);
      int run = 1;
      while (xx + run < p.width() && p.pixel(xx + run, yy) == v) ++run;
      if (v >= 0) {
        fl_color(static_cast<uchar>((v >> 16) & 0xff), static_cast<uchar>((v >> 8) & 0xff),
                 static_cast<uchar>(v & 0xff));
        fl_rectf(X + xx, Y + yy, run, 1);
      }
      xx += run;
    }
  }
}

void window::dev_erase(unsigned rgb) {
  d_->ensure_widgets();
  dev_begin(rgb);
  if (!g_off.active) return;
  fl_rectf(0, 0, d_->pw, d_->ph);
  dev_end();
}

}  // namespace leda

// Internals of the window layer over FLTK, shared by its source files.
// Nothing outside platform/leda includes this header.
#pragma once

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Menu_Button.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Multi_Label.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <FL/fl_draw.H>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/leda/gui/menu.h"
#include "platform/leda/palette.h"
#include "platform/leda/pixmap.h"
#include "platform/leda/gui/window.h"

namespace leda {

// Moves submenus that FLTK opened over their menu beside it (a check
// callback, installed with the display).
void place_submenus(void*);
// Opens the display once (exits with a clear message when it cannot).
void open_display();
// An RGBA image of a pixmap (transparent pixels with alpha 0).
std::unique_ptr<Fl_RGB_Image> rgba_image(const pixmap& p);

// What a menu entry or a menu-bar button does when chosen; owned by the
// FLTK top-level window so that it outlives a window deleted from inside
// its own callback.
struct action {
  void (*cb)(int) = nullptr;
  int value = 0;
  window_impl* owner = nullptr;  // gets a panel_press_event when cb is null
};

// Flattened FLTK menu arrays with the labels and actions they point to.
struct menu_storage {
  std::deque<std::string> labels;
  std::deque<action> actions;
  std::deque<std::unique_ptr<Fl_RGB_Image>> pictures;  // picture labels of bar buttons
  std::deque<Fl_Multi_Label> multis;
  std::vector<Fl_Menu_Item> items;
  void build(const menu& m, window_impl* owner);
  void build_bar(const std::vector<struct button_desc>& buttons, window_impl* owner);
  static void run(Fl_Widget*, void* a);
 private:
  void add_entries(const menu& m, window_impl* owner, std::vector<Fl_Menu_Item>& out);
  void add_entry(const string& label, menu* sub, void (*cb)(int), int value, bool separator,
                 window_impl* owner, std::vector<Fl_Menu_Item>& out);
};

struct button_desc {
  std::string label;
  std::shared_ptr<const pixmap> picture;  // drawn before the label on a menu bar
  int value = 0;
  void (*cb)(int) = nullptr;
  menu* sub = nullptr;
};

struct item_desc {
  enum kind_t { text, string, real, integer, boolean, choice, choicemult, colour } kind = text;
  std::string label;
  leda::string* s = nullptr;
  color* c = nullptr;
  double* d = nullptr;
  int* i = nullptr;
  bool* b = nullptr;
  bool ranged = false;
  double dlo = 0, dhi = 0;
  int ilo = 0, ihi = 0;
  std::vector<std::string> choices;
  void (*str_cb)(const char*) = nullptr;
  void (*int_cb)(int) = nullptr;
  bool enabled = true;
  std::vector<Fl_Widget*> widgets;  // while the panel is open
};

class TopWin;
class Canvas;
class StatusLine;

struct window_impl {
  window* self = nullptr;
  bool is_panel = false;
  int req_w = 0, req_h = 0;
  std::string label;

  // FLTK side; `top` is deleted through Fl::delete_widget.
  TopWin* top = nullptr;
  Canvas* canvas = nullptr;
  Fl_Menu_Bar* bar = nullptr;
  StatusLine* status = nullptr;
  Fl_Box* coords = nullptr;
  int coords_row = 0;  // height of the coordinates' own row under the bar, 0 when none
  double shown_x0 = 0, shown_y0 = 0, shown_scale = 0;  // the view the coordinates were shown in
  Fl_Menu_Button* anchor = nullptr;

  // Backing store: `front` is what the screen shows, `back` the buffer.
  unsigned long front = 0, back = 0;
  int pw = 0, ph = 0;
  int buffering = 0;
  bool dirty = false;
  double last_copy = 0;
  bool pending_redraw = false;
  bool shown_once = false;

  void (*redraw1)(window*) = nullptr;
  void (*redraw5)(window*, double, double, double, double) = nullptr;
  void (*coord_handler)(window*, double, double) = nullptr;
  void (*delete_handler)(window*) = nullptr;
  bool show_coords = false;

  int cursor = -1;
  bool status_open = false;
  int status_bg = 16;
  std::string status_text;
  std::unique_ptr<Fl_RGB_Image> icon;

  std::vector<item_desc> items;
  std::vector<button_desc> buttons;
  std::vector<Fl_Widget*> button_widgets;  // panel buttons while open
  int default_button = -1;
  int per_line = 0;
  bool menu_bar = false;
  bool disabled = false;

  int result = -1;
  bool waiting = false;
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  int state = 0;  // modifiers of the last event read
  int last_ex = -1, last_ey = -1;  // pixel of the last pointer event queued

  // Drawing
  unsigned long target() const { return buffering ? back : front; }
  void ensure_widgets();
  void layout();
  void make_pixmaps(int w, int h);
  void free_pixmaps();
  void copy_to_screen();
  void after_primitive();
  void canvas_resized(int w, int h);
  void run_redraw();
  int bar_height() const;
  void place_coordinates();
  void show_pointer(int px, int py);
  void follow_view();
  bool top_under_pointer(unsigned long root, int rx, int ry) const;

  // Panels
  void build_panel();
  void write_back();
  void refresh_widgets();
  void set_item_active(item_desc& it, bool on);
  void press_button(int index);
  void detach();
};

class Canvas : public Fl_Window {
 public:
  window_impl* d;
  Canvas(int x, int y, int w, int h, window_impl* owner) : Fl_Window(x, y, w, h), d(owner) {
    end();
    box(FL_NO_BOX);
  }
  void draw() override {
    if (d && d->front)
      fl_copy_offscreen(0, 0, w(), h(), static_cast<Fl_Offscreen>(d->front), 0, 0);
    else
      fl_rectf(0, 0, w(), h(), FL_WHITE);
  }
  void resize(int x, int y, int w, int h) override {
    Fl_Window::resize(x, y, w, h);
    if (d) d->canvas_resized(w, h);
  }
  int handle(int ev) override;
};

class StatusLine : public Fl_Window {
 public:
  window_impl* d;
  StatusLine(int x, int y, int w, int h, window_impl* owner) : Fl_Window(x, y, w, h), d(owner) {
    end();
    box(FL_NO_BOX);
  }
  void draw() override {
    const unsigned rgb = d ? palette_rgb(d->status_bg) : 0xfffff0;
    fl_rectf(0, 0, w(), h(), (rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff);
    fl_color(FL_DARK3);
    fl_xyline(0, 0, w());
    if (d && !d->status_text.empty()) {
      fl_color(FL_BLACK);
      fl_font(FL_HELVETICA, 12);
      fl_draw(d->status_text.c_str(), 4, h() - fl_descent() - 2);
    }
  }
  int handle(int ev) override {
    // Presses on the status line count as presses on the drawing area.
    if (d && d->canvas && (ev == FL_PUSH || ev == FL_RELEASE || ev == FL_DRAG || ev == FL_MOVE))
      return d->canvas->handle(ev);
    return Fl_Window::handle(ev);
  }
};

class TopWin : public Fl_Double_Window {
 public:
  window_impl* d;
  menu_storage bar_menu;
  std::deque<menu_storage> item_menus;  // menus of string items in panels
  TopWin(int w, int h, const char* l, window_impl* owner) : Fl_Double_Window(w, h, l), d(owner) {}
};


// One queued event.
struct queued_event {
  window* w = nullptr;
  int kind = no_event;
  int val = 0;
  double x = 0, y = 0;
  int state = 0;
  unsigned long t = 0;
};

void push_event(const queued_event& e);
// Waits (bounded) until X reports the window viewable.
void wait_viewable(Fl_Window* w);
// Screen position for a size: min, center, max or the value itself.
int place(int want, int size, int screen);
// A label as FLTK should draw it literally ("@" and, in menus, "&" doubled).
std::string literal_label(const std::string& s, bool in_menu);
// Copies pending drawing to the screen and runs deferred redraws.
void flush_all_windows();
// Every live window (for key routing and the test kit).
std::vector<window_impl*>& live_windows();
unsigned long canvas_xid(const window_impl* d);
unsigned long top_xid(const window_impl* d);

}  // namespace leda

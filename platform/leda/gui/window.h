// Windows, panels, events and message boxes of the window layer.
//
// A `window` made with a pixel size is a drawing window: a drawing area in
// user coordinates (see drawable.h) with an optional menu bar (its buttons)
// and status line. A `window` made without a size, or a `panel`, is a dialog:
// items bound to variables and numbered buttons, opened modally with open().
//
// Events are pulled: read_event() blocks until any window of the program has
// an event and answers its kind; menu, button and item callbacks run inside
// that read (and inside the loops of open() and the mouse reads). Callbacks
// may close or delete their own window.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/leda/cursor.h"
#include "platform/leda/drawable.h"
#include "platform/leda/list.h"
#include "platform/leda/string.h"

namespace leda {

class menu;
class pixmap;

enum event_kind {
  key_press_event = 0,
  key_release_event = 1,
  button_press_event = 2,
  button_release_event = 3,
  panel_press_event = 4,
  configure_event = 5,
  exposure_event = 6,
  motion_event = 7,
  destroy_event = 8,
  timer_event = 9,
  no_event = 10
};

// Mouse buttons as events report them.
constexpr int mouse_left = -1, mouse_middle = -2, mouse_right = -3;

// Key codes: printable characters are themselves, Ctrl with a letter the
// control code 1..26; the other keys below.
constexpr int key_left = 3, key_right = 4, key_up = 5, key_down = 6;
constexpr int key_backspace = 8, key_tab = 9, key_return = 13, key_escape = 27,
              key_delete = 127;
constexpr int key_home = 0x100, key_end = 0x101, key_page_up = 0x102, key_page_down = 0x103,
              key_insert = 0x104;
constexpr int key_f1 = 0x1000;  // F1 .. F12 follow

using item = int;  // handle of a panel item

struct window_impl;

class window : public drawable {
 public:
  // Placement values for display() and open().
  static constexpr int min = -100000, center = -100001, max = -100002;

  // Lifecycle
  window();                                      // a dialog panel without title
  explicit window(const string& label);     // a dialog panel
  window(int width, int height, const string& label = "");  // a drawing window
  ~window() override;
  // Shows a drawing window (or a panel without waiting) at the screen
  // position x, y (or min, center, max per axis).
  void display(int x = center, int y = center);
  void close();  // hides; events queued for it before reach no window
  bool is_open() const;
  void set_frame_label(const string& label);
  string label() const;

  // Geometry: the drawing area in pixels, the frame on the screen.
  int width() const;
  int height() const;
  int xpos() const;
  int ypos() const;
  int frame_width() const;
  int frame_height() const;

  // Handlers (called inside the event read)
  void set_redraw(void (*f)(window*));
  void set_redraw(void (*f)(window*, double, double, double, double));
  void set_coord_handler(void (*f)(window*, double, double));
  void set_window_delete_handler(void (*f)(window*));
  // Shows the pointer position in user coordinates at the right of the
  // menu bar (the default coordinate display); when the bar's entries leave
  // no room for it, in a row of its own under the bar, the frame growing
  // by that row so that the drawing area keeps its size.
  void set_show_coordinates(bool on);
  void redraw();  // calls the redraw handler now

  // Buffered drawing: drawing goes to a buffer until flush_buffer() copies it
  // to the window at once; exposures meanwhile show the previous picture.
  void start_buffering();
  void flush_buffer();
  void stop_buffering();
  bool is_buffering() const;

  // Cursor and status line
  int set_cursor(int shape = -1);  // X cursor-font shape, -1 the default; answers the old one
  int get_cursor() const;
  void open_status_window(int bg = 16);  // 17 pixels at the bottom of the drawing area
  void set_status_string(const string& s);
  void close_status_window();
  bool status_window_open() const;
  void set_icon(const pixmap& p);

  // Panel items, bound to variables that are written back only when a
  // button is pressed. Texts take the markup "\n" (two characters, a line
  // break), "\tt" (fixed-width font), "\bf" (bold) and "\rm" (normal).
  item text_item(const string& s);
  item string_item(const string& label, string& s,
                   void (*changed)(const char*) = nullptr);
  item string_item(const string& label, string& s,
                   const list<string>& choices, int rows = 10,
                   void (*changed)(const char*) = nullptr);
  item real_item(const string& label, double& x);
  item real_item(const string& label, double& x, double lo, double hi);
  item int_item(const string& label, int& x);
  item int_item(const string& label, int& x, int lo, int hi);  // a slider
  item bool_item(const string& label, bool& b);
  item choice_item(const string& label, int& x, const list<string>& choices,
                   void (*changed)(int) = nullptr);
  item choicemult_item(const string& label, int& bits,
                       const list<string>& choices);
  item color_item(const string& label, color& c);
  void set_menu(item it, const list<string>& choices);
  void enable_item(item it);
  void disable_item(item it);

  // Buttons: numbered 0, 1, ... in order unless given a value. On a drawing
  // window they form the menu bar; a button with a menu opens it.
  int button(const string& label);
  int button(const string& label, int value);
  int button(const string& label, void (*cb)(int));
  int button(const string& label, int value, void (*cb)(int));
  int button(const string& label, menu& m);
  // A menu-bar button showing a picture before its label.
  int button(const pixmap& picture, const string& label, void (*cb)(int));
  void set_default_button(int value);
  void buttons_per_line(int n);
  void make_menu_bar(int kind = 0);

  // Opens the panel modally, centred over the parent (or the screen), and
  // answers the value of the button pressed; -1 when it was closed otherwise
  // (window manager, Escape). The panel can be opened again.
  int open(int x = center, int y = center);
  int open(window& parent);
  int panel_open(window& parent) { return open(parent); }

  // Disables every panel item and the menu bar (and enables them again).
  void disable_panel(bool redraw = true);
  void enable_panel();
  bool panel_disabled() const;

  // Modal message boxes centred over this window.
  void acknowledge(const string& text);
  bool confirm(const string& text);

  // Events of this window only
  int read_event(int& val, double& x, double& y);  // blocks
  int get_event(int& val, double& x, double& y);   // no_event when none is queued
  int read_mouse(double& x, double& y);            // next button press; its button
  // Rubber-band rectangle from (x0, y0) to the pointer until a button
  // press; answers the button and the corner.
  int read_mouse_rect(double x0, double y0, double& x, double& y);
  // Modifier state of the last event read for this window.
  bool shift_key_down() const;
  bool ctrl_key_down() const;
  bool alt_key_down() const;
  // Whether the last key event read for this window came from a cursor key
  // (their codes 3..6 are also those of Ctrl+C .. Ctrl+F).
  bool cursor_key() const;

  // The window's frame as the screen shows it, as RGB bytes row by row
  // (the colours looked up one row at a time); false when not viewable.
  bool screen_rgb(std::vector<unsigned char>& rgb, int& w, int& h,
                  void (*progress)(int row) = nullptr) const;

  window_impl* impl() const { return d_.get(); }

 protected:
  double dev_width() const override;
  double dev_height() const override;
  void dev_begin(unsigned rgb) override;
  void dev_end() override;
  void dev_line(const std::vector<double>& px, const std::vector<double>& py,
                bool closed) override;
  void dev_fill(const std::vector<double>& px, const std::vector<double>& py) override;
  void dev_rect(double x, double y, double w, double h, bool fill) override;
  void dev_circle(double cx, double cy, double r, bool fill) override;
  void dev_text(double x, double y, const std::string& s, bool centred, unsigned bg_rgb,
                bool opaque) override;
  double dev_text_width(const std::string& s) override;
  double dev_text_height() override;
  void dev_pixmap(double x, double y, const pixmap& p) override;
  void dev_erase(unsigned rgb) override;

 private:
  friend struct window_impl;
  std::unique_ptr<window_impl> d_;
};

// A dialog panel (a window without drawing area).
class panel : public window {
 public:
  panel() = default;
  explicit panel(const string& title) : window(title) {}
};

// Blocks until any window has an event; answers its kind and fills the
// window, value and user coordinates. no_event when no window is open.
int read_event(window*& w, int& val, double& x, double& y);
int read_event(window*& w, int& val, double& x, double& y, unsigned long& t);
// Queues a timer event of no window, so that the blocking read returns
// (to a loop that tests a flag set by a callback or a timer).
void wake_event_read();
// The next queued event of any window without waiting; no_event when none.
int get_event(window*& w, int& val, double& x, double& y);

// Lets the X server catch up with the windows shown and closed so far and
// draws again what the closed ones uncovered, so that a screen grab that
// follows sees the screen as it now is (a panel just closed gone from over
// its window).  Processes the events pending now, as the event read does.
void sync_screen();

// Whether the X display can be opened; `why` gets the reason when not.
// Making a window without a display prints that reason and exits with 1.
bool display_available(std::string* why = nullptr);

// Message boxes centred on the screen.
void acknowledge(const string& text);
bool confirm(const string& text);

}  // namespace leda

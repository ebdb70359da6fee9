// Windows deleted from inside their own callbacks, exposures and redraws
// during buffered drawing, many windows opened and closed (leaks show in
// the sanitizer build), the status line and cursors, and no display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "gui_testing.h"
#include "platform/leda/gui/gui_test.h"
#include "platform/leda/gui/menu.h"
#include "platform/leda/palette.h"
#include "platform/leda/gui/window.h"

namespace {

using guitest::Xdo;

unsigned Pixel(const leda::window& w, int px, int py) {
  std::vector<unsigned char> rgb;
  int gw = 0, gh = 0;
  if (!w.screen_rgb(rgb, gw, gh) || px >= gw || py >= gh) return 0x1000000;
  const size_t k = (static_cast<size_t>(py) * gw + px) * 3;
  return (unsigned{rgb[k]} << 16) | (unsigned{rgb[k + 1]} << 8) | rgb[k + 2];
}

leda::window* g_self = nullptr;
void DeleteSelf(int) {
  delete g_self;
  g_self = nullptr;
}
void DeleteOnClose(leda::window* w) {
  delete w;
  g_self = nullptr;
}
bool Gone(void*) { return g_self == nullptr; }

TEST(Robustness, AWindowDeletedFromInsideItsOwnCallbacks) {
  // From its menu-bar button.
  g_self = new leda::window(300, 200, "self");
  g_self->button("Close", DeleteSelf);
  g_self->init(0, 100, 0);
  g_self->display(100, 100);
  int x, y;
  ASSERT_TRUE(leda::test::bar_entry_center(*g_self, 0, x, y));
  Xdo("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
  EXPECT_TRUE(leda::test::wait_until(Gone, nullptr));
  // From its window-manager close handler, with events still queued.
  g_self = new leda::window(300, 200, "self");
  g_self->set_window_delete_handler(DeleteOnClose);
  g_self->display(100, 100);
  Xdo("mousemove --window " + std::to_string(leda::test::canvas_xid(*g_self)) + " 5 5 click 1");
  leda::test::send_close(leda::test::frame_xid(*g_self));
  EXPECT_TRUE(leda::test::wait_until(Gone, nullptr));
  // From a popup entry.
  g_self = new leda::window(300, 200, "self");
  g_self->display(100, 100);
  leda::menu m;
  m.button("Delete", 3, DeleteSelf);
  struct Press {
    static void run(void*) {
      int a, b, c, d;
      if (!leda::test::modal_geometry(a, b, c, d)) {
        leda::test::after(0.02, run, nullptr);
        return;
      }
      guitest::Sh("xdotool key Down Return");
    }
  };
  leda::test::after(0.02, Press::run, nullptr);
  EXPECT_EQ(m.open(*g_self, 10, 10), 3);
  EXPECT_EQ(g_self, nullptr);
  // Nothing of the deleted windows reaches the read; with no window open
  // the read answers "no event" instead of blocking.
  leda::window* w = nullptr;
  int val;
  double ex, ey;
  EXPECT_EQ(leda::read_event(w, val, ex, ey), leda::no_event);
  EXPECT_EQ(w, nullptr);
}

void CloseOnly(leda::window* w) { w->close(); }

struct KeyRead {
  leda::window* w;
  int val;
  bool closing_alive;  // whether the closing window was still there
};

// Key events that any window got while `seconds` pass.
std::vector<KeyRead> KeysFor(double seconds) {
  std::vector<KeyRead> keys;
  for (int i = 0; i < static_cast<int>(seconds / 0.05); ++i) {
    leda::test::wait(0.05);
    leda::window* w = nullptr;
    int val;
    double x, y;
    int k;
    while ((k = leda::get_event(w, val, x, y)) != leda::no_event)
      if (k == leda::key_press_event) keys.push_back(KeyRead{w, val, g_self != nullptr});
  }
  return keys;
}

// A key sent to a window in the same moment as the window's close (both
// queued while the program is busy) reaches that window or nothing, never
// the window that has the keyboard focus after it.
TEST(Robustness, AKeyForAClosingWindowReachesNoOtherWindow) {
  struct Case {
    const char* name;
    bool key_first, by_focus, delete_it;
  } cases[] = {{"typed, then closed and deleted", true, true, true},
               {"closed and deleted, then typed", false, true, true},
               {"sent, then closed and deleted", true, false, true},
               {"closed and deleted, then sent", false, false, true},
               {"typed, then closed", true, true, false},
               {"closed, then sent", false, false, false}};
  leda::window main(300, 200, "main");
  main.display(0, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_self = new leda::window(200, 150, "about");
    g_self->set_window_delete_handler(c.delete_it ? DeleteOnClose : CloseOnly);
    g_self->display(400, 0);
    leda::test::pump();
    const std::string about = std::to_string(leda::test::frame_xid(*g_self));
    Xdo("windowfocus --sync " + about);
    KeysFor(0.1);
    leda::window* closing = g_self;
    auto key = [&] { Xdo(c.by_focus ? "key ctrl+g" : "key --window " + about + " ctrl+g"); };
    if (c.key_first) key();
    leda::test::send_close(leda::test::frame_xid(*g_self));
    if (!c.key_first) key();
    for (const KeyRead& k : KeysFor(0.5)) {
      EXPECT_EQ(k.w, closing) << "key " << k.val << " reached another window";
      if (c.delete_it) {
        EXPECT_TRUE(k.closing_alive) << "key " << k.val << " outlived its window";
      }
    }
    if (c.delete_it) {
      EXPECT_EQ(g_self, nullptr) << "the close was handled";
    } else {
      EXPECT_FALSE(g_self->is_open());
      delete g_self;
    }
    g_self = nullptr;
  }
}

// Events that came while a window was open and are still queued when the
// program has closed it (a key and a click typed into it, then its close
// read in the same batch, or the program closing it) reach no window when
// they are read: neither the closed one nor another.
TEST(Robustness, EventsQueuedForAWindowClosedBeforeTheReadReachNoWindow) {
  leda::window main(300, 200, "main");
  main.display(0, 0);
  for (const bool by_handler : {true, false}) {
    SCOPED_TRACE(by_handler ? "closed by its close handler" : "closed by the program");
    leda::window about(200, 150, "about");
    about.set_window_delete_handler(CloseOnly);
    about.display(400, 0);
    leda::test::pump();
    KeysFor(0.1);
    Xdo("key --window " + std::to_string(leda::test::frame_xid(about)) + " ctrl+g");
    Xdo("mousemove --window " + std::to_string(leda::test::canvas_xid(about)) + " 20 20 click 1");
    // xdotool has ended, so its events are in the program's X queue: one
    // pump turns them into queued events of the open window
    leda::test::pump();
    ASSERT_TRUE(about.is_open());
    if (by_handler) {
      leda::test::send_close(leda::test::frame_xid(about));
      ASSERT_TRUE(leda::test::wait_until([](void* w) { return !static_cast<leda::window*>(w)->is_open(); },
                                         &about));
    } else {
      about.close();
    }
    std::vector<int> kinds;
    leda::window* w = nullptr;
    int val;
    double x, y;
    for (int k; (k = leda::get_event(w, val, x, y)) != leda::no_event;)
      if (k != leda::timer_event) kinds.push_back(k);
    EXPECT_TRUE(kinds.empty()) << kinds.size() << " events, the first of kind " << kinds[0];
  }
}

int g_redraws = 0;
void GreenRedraw(leda::window* w) {
  ++g_redraws;
  w->start_buffering();
  w->clear(3);
  w->flush_buffer();
  w->stop_buffering();
}

TEST(Robustness, ExposuresAndRedrawsDuringBufferedDrawing) {
  leda::window w(200, 150, "buffered");
  w.init(0, 200, 0);
  w.display(300, 300);
  w.clear(4);
  leda::test::pump();
  EXPECT_EQ(Pixel(w, 100, 75), leda::palette_rgb(4));
  w.start_buffering();
  EXPECT_TRUE(w.is_buffering());
  w.clear(2);
  leda::test::pump();
  EXPECT_EQ(Pixel(w, 100, 75), leda::palette_rgb(4)) << "buffered drawing reached the screen";
  // Unmapped and mapped again: the exposure shows the previous picture.
  const std::string id = std::to_string(leda::test::frame_xid(w));
  Xdo("windowunmap --sync " + id);
  Xdo("windowmap --sync " + id);
  leda::test::pump();
  EXPECT_EQ(Pixel(w, 100, 75), leda::palette_rgb(4));
  // A redraw handler with buffering of its own, run in the middle.
  w.set_redraw(GreenRedraw);
  w.redraw();
  EXPECT_EQ(g_redraws, 1);
  EXPECT_EQ(Pixel(w, 100, 75), leda::palette_rgb(3));
  w.draw_box(0, 0, 20, 20, 2);
  w.flush_buffer();
  w.stop_buffering();
  EXPECT_FALSE(w.is_buffering());
  leda::test::pump();
  EXPECT_EQ(Pixel(w, 100, 75), leda::palette_rgb(3));
  EXPECT_EQ(Pixel(w, 5, 145), leda::palette_rgb(2));
  // A resize runs the redraw handler and keeps x range and lower y.
  Xdo("windowsize --sync " + id + " 300 150");
  leda::test::wait_until([](void*) { return g_redraws >= 2; }, nullptr);
  EXPECT_EQ(g_redraws, 2);
  EXPECT_EQ(w.width(), 300);
  EXPECT_DOUBLE_EQ(w.xmax(), 200);
  EXPECT_DOUBLE_EQ(w.ymax(), 100);
  int val;
  double x, y;
  int kind;
  do kind = w.get_event(val, x, y);
  while (kind != leda::no_event && kind != leda::configure_event);
  EXPECT_EQ(kind, leda::configure_event);
}

void Nothing(int) {}

TEST(Robustness, HundredWindowsOpenedAndClosedLeaveNothingBehind) {
  const int before = leda::test::live_window_count();
  for (int i = 0; i < 100; ++i) {
    auto* w = new leda::window(160, 120, "window " + std::to_string(i));
    if (i % 2) w->button("Close", i, Nothing);
    w->init(0, 16, 0);
    w->display(10 + (i % 10) * 30, 10 + (i / 10) * 20);
    w->set_cursor(leda::cursor_watch);
    w->open_status_window();
    w->set_status_string("busy");
    w->start_buffering();
    w->draw_disc(8, 6, 4, i % 17);
    w->flush_buffer();
    w->stop_buffering();
    Xdo("mousemove --window " + std::to_string(leda::test::canvas_xid(*w)) + " 5 5");
    leda::test::pump();
    if (i % 3 == 0) w->close();
    delete w;
  }
  leda::test::pump();
  leda::test::pump();
  EXPECT_EQ(leda::test::live_window_count(), before);
}

TEST(Robustness, StatusLineCursorsAndTheirReadBack) {
  leda::window w(300, 200, "status");
  w.init(0, 300, 0);
  w.display(50, 50);
  w.clear(4);
  EXPECT_EQ(w.get_cursor(), -1);
  EXPECT_EQ(w.set_cursor(leda::cursor_target), -1);
  EXPECT_EQ(w.set_cursor(leda::cursor_watch), leda::cursor_target);
  EXPECT_EQ(w.set_cursor(151), leda::cursor_watch);  // not a cursor shape: ignored
  EXPECT_EQ(w.get_cursor(), leda::cursor_watch);
  for (int shape : {leda::cursor_arrow, leda::cursor_cross, leda::cursor_dotbox})
    w.set_cursor(shape);
  EXPECT_EQ(w.set_cursor(-1), leda::cursor_dotbox);

  w.open_status_window();
  w.set_status_string("Select point as new center of window.");
  EXPECT_TRUE(w.status_window_open());
  leda::test::pump();
  // 17 pixels of colour 16 at the bottom, the drawing above them.
  EXPECT_EQ(Pixel(w, 299, 199), leda::palette_rgb(16));
  EXPECT_EQ(Pixel(w, 299, 184), leda::palette_rgb(16));
  EXPECT_EQ(Pixel(w, 299, 182), leda::palette_rgb(4));
  w.close_status_window();
  leda::test::pump();
  EXPECT_EQ(Pixel(w, 299, 199), leda::palette_rgb(4));
}

TEST(NoDisplay, AClearMessageAndStatusOneInsteadOfACrash) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  unsetenv("DISPLAY");
  std::string why;
  EXPECT_FALSE(leda::display_available(&why));
  EXPECT_EQ(why, "cannot open a window: DISPLAY is not set (no X display to draw on)");
  EXPECT_EXIT({ leda::window w(100, 100, "x"); }, ::testing::ExitedWithCode(1),
              "^Kolvarinthe: cannot open a window: DISPLAY is not set");
  EXPECT_EXIT({ leda::panel p("x"); }, ::testing::ExitedWithCode(1), "DISPLAY is not set");
  setenv("DISPLAY", ":987", 1);
  EXPECT_FALSE(leda::display_available(&why));
  EXPECT_EQ(why, "cannot open the X display \":987\"");
  EXPECT_EXIT({ leda::window w(100, 100, "x"); }, ::testing::ExitedWithCode(1),
              "^Kolvarinthe: cannot open the X display \":987\"");
}

}  // namespace

// Scripted input (xdotool) arriving through the pull-style event read:
// kinds, buttons, key codes, modifiers and user coordinates; menu-bar and
// popup entries running their callbacks; the window manager's close.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui_testing.h"
#include "platform/leda/gui/gui_test.h"
#include "platform/leda/gui/menu.h"
#include "platform/leda/pixmap.h"
#include "platform/leda/gui/window.h"

namespace {

using guitest::Xdo;

struct Event {
  int kind = leda::no_event, val = 0;
  double x = 0, y = 0;
  bool shift = false, ctrl = false, alt = false;
};

// The next event of the window, skipping the kinds in `skip`; no_event
// after a few seconds without one.
Event Next(leda::window& w, std::vector<int> skip = {}) {
  for (int tries = 0; tries < 200; ++tries) {
    Event e;
    e.kind = w.get_event(e.val, e.x, e.y);
    if (e.kind == leda::no_event) {
      leda::test::wait(0.05);
      continue;
    }
    e.shift = w.shift_key_down();
    e.ctrl = w.ctrl_key_down();
    e.alt = w.alt_key_down();
    bool skipped = false;
    for (int k : skip) skipped = skipped || k == e.kind;
    if (!skipped) return e;
  }
  return Event{};
}

std::string Id(unsigned long xid) { return std::to_string(xid); }

class Events : public ::testing::Test {
 protected:
  void SetUp() override {
    w.init(-10, 20, 5);  // 10 pixels per unit; y from 5 to 25
    w.display(100, 100);
    canvas = Id(leda::test::canvas_xid(w));
    Xdo("windowfocus --sync " + Id(leda::test::frame_xid(w)));
  }
  leda::window w{300, 200, "events"};
  std::string canvas;
};

TEST_F(Events, ClicksOfEveryButtonArriveAtTheirUserCoordinates) {
  struct Click {
    int px, py, button, want;
  } clicks[] = {{30, 40, 1, leda::mouse_left}, {150, 100, 2, leda::mouse_middle},
                {299, 0, 3, leda::mouse_right}, {0, 199, 1, leda::mouse_left}};
  for (const Click& c : clicks) {
    Xdo("mousemove --window " + canvas + " " + std::to_string(c.px) + " " +
        std::to_string(c.py) + " click " + std::to_string(c.button));
    const Event press = Next(w, {leda::motion_event});
    EXPECT_EQ(press.kind, leda::button_press_event);
    EXPECT_EQ(press.val, c.want);
    EXPECT_DOUBLE_EQ(press.x, -10 + c.px / 10.0);
    EXPECT_DOUBLE_EQ(press.y, 5 + (200 - c.py) / 10.0);
    const Event release = Next(w, {leda::motion_event});
    EXPECT_EQ(release.kind, leda::button_release_event);
    EXPECT_EQ(release.val, c.want);
  }
  // The read over all windows names the window.
  Xdo("mousemove --window " + canvas + " 5 5 click 1");
  leda::window* from = nullptr;
  int val;
  double x, y;
  int kind;
  do kind = leda::read_event(from, val, x, y);
  while (kind == leda::motion_event);
  EXPECT_EQ(kind, leda::button_press_event);
  EXPECT_EQ(from, &w);
}

TEST_F(Events, KeysGiveTheirCodesAndModifiers) {
  Xdo("key a shift+a ctrl+g Left Right Up Down KP_Add plus alt+x Escape F3 Return BackSpace");
  struct Key {
    int code;
    bool shift, ctrl, alt;
  } want[] = {{'a', false, false, false},         {'A', true, false, false},
              {7, false, true, false},             {leda::key_left, false, false, false},
              {leda::key_right, false, false, false}, {leda::key_up, false, false, false},
              {leda::key_down, false, false, false},  {'+', false, false, false},
              {'+', true, false, false},           {'x', false, false, true},
              {leda::key_escape, false, false, false}, {leda::key_f1 + 2, false, false, false},
              {leda::key_return, false, false, false}, {leda::key_backspace, false, false, false}};
  for (const Key& k : want) {
    const Event e = Next(w, {leda::key_release_event, leda::motion_event});
    EXPECT_EQ(e.kind, leda::key_press_event);
    EXPECT_EQ(e.val, k.code);
    EXPECT_EQ(e.shift, k.shift) << k.code;
    EXPECT_EQ(e.ctrl, k.ctrl) << k.code;
    EXPECT_EQ(e.alt, k.alt) << k.code;
  }
}

TEST_F(Events, ADragGivesPressMotionAndReleaseWhereThePointerIs) {
  Xdo("mousemove --window " + canvas + " 10 10 mousedown 1 mousemove --window " + canvas +
      " 40 50 mousemove --window " + canvas + " 60 80 mouseup 1");
  const Event press = Next(w, {leda::motion_event});
  EXPECT_EQ(press.kind, leda::button_press_event);
  EXPECT_DOUBLE_EQ(press.x, -9);
  EXPECT_DOUBLE_EQ(press.y, 24);
  Event e = Next(w);
  EXPECT_EQ(e.kind, leda::motion_event);
  Event last = e;
  while (e.kind == leda::motion_event) {
    last = e;
    e = Next(w);
  }
  EXPECT_DOUBLE_EQ(last.x, -4);
  EXPECT_DOUBLE_EQ(last.y, 17);
  EXPECT_EQ(e.kind, leda::button_release_event);
  EXPECT_DOUBLE_EQ(e.x, -4);
  EXPECT_DOUBLE_EQ(e.y, 17);
}

TEST_F(Events, MouseReadsWaitForAPressAndTheRubberBandEndsAtTheSecond) {
  Xdo("mousemove --window " + canvas + " 100 100 click 3");
  double x, y;
  EXPECT_EQ(w.read_mouse(x, y), leda::mouse_right);
  EXPECT_DOUBLE_EQ(x, 0);
  EXPECT_DOUBLE_EQ(y, 15);
  Xdo("mousemove --window " + canvas + " 150 50 mousemove --window " + canvas +
      " 200 20 click 1");
  EXPECT_EQ(w.read_mouse_rect(0, 15, x, y), leda::mouse_left);
  EXPECT_DOUBLE_EQ(x, 10);
  EXPECT_DOUBLE_EQ(y, 23);
}

int g_handler_calls = 0;
leda::window* g_handler_window = nullptr;
void OnClose(leda::window* w) {
  ++g_handler_calls;
  g_handler_window = w;
}

TEST_F(Events, WindowManagerCloseCallsTheHandlerOrQueuesADestroyEvent) {
  leda::test::send_close(leda::test::frame_xid(w));
  const Event e = Next(w, {leda::motion_event});
  EXPECT_EQ(e.kind, leda::destroy_event);
  EXPECT_TRUE(w.is_open());

  w.set_window_delete_handler(OnClose);
  g_handler_calls = 0;
  leda::test::send_close(leda::test::frame_xid(w));
  EXPECT_TRUE(leda::test::wait_until([](void*) { return g_handler_calls > 0; }, nullptr));
  EXPECT_EQ(g_handler_calls, 1);
  EXPECT_EQ(g_handler_window, &w);
}

double g_hx = 0, g_hy = 0;
leda::window* g_hw = nullptr;
void OnPointer(leda::window* w, double x, double y) {
  g_hw = w;
  g_hx = x;
  g_hy = y;
}

TEST(EventsPointer, PositionGoesToTheCoordinateHandlerOrTheMenuBar) {
  leda::menu m;
  leda::window w(400, 300, "coordinates");
  w.button("File", m);
  w.set_show_coordinates(true);
  w.init(0, 100, 0);
  w.display(80, 80);
  const std::string canvas = Id(leda::test::canvas_xid(w));
  Xdo("mousemove --window " + canvas + " 100 75");
  EXPECT_TRUE(leda::test::wait_until(
      [](void* p) { return leda::test::coordinates_text(*static_cast<leda::window*>(p)) != ""; },
      &w));
  EXPECT_EQ(leda::test::coordinates_text(w), "25.00  50.00");  // 275 - 75 = 200 px up
  w.set_coord_handler(OnPointer);
  Xdo("mousemove --window " + canvas + " 200 175");
  EXPECT_TRUE(leda::test::wait_until([](void*) { return g_hw != nullptr; }, nullptr));
  EXPECT_EQ(g_hw, &w);
  EXPECT_DOUBLE_EQ(g_hx, 50);
  EXPECT_DOUBLE_EQ(g_hy, 25);
}

// The main window's shape: a 650-pixel frame whose menu bar, with a wide
// picture button, leaves no room for the coordinates beside the entries.
TEST(EventsPointer, CoordinatesShowWholeWhenTheMenuBarIsFull) {
  std::vector<std::string> lines = {"191 32 1 1", ". c #4060a0"};
  for (int y = 0; y < 32; ++y) lines.push_back(std::string(191, '.'));
  std::vector<const char*> ptrs;
  for (const std::string& l : lines) ptrs.push_back(l.c_str());
  const leda::pixmap pic(ptrs.data());
  leda::menu m;
  struct Case {
    int width;
    std::vector<std::string> entries;
    bool own_row;
  } cases[] = {{650, {"File", "View", "Window", "Set", "Select", "Run", "Exit"}, true},
               {900, {"File", "View", "Window", "Set", "Select", "Run", "Exit"}, false},
               {400, {"File"}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    leda::window w(c.width, 650, "coordinates");
    w.set_show_coordinates(true);
    if (c.entries.size() > 1) w.button(pic, "About", nullptr);
    for (const std::string& e : c.entries) w.button(e, m);
    w.make_menu_bar();
    w.init(-1000, 1000, -1000);
    w.display(0, 0);
    const int bar = c.entries.size() > 1 ? 38 : 25;
    // The drawing area keeps the size the window asked for.
    EXPECT_EQ(w.width(), c.width);
    EXPECT_EQ(w.height(), 650 - bar);
    EXPECT_EQ(w.frame_height(), c.own_row ? 650 + 25 : 650);
    // The longest position of the area shows whole, inside the frame and
    // clear of the bar's entries.
    Xdo("mousemove --window " + Id(leda::test::canvas_xid(w)) + " 0 " +
        std::to_string(w.height() - 1));
    EXPECT_TRUE(leda::test::wait_until(
        [](void* p) {
          return leda::test::coordinates_text(*static_cast<leda::window*>(p)) != "";
        },
        &w));
    const std::string shown = leda::test::coordinates_text(w);  // "-1000.00  -99x.xx"
    EXPECT_EQ(shown.substr(0, 12), "-1000.00  -9") << shown;
    EXPECT_EQ(shown.size(), 17u) << shown;
    int left = 0, top = 0, right = 0, bottom = 0, text = 0;
    ASSERT_TRUE(leda::test::coordinates_room(w, left, top, right, bottom, text));
    EXPECT_LE(text, right - left);
    EXPECT_LE(right, w.frame_width());
    EXPECT_EQ(top, c.own_row ? bar : 0);
    EXPECT_EQ(bottom, c.own_row ? bar + 25 : bar);
    EXPECT_EQ(w.frame_height() - w.height(), bottom) << "the drawing area starts below";
    int ex, ey;
    const int last = static_cast<int>(c.entries.size() - (c.entries.size() > 1 ? 0 : 1));
    ASSERT_TRUE(leda::test::bar_entry_center(w, last, ex, ey));
    if (!c.own_row) {
      EXPECT_GT(left, ex - w.xpos());
    }
    // Ink of the text in the display's rows at its right.
    std::vector<unsigned char> rgb;
    int gw = 0, gh = 0;
    leda::test::pump();
    ASSERT_TRUE(w.screen_rgb(rgb, gw, gh));
    int ink = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = right - text; x < right; ++x)
        if (rgb[(static_cast<size_t>(y) * gw + x) * 3] < 60) ++ink;
    EXPECT_GT(ink, 40);
  }
}

int g_chosen = -1;
void Pick(int v) { g_chosen = v; }
bool Chosen(void*) { return g_chosen != -1; }

// Presses keys once the popup or pulldown is on the screen.
void KeysWhenMenuShows(void* keys) {
  int x, y, w, h;
  if (!leda::test::modal_geometry(x, y, w, h)) {
    leda::test::after(0.02, KeysWhenMenuShows, keys);
    return;
  }
  guitest::Sh("xdotool key " + *static_cast<std::string*>(keys));
}

// Walks into a submenu with the keyboard: selects its entry, waits until
// the submenu is on the screen beside the menu, then enters and picks.
struct SubmenuKeys {
  std::string select, pick;
  int stage = 0, menu_right = 0;
};
void EnterSubmenu(void* arg) {
  auto* k = static_cast<SubmenuKeys*>(arg);
  int x, y, w, h;
  const bool shown = k->stage == 0 ? leda::test::modal_geometry(x, y, w, h)
                                   : leda::test::window_right_of(k->menu_right, x, y, w, h);
  if (!shown) {
    leda::test::after(0.02, EnterSubmenu, arg);
    return;
  }
  if (k->stage++ == 0) {
    k->menu_right = x + w - 2;
    guitest::Sh("xdotool key " + k->select);
    leda::test::after(0.02, EnterSubmenu, arg);
  } else {
    guitest::Sh("xdotool key " + k->pick);
  }
}

struct MenuTree {
  leda::menu file, sub;
  MenuTree() {
    file.button("a/b & c_d", 1, Pick);
    file.separator();
    file.button("Second", 2, Pick);
    file.button("Sub", sub);
    sub.button("Deep", 7, Pick);
  }
};

TEST(Menus, MenuBarEntriesAndSubmenusRunTheirCallbacks) {
  MenuTree t;
  leda::window w(400, 300, "menus");
  w.button("File", t.file);
  w.button("Go", 5, Pick);
  w.make_menu_bar();
  w.init(0, 100, 0);
  w.display(50, 50);
  EXPECT_EQ(w.height(), 275);  // the bar takes 25 pixels of the window
  int x, y;
  // A bar button with a callback.
  g_chosen = -1;
  ASSERT_TRUE(leda::test::bar_entry_center(w, 1, x, y));
  Xdo("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
  EXPECT_TRUE(leda::test::wait_until(Chosen, nullptr));
  EXPECT_EQ(g_chosen, 5);
  // The third entry of File, then into its submenu.
  struct Case {
    std::string keys;
    int want;
  } cases[] = {{"Down Return", 1}, {"Down Down Return", 2}};
  for (Case& c : cases) {
    g_chosen = -1;
    ASSERT_TRUE(leda::test::bar_entry_center(w, 0, x, y));
    leda::test::after(0.02, KeysWhenMenuShows, &c.keys);
    Xdo("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
    EXPECT_TRUE(leda::test::wait_until(Chosen, nullptr)) << c.keys;
    EXPECT_EQ(g_chosen, c.want) << c.keys;
  }
  // Into the submenu.
  g_chosen = -1;
  ASSERT_TRUE(leda::test::bar_entry_center(w, 0, x, y));
  SubmenuKeys keys{"Down Down Down", "Right Return"};
  leda::test::after(0.02, EnterSubmenu, &keys);
  Xdo("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
  EXPECT_TRUE(leda::test::wait_until(Chosen, nullptr));
  EXPECT_EQ(g_chosen, 7);

  // A disabled menu bar runs nothing.
  w.disable_panel();
  EXPECT_TRUE(w.panel_disabled());
  g_chosen = -1;
  ASSERT_TRUE(leda::test::bar_entry_center(w, 1, x, y));
  Xdo("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
  leda::test::wait_until([](void*) { return false; }, nullptr, 0.3);
  EXPECT_EQ(g_chosen, -1);
  w.enable_panel();
  Xdo("click 1");
  EXPECT_TRUE(leda::test::wait_until(Chosen, nullptr));
  EXPECT_EQ(g_chosen, 5);
}

TEST(Menus, APictureButtonWidensTheBarAndRunsItsCallback) {
  std::vector<std::string> lines = {"40 32 2 1", ". c #ff0000", "# c None"};
  for (int y = 0; y < 32; ++y) lines.push_back(std::string(40, y < 16 ? '.' : '#'));
  std::vector<const char*> ptrs;
  for (const std::string& l : lines) ptrs.push_back(l.c_str());
  const leda::pixmap pic(ptrs.data());
  ASSERT_FALSE(pic.empty());
  MenuTree t;
  leda::window w(400, 300, "picture");
  w.button(pic, "About", Pick);
  w.button("File", t.file);
  w.set_icon(pic);
  w.init(0, 100, 0);
  w.display(50, 50);
  EXPECT_EQ(w.height(), 300 - 38);  // the bar holds the 32-pixel picture
  // The window manager hint of the icon holds the picture's size.
  EXPECT_EQ(guitest::Sh("xprop -id " + Id(leda::test::frame_xid(w)) +
                        " _NET_WM_ICON | grep -q 'Icon (40 x 32)'"),
            0);
  // The picture's red upper half shows at the left of the bar.
  leda::test::pump();
  std::vector<unsigned char> rgb;
  int gw, gh;
  ASSERT_TRUE(w.screen_rgb(rgb, gw, gh));
  const size_t k = (static_cast<size_t>(8) * gw + 14) * 3;
  EXPECT_EQ(rgb[k], 255);
  EXPECT_EQ(rgb[k + 1], 0);
  EXPECT_EQ(rgb[k + 2], 0);
  g_chosen = -1;
  int x, y;
  ASSERT_TRUE(leda::test::bar_entry_center(w, 0, x, y));
  Xdo("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
  EXPECT_TRUE(leda::test::wait_until(Chosen, nullptr));
  EXPECT_EQ(g_chosen, 0);
}

// Walks a cascade with the keyboard once each menu is on the screen: the
// pulldown, the submenu of its third entry, the submenu of that one's
// second entry; then records every menu window and ends with Escape.
struct Cascade {
  int bar_bottom = 0, stage = 0, settle = 0;
  std::vector<leda::test::rect> lists;  // the menus below the bar, oldest first
};
std::vector<leda::test::rect> MenusBelow(int y) {
  std::vector<leda::test::rect> lists;
  for (const leda::test::rect& r : leda::test::menu_windows())
    if (r.y >= y) lists.push_back(r);
  return lists;
}
void WalkCascade(void* arg) {
  auto* c = static_cast<Cascade*>(arg);
  if (static_cast<int>(MenusBelow(c->bar_bottom).size()) < c->stage + 1) {
    leda::test::after(0.02, WalkCascade, arg);
    return;
  }
  static const char* const keys[] = {"Down Down Down", "Right Down"};
  if (c->stage < 2) {
    guitest::Sh(std::string("xdotool key ") + keys[c->stage++]);
    leda::test::after(0.02, WalkCascade, arg);
    return;
  }
  if (c->settle++ < 5) {  // let the last submenu find its place
    leda::test::after(0.05, WalkCascade, arg);
    return;
  }
  c->lists = MenusBelow(c->bar_bottom);
  guitest::Sh("xdotool key Escape Escape Escape");
}

TEST(Submenus, OpenBesideTheirItemInsideTheScreen) {
  int screen_w = 0, screen_h = 0;
  {
    FILE* f = popen("xdotool getdisplaygeometry", "r");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(fscanf(f, "%d %d", &screen_w, &screen_h), 2);
    pclose(f);
  }
  ASSERT_EQ(screen_w, 1280);
  leda::menu file, p2p, doa;
  file.button("About (A)", 1, Pick);
  file.button("Load Environment (E)", 2, Pick);
  file.button("Point-to-Point", p2p);
  file.button("Point-to-Multi", 3, Pick);
  p2p.button("Power Delay Profile", 4, Pick);
  p2p.button("Direction of Arrival", doa);
  for (const char* e : {"Receiver Azimuth", "Receiver Elevation", "Transmitter Azimuth",
                        "Transmitter Elevation"})
    doa.button(e, 5, Pick);
  // The main window's shape at the screen's upper right; the cascade hangs
  // from each of its entries in turn, the last near the screen's edge.
  leda::window w(650, 650, "cascade");
  const char* const entries[] = {"File", "View", "Window", "Set", "Select", "Run"};
  for (const char* e : entries) w.button(e, file);
  w.make_menu_bar();
  w.init(0, 100, 0);
  w.display(leda::window::max, leda::window::min);
  for (int entry = 0; entry < 6; ++entry) {
    SCOPED_TRACE(entries[entry]);
    int x, y;
    ASSERT_TRUE(leda::test::bar_entry_center(w, entry, x, y));
    Cascade c;
    c.bar_bottom = y + 5;  // below the title box over the bar entry
    leda::test::after(0.02, WalkCascade, &c);
    Xdo("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
    EXPECT_TRUE(leda::test::wait_until(
        [](void* a) { return !static_cast<Cascade*>(a)->lists.empty(); }, &c));
    ASSERT_EQ(c.lists.size(), 3u);
    leda::test::wait(0.1);
    for (size_t k = 0; k < 3; ++k) {
      const leda::test::rect& m = c.lists[k];
      EXPECT_GE(m.x, 0) << k;
      EXPECT_LE(m.x + m.w, screen_w) << k;
      if (k == 0) continue;
      const leda::test::rect& parent = c.lists[k - 1];
      // Beside the menu it came from (touching it, never over it), with its
      // first row at the row of the item that opened it (the third, then
      // the second).
      EXPECT_TRUE(m.x == parent.x + parent.w || m.x + m.w == parent.x)
          << "submenu " << k << " at " << m.x << ".." << m.x + m.w << " is not beside its menu at "
          << parent.x << ".." << parent.x + parent.w;
      EXPECT_GT(m.y, parent.y) << k;
      EXPECT_LT(m.y, parent.y + parent.h / 2 + 10) << k;
    }
  }
}

struct PopupSize {
  int w = 0, h = 0, x = 0, y = 0;
};
void MeasureThenPick(void* arg) {
  auto* s = static_cast<PopupSize*>(arg);
  if (!leda::test::modal_geometry(s->x, s->y, s->w, s->h)) {
    leda::test::after(0.02, MeasureThenPick, arg);
    return;
  }
  guitest::Sh("xdotool key Down Down Return");
}

TEST(Menus, PopupOpensAtThePixelAndRunsTheChosenEntry) {
  MenuTree t;
  leda::window w(400, 300, "popup");
  w.init(0, 100, 0);
  w.display(60, 60);
  PopupSize s;
  g_chosen = -1;
  leda::test::after(0.02, MeasureThenPick, &s);
  EXPECT_EQ(t.file.open(w, 120, 80), 2);
  EXPECT_EQ(g_chosen, 2);
  EXPECT_EQ(s.x, w.xpos() + 120);
  EXPECT_EQ(s.y, w.ypos() + 80);
  EXPECT_NEAR(s.w, t.file.width(), 2);
  EXPECT_NEAR(s.h, t.file.height(), 2);
  // A submenu of the popup.
  g_chosen = -1;
  SubmenuKeys keys{"Down Down Down", "Right Return"};
  leda::test::after(0.02, EnterSubmenu, &keys);
  EXPECT_EQ(t.file.open(w, 120, 80), 7);
  EXPECT_EQ(g_chosen, 7);
  // Dismissed with Escape: nothing runs.
  std::string esc = "Escape";
  g_chosen = -1;
  leda::test::after(0.02, KeysWhenMenuShows, &esc);
  EXPECT_EQ(t.file.open(w, 10, 10), -1);
  EXPECT_EQ(g_chosen, -1);
}

}  // namespace

// The settings store with a main window: busy-cursor stack, status line,
// drawing with info texts, the zoom commands on the main window's area,
// and the "Zoom list" and "Zoom area setting" dialogs driven by scripted
// input.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/framework/Qel_Uidata.h"
#include "kernel/base/err.h"
#include "kernel/scene/ui.h"
#include "tests/app/framework/store_testing.h"
#include "tests/app/framework/gui/window_testing.h"

using wintest::ClickButton;
using wintest::DialogScript;

namespace {

void ExpectArea(const leda::window& w, double x0, double x1, double y0) {
  EXPECT_NEAR(w.xmin(), x0, 1e-9);
  EXPECT_NEAR(w.xmax(), x1, 1e-9);
  EXPECT_NEAR(w.ymin(), y0, 1e-9);
}

// Dark pixels in the bottom rows of the window's frame.
int DarkPixelsAtTheBottom(const leda::window& w, int rows) {
  std::vector<unsigned char> rgb;
  int width = 0, height = 0;
  leda::test::pump();
  if (!w.screen_rgb(rgb, width, height)) return -1;
  int dark = 0;
  for (int y = height - rows; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const size_t i = (size_t(y) * width + x) * 3;
      if (rgb[i] < 80 && rgb[i + 1] < 80 && rgb[i + 2] < 80) ++dark;
    }
  return dark;
}

class StoreWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    uidata_cpp.wincoords.Clear();
    uidata_cpp.wincoords.SetCurrent(0, 0, 100, 100);
    uidata_cpp.InfoTextClear();
  }
  WindowRecordGuard record;
  wintest::MainWindow main;
  MessageLog messages;
};

}  // namespace

TEST_F(StoreWindow, CursorStackNestsAndAnExtraPopDoesNothing) {
  const int start = main.w.get_cursor();
  uidata_cpp.CursorPush(150);
  EXPECT_EQ(main.w.get_cursor(), 150);
  uidata_cpp.CursorPush(2);
  EXPECT_EQ(main.w.get_cursor(), 2);
  uidata_cpp.CursorPop();
  EXPECT_EQ(main.w.get_cursor(), 150);
  uidata_cpp.CursorPop();
  EXPECT_EQ(main.w.get_cursor(), start);
  uidata_cpp.CursorPop();
  EXPECT_EQ(main.w.get_cursor(), start);
  EXPECT_TRUE(uidata_cpp.cursor_stack.empty());
}

TEST_F(StoreWindow, StatusLineOpensShowsTheTextAndCloses) {
  uidata_cpp.ShowStatusLine("");
  EXPECT_TRUE(main.w.status_window_open());
  EXPECT_TRUE(uidata_cpp.status_open);
  const int empty = DarkPixelsAtTheBottom(main.w, 14);
  uidata_cpp.ShowStatusLine("Select area to zoom in.");
  EXPECT_GT(DarkPixelsAtTheBottom(main.w, 14), empty + 20);  // the text is drawn
  uidata_cpp.HideStatusLine();
  EXPECT_FALSE(main.w.status_window_open());
  EXPECT_FALSE(uidata_cpp.status_open);
}

TEST_F(StoreWindow, DrawClearsAndDrawsInfoTextsOnlyWhenInteractive) {
  uidata_cpp.InfoTextAppend(leda::point(50, 50), "Tower");
  main.w.draw_box(0, 0, 100, 100, leda::red);
  uidata_cpp.interactive = false;
  uidata_cpp.Draw(&main.w);  // a run without dialogs draws nothing
  std::vector<unsigned char> rgb;
  int w, h;
  leda::test::pump();
  ASSERT_TRUE(main.w.screen_rgb(rgb, w, h));
  const size_t corner = (size_t(h - 5) * w + 5) * 3;
  EXPECT_EQ(rgb[corner], 255);
  EXPECT_LT(rgb[corner + 1], 50);
  uidata_cpp.interactive = true;
  uidata_cpp.Draw(&main.w);
  leda::test::pump();
  ASSERT_TRUE(main.w.screen_rgb(rgb, w, h));
  EXPECT_EQ(rgb[corner + 1], 255);  // cleared with the background colour (white)
  int dark = 0;
  for (int y = h / 2 - 10; y < h / 2 + 10; ++y)
    for (int x = w / 2 - 30; x < w / 2 + 30; ++x)
      if (rgb[(size_t(y) * w + x) * 3] < 80) ++dark;
  EXPECT_GT(dark, 10);  // "Tower" centred at (50, 50)
}

TEST_F(StoreWindow, ZoomCommandsMoveTheMainWindowsArea) {
  uidata_cpp.ZoomDown();
  ExpectArea(main.w, 5, 95, 5);
  uidata_cpp.ZoomUp();
  ExpectArea(main.w, 0, 100, 0);
  uidata_cpp.ZoomMove(3);
  ExpectArea(main.w, 10, 110, 0);
  uidata_cpp.ZoomMove(0);
  ExpectArea(main.w, 10, 110, 10);
  uidata_cpp.ZoomMove(7);
  ExpectArea(main.w, 10, 110, 10);

  // "Reset" with no area labelled "reset": the environment's extent
  uidata_cpp.wincoords.Insert(20, 20, 40, 40, "Reset");
  uidata_cpp.ZoomReset();
  ExpectArea(main.w, 0, 100, 0);
  uidata_cpp.wincoords.Insert(30, 35, 50, 55, "reset");
  uidata_cpp.ZoomReset();
  ExpectArea(main.w, 30, 50, 35);

  // picks through the shell's fields of the window record
  Qel_FrameworkWindow h = record.Saved();
  h.area_get = [](const leda::string& prompt) {
    EXPECT_EQ(std::string(prompt.cstring()), "Select area to zoom in.");
    uidata.rxxmin = 0;
    uidata.rxymin = 0;
    uidata.rxxmax = 10;
    uidata.rxymax = 5;
    return true;
  };
  h.location_get = [](const leda::string& prompt) {
    EXPECT_EQ(std::string(prompt.cstring()), "Select point as new center of window.");
    static double p[3] = {50, 50, 0};
    uidata.ninpoints = 1;
    uidata.inpoints = p;
    return true;
  };
  Qel_FrameworkWindowSet(h);
  uidata_cpp.ZoomArea();  // a square window: the rectangle widened in y
  ExpectArea(main.w, 0, 10, -2.5);
  uidata_cpp.wincoords.SetCurrent(0, 0, 20, 10);
  uidata_cpp.ZoomCenter();
  ExpectArea(main.w, 40, 60, 45);
  uidata.ninpoints = 0;
  uidata.inpoints = nullptr;

  // an area without width is never applied to the window
  uidata_cpp.wincoords.SetCurrent(5, 0, 5, 10);
  uidata_cpp.wincoords.Init(&main.w, 0);
  ExpectArea(main.w, 40, 60, 45);
  uidata_cpp.wincoords.SetCurrent(0, 0, 20, 10);

  h.area_get = [](const leda::string&) { return false; };
  Qel_FrameworkWindowSet(h);
  uidata_cpp.ZoomArea();  // cancelled: nothing
  ExpectArea(main.w, 40, 60, 45);
}

// The reader is headless: it reaches the main window through the
// framework's window record.
TEST_F(StoreWindow, ConfigurationReadAppliesItsCurrentAreaToTheMainWindow) {
  FreshKernelSettings();
  TempDir dir;
  const std::string file = dir / "zoom.cnf";
  WriteText(file, std::string(kHeader) + "window { 10 30 5 25 }\nwindow \"home\" { 1 3 2 4 }\nend\n");
  Qel_Uidata s(true);
  s.SetMainWindow(&main.w);
  ASSERT_TRUE(s.Read(file.c_str()));
  ExpectArea(main.w, 10, 30, 5);
  s.SetMainWindow(nullptr);
}

TEST(ZoomDialogs, ZoomListStoresAppliesEditsAndDeletesNamedAreas) {
  wintest::MainWindow main;
  MessageLog messages;
  uidata_cpp.wincoords.Clear();
  uidata_cpp.wincoords.SetCurrent(0, 0, 100, 100);
  // Zoom list items: 0, 1 texts, 2 "Areas: "; buttons Zoom, Edit, Current,
  // Delete, Clear, Cancel.  Zoom area setting items: 2 label, 3..6 bounds.
  DialogScript script({
      [](leda::window& p) {
        EXPECT_EQ(leda::test::item_text(p, 2), "");
        ClickButton(p, 0);  // Zoom with no such area
      },
      [](leda::window& p) { ClickButton(p, 2); },  // Current: its area dialog
      [](leda::window& p) {
        EXPECT_EQ(leda::test::item_text(p, 2), "current");
        EXPECT_EQ(leda::test::item_text(p, 4), "100");
        ClickButton(p, 0);  // label "current" refused
      },
      [](leda::window& p) {
        leda::test::set_item(p, 2, "a");
        leda::test::set_item(p, 3, "30");
        leda::test::set_item(p, 4, "10");
        ClickButton(p, 0);  // xmax below xmin
      },
      [](leda::window& p) {
        leda::test::set_item(p, 3, "10");
        leda::test::set_item(p, 4, "30");
        leda::test::set_item(p, 5, "20");
        leda::test::set_item(p, 6, "40");
        ClickButton(p, 0);
      },
      [](leda::window& p) {  // the list again, now with "a"
        EXPECT_EQ(uidata_cpp.wincoords.LabelList().size(), 1);
        leda::test::set_item(p, 2, "a");
        ClickButton(p, 0);  // Zoom: applied, the dialog ends
      },
  });
  uidata_cpp.ZoomList();
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(messages.Texts(),
            (std::vector<std::string>{"Zoom area not found in list.",
                                      "You must specify a label != current.",
                                      "Invalid area specified"}));
  ExpectArea(main.w, 10, 30, 20);

  DialogScript more({
      [](leda::window& p) {
        EXPECT_EQ(leda::test::item_text(p, 2), "a");
        ClickButton(p, 1);  // Edit "a"
      },
      [](leda::window& p) {
        leda::test::set_item(p, 2, "b");
        ClickButton(p, 0);
      },
      [](leda::window& p) {
        EXPECT_TRUE(uidata_cpp.wincoords.IsItem("b") != nullptr);
        leda::test::set_item(p, 2, "b");
        ClickButton(p, 3);  // Delete
      },
      [](leda::window& p) {
        EXPECT_TRUE(uidata_cpp.wincoords.LabelList().empty());
        ClickButton(p, 3);  // Delete again: not found
      },
      [](leda::window& p) { ClickButton(p, 5); },  // Cancel
  });
  MessageLog more_messages;
  uidata_cpp.ZoomList();
  EXPECT_TRUE(more.Done());
  EXPECT_EQ(more_messages.Texts(),
            std::vector<std::string>{"Zoom area not found in list."});
}

namespace {

// The zoom list panel as the screen shows it.  In the rows just below the
// middle of its default button ("Current", button 2) only the label and
// the button's right border are dark: the return glyph's dark strokes lie
// above the middle.  The glyph takes as many columns as the button is high
// (26), 4 pixels from the right edge.
struct DefaultButtonRoom {
  int label_right = -1;  // rightmost dark column of the label
  int glyph_left = -1;   // first column of the glyph's room
  bool Measure(const leda::window& p) {
    std::vector<unsigned char> rgb;
    int width = 0, height = 0, px = 0, py = 0, pw = 0, ph = 0, cx = 0, cy = 0;
    leda::test::pump();  // the panel is viewable: its exposure is drawn now
    if (!leda::test::panel_geometry(p, px, py, pw, ph) || !leda::test::button_center(p, 2, cx, cy) ||
        !p.screen_rgb(rgb, width, height))
      return false;
    cx -= px;
    cy -= py;
    std::vector<bool> dark(size_t(width), false);
    for (int y = cy + 1; y <= cy + 3; ++y)
      for (int x = std::max(0, cx - 60); x < width; ++x) {
        const unsigned char* c = &rgb[(size_t(y) * width + x) * 3];
        if (std::max({c[0], c[1], c[2]}) < 0x90) dark[size_t(x)] = true;
      }
    int border = width - 1;
    while (border > cx && !dark[size_t(border)]) --border;
    if (border <= cx) return false;
    glyph_left = border + 1 - 26 - 4;
    int x = border;
    while (x > cx && dark[size_t(x)]) --x;  // the border itself
    while (x > 0 && !dark[size_t(x)]) --x;
    label_right = x;
    return true;
  }
};

}  // namespace

// The "Areas: " field names a listed area, as when the panel opened: the
// area added to an empty list, the first one after the one it named is
// deleted, nothing once the list is cleared.  The default button "Current"
// shows its label clear of its return glyph.
TEST(ZoomDialogs, TheAreasFieldNamesAListedAreaAndCurrentStandsClearOfItsGlyph) {
  wintest::MainWindow main;
  MessageLog messages;
  uidata_cpp.wincoords.Clear();
  uidata_cpp.wincoords.SetCurrent(0, 0, 100, 100);
  DefaultButtonRoom room;
  auto label = [](const char* text) {
    return [text](leda::window& p) {  // the "Zoom area setting" dialog
      leda::test::set_item(p, 2, text);
      ClickButton(p, 0);
    };
  };
  DialogScript script({
      [&](leda::window& p) {
        EXPECT_EQ(leda::test::item_text(p, 2), "");
        EXPECT_TRUE(room.Measure(p));
        ClickButton(p, 2);  // Current
      },
      label("b"),
      [](leda::window& p) {
        EXPECT_EQ(leda::test::item_text(p, 2), "b") << "the area added";
        ClickButton(p, 2);
      },
      label("a"),
      [](leda::window& p) {
        EXPECT_EQ(leda::test::item_text(p, 2), "b") << "still listed";
        ClickButton(p, 3);  // Delete "b"
      },
      [](leda::window& p) {
        EXPECT_EQ(leda::test::item_text(p, 2), "a") << "the first area left";
        ClickButton(p, 4);  // Clear
      },
      [](leda::window& p) {
        EXPECT_EQ(leda::test::item_text(p, 2), "");
        ClickButton(p, 5);  // Cancel
      },
  });
  uidata_cpp.ZoomList();
  EXPECT_TRUE(script.Done());
  EXPECT_TRUE(messages.Texts().empty());
  EXPECT_GE(room.label_right, 0);
  EXPECT_LT(room.label_right, room.glyph_left) << "the label runs into the return glyph";
}

namespace {

// Presses Escape in the file chooser once it is on the screen.
void EscapeWhenShown(void*) {
  if (!leda::test::modal_open()) {
    leda::test::after(0.02, EscapeWhenShown, nullptr);
    return;
  }
  guitest::Sh("xdotool windowfocus --sync " + std::to_string(leda::test::modal_xid()) +
              " key Escape");
}

}  // namespace

TEST_F(StoreWindow, LogFilePanelCancelledLeavesLoggingOff) {
  const Qel_Filename old = uidata_cpp.log_name;
  leda::test::after(0.05, EscapeWhenShown, nullptr);
  uidata_cpp.WriteLogFile(true, true);
  EXPECT_FALSE(uidata_cpp.logging);
  EXPECT_EQ(uidata_cpp.log_file, nullptr);
  EXPECT_EQ(std::string(uidata_cpp.log_name.Name().cstring()), old.Name().cstring());
  ErrorInit(1, ERR_SINK_STDERR, -1, nullptr);
}

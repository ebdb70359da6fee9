// Page setup with a main window: the busy cursor over a refused print, and
// the "Print Setup" dialog driven by scripted input.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/framework/gui/Qel_WPrint.h"
#include "tests/app/framework/gui/window_testing.h"

using wintest::ClickButton;
using wintest::DialogScript;

// Drives Qel_WPrint with a real main window, first through the PreWork and PostWork pair around a
// page, then through UiDialog. A refused PreWork sets the busy cursor just as an accepted one
// does, so PostWork has to follow either to restore it. In the dialog test each lambda of a script
// handles one opening of the dialog, and the fields of pr are checked after UiDialog has returned.
TEST(PrintWindow, RefusedPrintKeepsTheCursorStackBalancedAndTheOldFile) {
  wintest::MainWindow main;
  MessageLog messages;
  TempDir dir;
  const std::string ps = dir.path + "/old.ps";
  // The temporary stream closes at the end of this statement, so the text is in the file before
  // PreWork runs.
  std::ofstream(ps) << "precious";
  const int before = main.w.get_cursor();
  Qel_WPrint pr(15, 23, 1, true, 0);
  pr.file_name = ps.c_str();
  // The area runs from 5 to 5, a width of zero, so PreWork refuses it and returns null.
  EXPECT_EQ(pr.PreWork(5, 0, 5, 10), nullptr);
  EXPECT_EQ(main.w.get_cursor(), 150);  // busy until PostWork
  EXPECT_EQ(uidata_cpp.cursor_stack.size(), 1);
  pr.PostWork();
  EXPECT_EQ(main.w.get_cursor(), before);
  EXPECT_TRUE(uidata_cpp.cursor_stack.empty());
  std::ifstream in(ps);
  std::string text;
  std::getline(in, text);
  EXPECT_EQ(text, "precious");
  ASSERT_EQ(messages.Texts().size(), 1u);
  EXPECT_EQ(messages.Texts()[0], "Cannot print: the area to print has no width.");

  // an accepted print: busy while the page is open, the old file replaced
  ASSERT_NE(pr.PreWork(0, 0, 10, 10), nullptr);
  EXPECT_EQ(main.w.get_cursor(), 150);
  pr.PostWork();
  EXPECT_EQ(main.w.get_cursor(), before);
  EXPECT_TRUE(uidata_cpp.cursor_stack.empty());
  std::ifstream again(ps);
  std::getline(again, text);
  EXPECT_EQ(text, "%!PS-Adobe-3.0");
}

TEST(PrintWindow, SetupDialogChecksInputInOrderAndCancelKeepsTheOldValues) {
  wintest::MainWindow main;
  MessageLog messages;
  Qel_WPrint pr(15, 23, 1, true, 0);
  // items: 0, 1 texts; 2 width, 3 height, 4 scaling, 5 box, 6 mode
  DialogScript script({
      [](leda::window& p) {
        EXPECT_EQ(leda::test::item_text(p, 2), "15");
        // Two bad values go in at once, but only the width is reported; the height of -1 stays in
        // the dialog and is reported in the next round, when the width is 12.
        leda::test::set_item(p, 2, "0");
        leda::test::set_item(p, 3, "-1");
        ClickButton(p, 0);
      },
      [](leda::window& p) {
        EXPECT_EQ(leda::test::item_text(p, 2), "0");  // reopened with the entered values
        leda::test::set_item(p, 2, "12");
        ClickButton(p, 0);
      },
      [](leda::window& p) {
        leda::test::set_item(p, 3, "20");
        leda::test::set_item(p, 4, "0");
        ClickButton(p, 0);
      },
      [](leda::window& p) { ClickButton(p, 1); },
  });
  pr.UiDialog(&main.w);
  EXPECT_EQ(messages.Texts(),
            (std::vector<std::string>{"Width must be positive.", "Height must be positive.",
                                      "Font scaling must be positive."}));
  // The 12 and 20 passed their checks but lived only in the dialog, so Cancel drops them.
  EXPECT_EQ(pr.width, 15);
  EXPECT_EQ(pr.height, 23);
  EXPECT_EQ(pr.font_scaling, 1);

  DialogScript ok({
      [](leda::window& p) {
        leda::test::set_item(p, 2, "21");
        leda::test::set_item(p, 5, "0");
        leda::test::set_item(p, 6, "Gray-Scale");
        ClickButton(p, 2);  // Reset: the values of the setup again
      },
      [](leda::window& p) {
        EXPECT_EQ(leda::test::item_text(p, 2), "15");
        leda::test::set_item(p, 2, "21");
        leda::test::set_item(p, 4, "1.5");
        leda::test::set_item(p, 5, "0");
        leda::test::set_item(p, 6, "Gray-Scale");
        ClickButton(p, 0);
      },
  });
  pr.UiDialog(&main.w);
  EXPECT_EQ(pr.width, 21);
  EXPECT_EQ(pr.font_scaling, 1.5);
  // The item text "0" arrives as false, and "Gray-Scale" as mode 1.
  EXPECT_FALSE(pr.bounding_box);
  EXPECT_EQ(pr.mode, 1);
}

// Panels: every item kind bound to variables; values written back only when
// a button is pressed; Cancel, Escape and the window manager's close leave
// them unchanged; placement over the parent; message boxes; file panel.
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "gui_testing.h"
#include "platform/leda/gui/file_panel.h"
#include "platform/leda/gui/gui_test.h"
#include "platform/leda/gui/window.h"

namespace {

using guitest::Sh;
using guitest::Xdo;

// The defaults serve as the baseline: after a panel that must not write back, v is compared with
// Values{}. The defaulted operator== covers all ten members, so one comparison finds a change in
// any of them. The defaults differ from the results of SetAll, so an item that fails to write back
// shows.
struct Values {
  leda::string name = "alpha", pick = "one";
  double real = 1.5, ranged = 5;
  int count = 3, slider = 4;
  bool flag = false;
  // The choice is a zero-based index, so 1 is shown as "b". The multiple choice is a bit mask: 2
  // sets only the middle of three entries and reads back as "010".
  int choice = 1, bits = 2;
  leda::color colour = 2;
  bool operator==(const Values&) const = default;
};

// Handles that Build returns; set_item and item_text use them to address one widget of the open
// panel.
struct Items {
  leda::item name, pick, real, ranged, count, slider, flag, choice, bits, colour;
};

// Binds the items to the members of v, which are written when the panel closes through Ok, so v
// must outlive the open() call. The buttons get no explicit values and answer with their order of
// adding: open() returns 0 for Ok, 1 for Cancel and 2 for Reset.
Items Build(leda::window& p, Values& v) {
  Items it;
  p.text_item("Settings ...\\n");
  p.text_item("------------------------------------------\\n");
  // The doubled backslashes put the two characters backslash and n into the text, and the panel
  // turns them into line breaks. The test expects "tt:Index..: 3", "tt:bold plain" and
  // "rm:normal": each line is reported with one font, and the switches in the middle of the second
  // line do not change it.
  p.text_item("\\tt Index..: 3\\n\\bf bold \\rm plain\\n\\rm normal");
  it.name = p.string_item("Name: ", v.name);
  it.pick = p.string_item("Pick: ", v.pick, {"one", "two", "a/b & c"});
  it.real = p.real_item("Real: ", v.real);
  it.ranged = p.real_item("Ranged: ", v.ranged, 0, 10);
  it.count = p.int_item("Count: ", v.count);
  it.slider = p.int_item("Slider: ", v.slider, 2, 100);
  it.flag = p.bool_item("Flag: ", v.flag);
  it.choice = p.choice_item("Choice: ", v.choice, {"a", "b", "c"});
  it.bits = p.choicemult_item("Bits: ", v.bits, {"x", "y", "z"});
  it.colour = p.color_item("Colour: ", v.colour);
  p.button("Ok");
  p.button("Cancel");
  p.button("Reset");
  // Button 0 is the one the Return key presses in the typing test.
  p.set_default_button(0);
  return it;
}

// Runs `step` from the event loop once the panel is on the screen.
struct WhenOpen {
  // The timer gets only a raw pointer to this struct, so the object must live until the step has
  // run. The tests keep it as a local next to the blocking open() call.
  leda::window* panel;
  std::function<void()> step;
};
// Timer callback that polls every 0.02 seconds until the panel has a geometry and its modal loop
// runs, then calls the step once. It runs inside the loop of open(), which is the only way to act
// on a panel while the test itself is blocked there.
void RunWhenOpen(void* arg) {
  auto* w = static_cast<WhenOpen*>(arg);
  int x, y, width, height;
  if (!leda::test::panel_geometry(*w->panel, x, y, width, height) || !leda::test::modal_open()) {
    leda::test::after(0.02, RunWhenOpen, arg);
    return;
  }
  w->step();
}

// Presses a button with a real pointer click. The index is the position among the panel's buttons,
// not the value open() returns: "Setup" with value 9 is still index 0. The click is only queued
// here; the panel reacts once control is back in its event loop.
void ClickButton(const leda::window& p, int index) {
  int x, y;
  ASSERT_TRUE(leda::test::button_center(p, index, x, y));
  Xdo("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
}

// Types new values into every item.
void SetAll(leda::window& p, const Items& it) {
  EXPECT_TRUE(leda::test::set_item(p, it.name, "beta"));
  EXPECT_TRUE(leda::test::set_item(p, it.pick, "a/b & c"));
  // The blanks and the exponent test the number parsing: the value written back is 2250.
  EXPECT_TRUE(leda::test::set_item(p, it.real, " 2.25e3 "));
  // Lies outside the range 0 to 10, so 10 is written back; the slider's 150 becomes 100 in the
  // same way.
  EXPECT_TRUE(leda::test::set_item(p, it.ranged, "42"));
  EXPECT_TRUE(leda::test::set_item(p, it.count, "-17"));
  EXPECT_TRUE(leda::test::set_item(p, it.slider, "150"));
  EXPECT_TRUE(leda::test::set_item(p, it.flag, "1"));
  // A choice is set by its label; "c" is the third entry and comes back as index 2.
  EXPECT_TRUE(leda::test::set_item(p, it.choice, "c"));
  // The first and third entries are set, which gives 1 + 4 = 5.
  EXPECT_TRUE(leda::test::set_item(p, it.bits, "101"));
  EXPECT_TRUE(leda::test::set_item(p, it.colour, "7"));
}

// Gives each test a fresh parent window that is already displayed, so a panel has something to be
// centred over.
class Panels : public ::testing::Test {
 protected:
  void SetUp() override {
    parent.init(0, 100, 0);
    parent.display(200, 150);
  }
  leda::window parent{500, 400, "parent"};
};

TEST_F(Panels, OkWritesEveryItemBackAndTheReopenedPanelShowsTheValues) {
  Values v;
  leda::panel p("Settings");
  const Items it = Build(p, v);
  // The geometry can be read only while the panel is open, so the step stores it here and the
  // checks follow after open() has returned.
  int px = 0, py = 0, pw = 0, ph = 0;
  WhenOpen first{&p, [&] {
                   leda::test::panel_geometry(p, px, py, pw, ph);
                   EXPECT_EQ(leda::test::text_lines(p, 0),
                             std::vector<std::string>{"rm:Settings ..."});
                   EXPECT_EQ(leda::test::text_lines(p, 2),
                             (std::vector<std::string>{"tt:Index..: 3", "tt:bold plain",
                                                        "rm:normal"}));
                   EXPECT_EQ(leda::test::item_text(p, it.name), "alpha");
                   EXPECT_EQ(leda::test::item_text(p, it.real), "1.5");
                   EXPECT_EQ(leda::test::item_text(p, it.slider), "4");
                   EXPECT_EQ(leda::test::item_text(p, it.choice), "b");
                   EXPECT_EQ(leda::test::item_text(p, it.bits), "010");
                   EXPECT_EQ(leda::test::item_text(p, it.colour), "red");
                   SetAll(p, it);
                   EXPECT_EQ(v, Values{});  // nothing written before a button
                   // Must come last in the step, because this click ends the panel and the item
                   // checks need it open.
                   ClickButton(p, 0);
                 }};
  // The timer has to be set before open(), which does not return until a button or a close ends
  // the panel.
  leda::test::after(0.02, RunWhenOpen, &first);
  ASSERT_EQ(p.open(parent), 0);
  // Centred over the parent window.
  EXPECT_NEAR(px + pw / 2.0, parent.xpos() + parent.frame_width() / 2.0, 1.0);
  // An odd difference in size cannot be split evenly in whole pixels: heights of 400 and 251 leave
  // 74.5 above, so the centres may be half a pixel apart. The tolerance of 1 allows for that.
  EXPECT_NEAR(py + ph / 2.0, parent.ypos() + parent.frame_height() / 2.0, 1.0);
  EXPECT_EQ(v.name, "beta");
  EXPECT_EQ(v.pick, "a/b & c");
  EXPECT_EQ(v.real, 2250.0);
  EXPECT_EQ(v.ranged, 10.0);  // clamped to its range
  EXPECT_EQ(v.count, -17);
  EXPECT_EQ(v.slider, 100);  // clamped to its range
  EXPECT_TRUE(v.flag);
  EXPECT_EQ(v.choice, 2);
  EXPECT_EQ(v.bits, 5);
  EXPECT_EQ(v.colour, 7);

  // Reopened: the widgets start from the values written back.
  WhenOpen second{&p, [&] {
                    EXPECT_EQ(leda::test::item_text(p, it.name), "beta");
                    // The typed " 2.25e3 " is not kept as text; the widget is filled anew from the
                    // number and shows it in plain form.
                    EXPECT_EQ(leda::test::item_text(p, it.real), "2250");
                    EXPECT_EQ(leda::test::item_text(p, it.slider), "100");
                    EXPECT_EQ(leda::test::item_text(p, it.bits), "101");
                    EXPECT_EQ(leda::test::item_text(p, it.colour), "orange");
                    ClickButton(p, 2);
                  }};
  leda::test::after(0.02, RunWhenOpen, &second);
  EXPECT_EQ(p.open(parent), 2);
}

TEST_F(Panels, CancelEscapeAndWindowManagerCloseLeaveTheVariables) {
  // Cancel is an ordinary button and returns its index 1, while Escape and the close request press
  // no button and return -1.
  struct Way {
    const char* name;
    int want;
  } ways[] = {{"cancel", 1}, {"escape", -1}, {"close", -1}};
  for (const Way& way : ways) {
    // Fresh variables and a fresh panel in each round, so a value written by one way of closing
    // cannot hide in the next.
    Values v;
    leda::panel p("Settings");
    const Items it = Build(p, v);
    WhenOpen step{&p, [&] {
                    SetAll(p, it);
                    const std::string w = way.name;
                    if (w == "cancel") ClickButton(p, 1);
                    if (w == "escape") Xdo("key Escape");
                    if (w == "close") leda::test::send_close(leda::test::modal_xid());
                  }};
    leda::test::after(0.02, RunWhenOpen, &step);
    EXPECT_EQ(p.open(parent), way.want) << way.name;
    // SetAll has changed all ten widgets by now, so equality with the defaults shows that none of
    // the new contents reached v.
    EXPECT_EQ(v, Values{}) << way.name;
  }
}

TEST_F(Panels, TypedTextAndReturnPressTheDefaultButtonWhileBadNumbersKeepTheirValues) {
  Values v;
  leda::panel p("Typing");
  const Items it = Build(p, v);
  WhenOpen step{&p, [&] {
                  // The widgets accept these texts; they are rejected only when the panel is left.
                  // "abc" is no number, and "1.5" is no integer and is not cut to 1, so the
                  // variables keep 1.5 and 3.
                  EXPECT_TRUE(leda::test::set_item(p, it.real, "abc"));
                  EXPECT_TRUE(leda::test::set_item(p, it.count, "1.5"));
                  // Waits until the panel has the keyboard focus; keys sent earlier could go to
                  // another window.
                  Xdo("windowfocus --sync " + std::to_string(leda::test::modal_xid()));
                  // Selects the old text, so that the typing replaces "alpha" instead of adding to
                  // it. No item is clicked first: the name field has the input focus when the
                  // panel opens.
                  Xdo("key ctrl+a");
                  Xdo("type --delay 1 typed");
                  Xdo("key Return");
                }};
  leda::test::after(0.02, RunWhenOpen, &step);
  EXPECT_EQ(p.open(parent), 0);
  EXPECT_EQ(v.name, "typed");
  EXPECT_EQ(v.real, 1.5);
  EXPECT_EQ(v.count, 3);
}

// The callbacks are plain functions without a context argument, so they report through globals.
// The start values -99 and -1 differ from the 0 and 9 the test expects, which shows whether a
// callback ran.
int g_changed = -99;
std::string g_changed_text;
int g_button_value = -1;
// OnChoice uses this pointer and g_dependent, so both must be set before the choice can change.
leda::window* g_panel = nullptr;
leda::item g_dependent = 0;
// Gets the index of the new choice: 0, which is "Rate", disables the dependent item, and another
// index enables it.
void OnChoice(int v) {
  g_changed = v;
  if (v == 0)
    g_panel->disable_item(g_dependent);
  else
    g_panel->enable_item(g_dependent);
}
// Copies the characters, so nothing depends on how long the panel keeps the text it passes.
void OnText(const char* s) { g_changed_text = s; }
void OnButton(int v) { g_button_value = v; }

TEST_F(Panels, ItemCallbacksAndCallbackButtonsRunWhileThePanelStaysOpen) {
  int mode = 1, n = 5;
  leda::string antenna = "Isotropic";
  leda::panel p("Callbacks");
  g_panel = &p;
  p.choice_item("Mode: ", mode, {"Rate", "Distance"}, OnChoice);
  g_dependent = p.int_item("Rate: ", n);
  const leda::item ant = p.string_item("Antenna: ", antenna, {"Isotropic", "Dipole"}, 10, OnText);
  // A button with a callback does not end the panel. The value 9 goes to OnButton, while "Ok"
  // below has no callback and makes open() return its 0.
  p.button("Setup", 9, OnButton);
  p.button("Ok", 0);
  int active_after_choice = -1;
  WhenOpen step{&p, [&] {
                  // The mode item was added first and is addressed by handle 0. Setting it runs
                  // OnChoice at once, before the next line.
                  EXPECT_TRUE(leda::test::set_item(p, 0, "Rate"));
                  EXPECT_EQ(g_changed, 0);
                  EXPECT_EQ(mode, 1);  // not written back by the change itself
                  EXPECT_TRUE(leda::test::set_item(p, ant, "Dipole"));
                  EXPECT_EQ(g_changed_text, "Dipole");
                  // Stored as a number so that the initial -1 can tell a step that never ran from
                  // an inactive item.
                  active_after_choice = leda::test::item_active(p, g_dependent) ? 1 : 0;
                  ClickButton(p, 0);  // "Setup": runs its callback, stays open
                  // The click arrives through the event loop, so its callback has not run when
                  // ClickButton returns. Without this wait the next check could look at the panel
                  // before the click was handled.
                  leda::test::wait_until([](void*) { return g_button_value == 9; }, nullptr);
                  EXPECT_TRUE(leda::test::modal_open());
                  ClickButton(p, 1);
                }};
  leda::test::after(0.02, RunWhenOpen, &step);
  EXPECT_EQ(p.open(), 0);
  EXPECT_EQ(active_after_choice, 0);
  EXPECT_EQ(g_button_value, 9);
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(antenna, "Dipole");
}

TEST_F(Panels, ButtonsPerLineAndDisabledPanels) {
  int x = 1;
  leda::panel p("Rows");
  p.int_item("X: ", x);
  // The six buttons are numbered 0 to 5, so with three per line "Zoom" to "Current" fill the first
  // row, "Delete" starts the second, and "Cancel" answers 5.
  for (const char* b : {"Zoom", "Edit", "Current", "Delete", "Clear", "Cancel"}) p.button(b);
  p.buttons_per_line(3);
  p.disable_panel();
  WhenOpen step{&p, [&] {
                  int x0, y0, x3, y3, x2, y2;
                  ASSERT_TRUE(leda::test::button_center(p, 0, x0, y0));
                  ASSERT_TRUE(leda::test::button_center(p, 2, x2, y2));
                  ASSERT_TRUE(leda::test::button_center(p, 3, x3, y3));
                  EXPECT_EQ(y0, y2);
                  EXPECT_GT(y3, y0);  // the fourth starts the second row
                  EXPECT_EQ(x3, x0);
                  ClickButton(p, 5);  // disabled: nothing happens
                  // The condition is never true, so this handles events for the full 0.3 seconds.
                  // The click gets its chance to act, and only then does the open panel prove that
                  // it was ignored.
                  leda::test::wait_until([](void*) { return false; }, nullptr, 0.3);
                  EXPECT_TRUE(leda::test::modal_open());
                  p.enable_panel();
                  // The same click again, now effective: this shows that the disabled state held
                  // the first one back, not a missed position.
                  ClickButton(p, 5);
                }};
  leda::test::after(0.02, RunWhenOpen, &step);
  EXPECT_EQ(p.open(parent), 5);
}

struct Keys {
  std::string k;
};
// Polls like RunWhenOpen but needs no panel object, because the boxes are created inside confirm()
// and acknowledge() and are reached only through the modal window.
void PressWhenBoxShows(void* a) {
  if (!leda::test::modal_open()) {
    leda::test::after(0.02, PressWhenBoxShows, a);
    return;
  }
  // One xdotool call focuses the box and then sends the keys in order; "Tab space" becomes two key
  // presses.
  guitest::Sh("xdotool windowfocus --sync " + std::to_string(leda::test::modal_xid()) + " key " +
              static_cast<Keys*>(a)->k);
}

// Return takes the default answer yes, Tab and space move to the other button and press it, and
// Escape counts as no.
TEST_F(Panels, MessageBoxesAcknowledgeAndAnswerYesOrNo) {
  struct Case {
    const char* keys;
    bool want;
  } cases[] = {{"Return", true}, {"Tab space", false}, {"Escape", false}};
  for (const Case& c : cases) {
    Keys arg{c.keys};
    leda::test::after(0.02, PressWhenBoxShows, &arg);
    EXPECT_EQ(parent.confirm("Continue?"), c.want) << c.keys;
  }
  Keys ret{"Return"};
  leda::test::after(0.02, PressWhenBoxShows, &ret);
  parent.acknowledge("Done.\nSecond line");
  EXPECT_FALSE(leda::test::modal_open());
}

// What the open box showed: each line's room and the ink drawn in its rows.
struct BoxSeen {
  // Stays false if the box was never inspected, so empty results cannot pass for a good box.
  bool seen = false;
  int tries = 0;
  std::string lines;  // all lines, blanks removed
  int screen_x = 0, screen_w = 0;
  // Collected as text and compared with an empty list after the box has closed, so a failure
  // prints each line that did not fit.
  std::vector<std::string> faults;
};

// Dark pixels: text on the panel's grey.
bool Ink(const std::vector<unsigned char>& rgb, int w, int x, int y) {
  // The image is packed row by row with three bytes per pixel. There is no bounds check, so
  // callers keep x below w and y below the image height.
  const unsigned char* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
  // The mean of the three channels must be below 100: a pixel of 90, 90, 90 sums to 270 and is
  // ink, one of 192, 192, 192 sums to 576 and is not.
  return p[0] + p[1] + p[2] < 3 * 100;
}

// Works in stages and sets its own timer again until each is reached: the box is open, its first
// line is drawn, then the lines are measured. It ends with Return, which lets the blocked
// confirm() or acknowledge() go on.
void InspectBoxThenReturn(void* a) {
  auto* seen = static_cast<BoxSeen*>(a);
  leda::window* box = leda::test::modal_panel();
  int x, y, w, h;
  if (!box || !leda::test::modal_open() || !leda::test::modal_geometry(x, y, w, h)) {
    leda::test::after(0.02, InspectBoxThenReturn, a);
    return;
  }
  std::vector<unsigned char> rgb;
  int gw = 0, gh = 0;
  const std::vector<leda::test::text_room> rooms = leda::test::text_rooms(*box, 0);
  // A box just mapped may not be drawn yet: wait for ink in its first line.
  bool drawn = box->screen_rgb(rgb, gw, gh) && !rooms.empty();
  if (drawn) {
    drawn = false;
    for (int yy = rooms[0].top; yy < std::min(rooms[0].bottom, gh); ++yy)
      for (int xx = 0; xx < gw; ++xx) drawn = drawn || Ink(rgb, gw, xx, yy);
  }
  // Gives up waiting after 100 tries, about two seconds, and inspects the box as it is. The box is
  // then still closed, and missing ink is recorded as a fault.
  if (!drawn && ++seen->tries < 100) {
    leda::test::after(0.02, InspectBoxThenReturn, a);
    return;
  }
  seen->seen = true;
  seen->screen_x = x;
  seen->screen_w = w;
  for (const leda::test::text_room& r : rooms) {
    // Blanks are dropped because a wrapped line may lose the blank at its break; the test strips
    // them from the expected text too.
    for (char c : r.text)
      if (c != ' ') seen->lines += c;
    if (r.text_width > r.right - r.left)
      seen->faults.push_back("\"" + r.text + "\" takes " + std::to_string(r.text_width) +
                             " pixels in " + std::to_string(r.right - r.left));
    // The last glyph is drawn whole: ink reaches the end of the text and
    // stays inside the room.
    int last = -1;
    // Finds the rightmost ink over the full image width, not just the room, so text that runs past
    // the right edge is noticed.
    for (int yy = r.top; yy < std::min(r.bottom, gh); ++yy)
      for (int xx = 0; xx < gw; ++xx)
        if (Ink(rgb, gw, xx, yy)) last = std::max(last, xx);
    // The last glyph may end a little before its measured width, so 5 pixels are allowed. With
    // left 10, text width 200 and right 230, the ink must end between 205 and 229.
    if (last < r.left + r.text_width - 5 || last >= r.right)
      seen->faults.push_back("\"" + r.text + "\" ink ends at " + std::to_string(last) +
                             ", text from " + std::to_string(r.left) + " to " +
                             std::to_string(r.left + r.text_width) + " in room to " +
                             std::to_string(r.right));
  }
  guitest::Sh("xdotool windowfocus --sync " + std::to_string(leda::test::modal_xid()) +
              " key Return");
}

TEST_F(Panels, MessageBoxesShowEveryCharacterOfTheirText) {
  const std::string words =
      "The result file was computed for another environment than the one loaded now, so the "
      "transmitters and receivers it names may stand inside buildings or outside the town; "
      "its values are shown as they were stored. Do you want to continue?";
  // Has just two blanks, near its start, so the long rest can fit only if it is broken inside a
  // word. The case of 300 letters W tests the same with wide glyphs.
  const std::string path =
      "Cannot read file /home/planner/studies/munich-centre/coverage/out/mine/"
      "afternoon_run_number_seventeen_with_the_long_name/qz_interpolated_power_coverage.dop";
  struct Case {
    std::string text;
    bool question;
  } cases[] = {{"Ok", false},
               {"Zoom factor must be in range [1.0 .. 100.0]", false},
               {"DOP optimization succeeded. (1 iterations, 3 evaluations)", false},
               {"Cannot read file out/mine/qz.dop", false},
               {"Do you want to continue?", true},
               {words, true},
               {path, false},
               {std::string(300, 'W'), false},
               {"First line\\nSecond, the longest line of this message?\\nEnd.", false},
               // the coverage Update panel's information lines
               {"\\tt Type.........: Interpolated Power Coverage Map\\n"
                "\\tt outdoor 66.10%, very low 0.00%, < high 33.90%\\n",
                false}};
  for (const Case& c : cases) {
    BoxSeen seen;
    // The inspector gets a new record for each message and fills it while the box blocks the call
    // below.
    leda::test::after(0.02, InspectBoxThenReturn, &seen);
    if (c.question)
      EXPECT_TRUE(parent.confirm(c.text));
    else
      parent.acknowledge(c.text);
    ASSERT_TRUE(seen.seen) << c.text;
    std::string want;
    // Builds the expected text without blanks and without the two-character line break and the
    // three-character font switch, which the box interprets and does not show.
    for (size_t i = 0; i < c.text.size(); ++i) {
      if (c.text.compare(i, 2, "\\n") == 0 || c.text.compare(i, 3, "\\tt") == 0) {
        // Skips the rest of the sequence; the loop's own increment takes one more character. A
        // line break adds 1 and so passes 2 characters, a font switch adds 2 and passes 3.
        i += c.text[i + 1] == 'n' ? 1 : 2;
        continue;
      }
      if (c.text[i] != ' ') want += c.text[i];
    }
    EXPECT_EQ(seen.lines, want);
    EXPECT_EQ(seen.faults, std::vector<std::string>{}) << c.text;
    EXPECT_GE(seen.screen_x, 0) << c.text;
    EXPECT_LE(seen.screen_x + seen.screen_w, 1024) << c.text;
  }
}

TEST(FilePanel, ChosenPathsSplitIntoANonEmptyDirectoryAndAFile) {
  // The directory is never left empty on success: a file in the root gives "/", a bare name gives
  // ".", and a double slash is dropped whole. A path without a file name is refused.
  struct Case {
    const char* path;
    bool ok;
    const char* dir;
    const char* file;
  } cases[] = {{"/data/run1/qz.em", true, "/data/run1", "qz.em"},
               {"/qz.em", true, "/", "qz.em"},
               {"qz.em", true, ".", "qz.em"},
               {"a//b.txt", true, "a", "b.txt"},
               {"/data/", false, "", ""},
               {"", false, "", ""}};
  for (const Case& c : cases) {
    leda::string dir = "unchanged", file = "unchanged";
    EXPECT_EQ(leda::split_file_path(c.path, dir, file), c.ok) << c.path;
    // After a refusal the test makes no claim about the two strings.
    if (c.ok) {
      EXPECT_EQ(dir, c.dir) << c.path;
      EXPECT_EQ(file, c.file) << c.path;
    }
  }
}

struct ChooserKeys {
  std::vector<std::string> steps;  // xdotool commands, run in order
};
// Waits for the chooser, focuses it and runs the commands one after another. The keys are handled
// only after this callback has returned to the chooser's loop.
void KeysInChooser(void* a) {
  if (!leda::test::modal_open()) {
    leda::test::after(0.02, KeysInChooser, a);
    return;
  }
  guitest::Sh("xdotool windowfocus --sync " + std::to_string(leda::test::modal_xid()));
  for (const std::string& s : static_cast<ChooserKeys*>(a)->steps) guitest::Sh("xdotool " + s);
}

TEST(FilePanel, LoadAndSaveModesOnADirectoryAndAFileName) {
  TempDir scratch;
  ASSERT_EQ(Sh("touch '" + scratch.path + "/brel.dat'"), 0);
  // Load: the preselected existing file is accepted with Return.
  {
    leda::string dir = scratch.path, file = "brel.dat";
    // The panel works on these two strings: they preselect the file, and an accepted choice is
    // written back to them, so they must outlive it.
    leda::file_panel fp(dir, file);
    fp.set_title("Load Environment");
    ChooserKeys k{{"key Return"}};
    leda::test::after(0.02, KeysInChooser, &k);
    EXPECT_TRUE(fp.open());
    EXPECT_EQ(dir, scratch.path);
    EXPECT_EQ(file, "brel.dat");
  }
  // Save: a name that does not exist yet.
  {
    leda::string dir = scratch.path, file = "new.cnf";
    leda::file_panel fp(dir, file);
    // The first block loads without setting a mode; saving has to be asked for and accepts a name
    // with no file behind it.
    fp.set_load_mode(false);
    fp.set_title("Store Configuration");
    ChooserKeys k{{"key Return"}};
    leda::test::after(0.02, KeysInChooser, &k);
    EXPECT_TRUE(fp.open());
    EXPECT_EQ(dir, scratch.path);
    EXPECT_EQ(file, "new.cnf");
  }
  // An empty directory starts in the current one and never comes back empty.
  {
    leda::string dir, file = "fresh.cnf";
    leda::file_panel fp(dir, file);
    fp.set_load_mode(false);
    ChooserKeys k{{"key Return"}};
    leda::test::after(0.02, KeysInChooser, &k);
    EXPECT_TRUE(fp.open());
    EXPECT_FALSE(dir.empty());
    EXPECT_EQ(file, "fresh.cnf");
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // Compares the joined path, since the empty start must have been replaced by the full current
    // directory.
    EXPECT_EQ(dir.std() + "/" + file.std(), std::string(cwd) + "/fresh.cnf");
  }
  // Cancelled: both strings stay.
  {
    leda::string dir = scratch.path, file = "brel.dat";
    leda::file_panel fp(dir, file);
    ChooserKeys k{{"key Escape"}};
    leda::test::after(0.02, KeysInChooser, &k);
    EXPECT_FALSE(fp.open());
    EXPECT_EQ(dir, scratch.path);
    EXPECT_EQ(file, "brel.dat");
  }
}

// Types into the chooser's name field as a user does, then takes it with
// Return or the Ok button; records what the field showed on the way.
struct Typing {
  // An empty type leaves the preselected name untouched, so then the clear keys are not sent
  // either.
  std::string clear = "key ctrl+a BackSpace", type, finish = "key Return";
  int delay = 0;
  // Tells the two passes of TypeIntoChooser apart: 0 before the typing, more once it is done.
  int stage = 0;
  std::string opened, typed;
  bool ok_active = false;
};
// Runs twice for one chooser. The first pass records the preselected name and sends the keys, then
// returns so that the chooser can handle them; the second records the resulting text and confirms
// it.
void TypeIntoChooser(void* a) {
  auto* t = static_cast<Typing*>(a);
  std::string text;
  bool ok = false;
  if (!leda::test::modal_open() || !leda::test::chooser_name(text, ok)) {
    leda::test::after(0.02, TypeIntoChooser, a);
    return;
  }
  if (t->stage++ == 0) {
    t->opened = text;
    guitest::Sh("xdotool windowfocus --sync " + std::to_string(leda::test::modal_xid()));
    if (!t->type.empty()) {
      guitest::Sh("xdotool " + t->clear);
      // The single quotes keep a name with a blank, such as "new run.cnf", together as one
      // argument. The delay is in milliseconds between keys, and 0 sends them in a burst.
      guitest::Sh("xdotool type --delay " + std::to_string(t->delay) + " '" + t->type + "'");
    }
    leda::test::after(0.3, TypeIntoChooser, a);  // the keys are handled meanwhile
    return;
  }
  t->typed = text;
  t->ok_active = ok;
  // "Ok" is no xdotool command but a marker for a click on the button; other values are passed to
  // xdotool as they are.
  if (t->finish == "Ok") {
    int x, y;
    if (leda::test::chooser_ok_center(x, y))
      guitest::Sh("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) +
                  " click 1");
  } else {
    guitest::Sh("xdotool " + t->finish);
  }
}

TEST(FilePanel, TypedNamesStayAsTypedAndEnterOrOkTakesThem) {
  TempDir scratch;
  const std::string s = scratch.path;
  // The files invite name completion: "my.dat" is the beginning of "my.dat.old", and two names in
  // the subfolder start with "b". A chooser that completed while typing would change the typed
  // text.
  ASSERT_EQ(Sh("mkdir '" + s + "/sub' && touch '" + s + "/brel.dat' '" + s +
               "/my.dat.old' '" + s + "/sub/bravo.dat' '" + s + "/sub/brel.dat'"),
            0);
  struct Case {
    const char* name;
    bool load;
    std::string dir, file, type;
    int delay;
    std::string finish, want_dir, want_file;
  } cases[] = {
      // The folder as the program keeps it, with its trailing "/".
      {"preselected", true, s + "/", "brel.dat", "", 0, "key Return", s, "brel.dat"},
      {"existing path, typed", true, s, "brel.dat", s + "/sub/bravo.dat", 60, "key Return",
       s + "/sub", "bravo.dat"},
      {"existing path, no delay", true, s, "brel.dat", s + "/sub/bravo.dat", 0, "key Return",
       s + "/sub", "bravo.dat"},
      {"new name, typed", false, s + "/", "brel.dat", "my.dat", 60, "key Return", s, "my.dat"},
      {"new name, no delay", false, s, "brel.dat", "my.dat", 0, "key Return", s, "my.dat"},
      {"new path, Ok", false, s, "brel.dat", s + "/sub/new run.cnf", 0, "Ok", s + "/sub",
       "new run.cnf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    leda::string dir = c.dir, file = c.file;
    leda::file_panel fp(dir, file);
    fp.set_load_mode(c.load);
    Typing t;
    t.type = c.type;
    t.delay = c.delay;
    t.finish = c.finish;
    leda::test::after(0.02, TypeIntoChooser, &t);
    EXPECT_TRUE(fp.open());
    // The folder and file are joined by exactly one slash, whether or not the given folder ends in
    // one.
    EXPECT_EQ(t.opened, s + "/" + c.file);
    // The field must hold exactly the typed characters, or still the preselected path when nothing
    // was typed.
    EXPECT_EQ(t.typed, c.type.empty() ? t.opened : c.type);
    EXPECT_TRUE(t.ok_active);
    // The folder comes back without a trailing slash, and a typed path replaces the folder the
    // chooser started in.
    EXPECT_EQ(dir, c.want_dir);
    EXPECT_EQ(file, c.want_file);
  }
}

}  // namespace

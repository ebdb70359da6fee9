// Screenshots, the About window and the message boxes on the screen.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "app/shell/window/Qel_About.h"
#include "app/framework/gui/dialog.h"
#include "app/framework/gui/message_box.h"
#include "app/framework/gui/screenshot.h"
#include "platform/leda/palette.h"
#include "tests/app/framework/gui/window_testing.h"
#include "tests/app/shell/window/shell_testing.h"

namespace {

using shelltest::Keys;
using shelltest::Loop;
using shelltest::Steps;

// The number is padded to at least three digits: 7 gives "grab007.ppm", 1000 gives "grab1000.ppm".
std::string GrabName(int n) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "grab%03d.ppm", n);
  return buf;
}

// Answers for files and directories alike; a stat that fails for whatever reason counts as absent.
bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// A PPM file as the screenshot writer lays it out.
struct Ppm {
  std::string comment;  // the second line without its newline
  int w = 0, h = 0;
  // Three bytes per pixel, red first, row after row from the top without padding.
  std::string pixels;
  bool ok = false;
};

// Strict reader: `ok` turns true only when the header lines and the byte count agree, so callers
// assert it before they use the rest.
Ppm ReadShot(const std::string& path) {
  Ppm p;
  const std::string s = guitest::ReadFile(path);
  const size_t l1 = s.find('\n');
  const size_t l2 = s.find('\n', l1 + 1);
  const size_t l3 = s.find('\n', l2 + 1);
  if (s.compare(0, 3, "P6\n") != 0 || l3 == std::string::npos) return p;
  p.comment = s.substr(l1 + 1, l2 - l1 - 1);
  int maxv = 0;
  if (std::sscanf(s.c_str() + l2 + 1, "%d %d %d", &p.w, &p.h, &maxv) != 3 || maxv != 255)
    return p;
  // The size line is rebuilt from the parsed numbers and compared as text, because sscanf alone
  // would also take extra blanks or leading zeros such as "0120 80 255".
  if (s.substr(l2 + 1, l3 - l2 - 1) !=
      std::to_string(p.w) + " " + std::to_string(p.h) + " 255")
    return p;
  p.pixels = s.substr(l3 + 1);
  // The cast comes first so that the product is computed in size_t. A 120 x 80 picture needs
  // exactly 28800 bytes; one byte more or less fails.
  p.ok = p.pixels.size() == size_t(3) * p.w * p.h;
  return p;
}

class ShellScreenshots : public shelltest::ShellWindow {};

TEST_F(ShellScreenshots, PpmHasTheHeaderLinesAndThePixelsOfTheWindow) {
  const int n = ScreenShotCounter();
  // The name is relative to the working directory, which SetUp has set to the scratch directory;
  // File() therefore finds the same picture.
  EXPECT_EQ(WindowScreenShot(main_, true), leda::string("./" + GrabName(n)));
  EXPECT_EQ(ScreenShotCounter(), n + 1);
  const Ppm p = ReadShot(File(GrabName(n)));
  ASSERT_TRUE(p.ok);
  // "#Kolvarinthe: " and the ctime text, whose newline ends the line
  EXPECT_TRUE(std::regex_match(
      p.comment, std::regex("#Kolvarinthe: [A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] "
                            "[0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}")))
      << p.comment;
  EXPECT_EQ(p.w, main_->frame_width());
  EXPECT_EQ(p.h, main_->frame_height());

  // A window of one colour gives exactly that colour everywhere.
  leda::window box(120, 80, "box");
  box.init(0, 100, 0);
  box.display(100, 100);
  box.clear(leda::red);
  leda::test::pump();
  const leda::string name = WindowScreenShot(&box, true);
  // substr(2) cuts the leading "./" off the returned name.
  const Ppm q = ReadShot(File(name.std().substr(2)));
  ASSERT_TRUE(q.ok);
  ASSERT_EQ(q.w, 120);
  ASSERT_EQ(q.h, 80);
  // The colour is packed with red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7.
  const unsigned rgb = leda::palette_rgb(leda::red);
  size_t wrong = 0;
  for (size_t i = 0; i < q.pixels.size(); i += 3)
    if ((unsigned char)q.pixels[i] != ((rgb >> 16) & 0xff) ||
        (unsigned char)q.pixels[i + 1] != ((rgb >> 8) & 0xff) ||
        (unsigned char)q.pixels[i + 2] != (rgb & 0xff))
      ++wrong;
  // Counting first gives one failure with a number instead of up to 9600 separate ones.
  EXPECT_EQ(wrong, 0u);
}

// Names already taken are skipped and still use up their numbers: with n and n + 1 present the
// picture becomes n + 2 and the counter ends at n + 3.
TEST_F(ShellScreenshots, ExistingFilesAreNeverReplaced) {
  const int n = ScreenShotCounter();
  for (int i : {n, n + 1}) {
    FILE* f = std::fopen(File(GrabName(i)).c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("an earlier run's picture\n", f);
    std::fclose(f);
  }
  EXPECT_EQ(WindowScreenShot(main_, true), leda::string("./" + GrabName(n + 2)));
  EXPECT_EQ(ScreenShotCounter(), n + 3);
  for (int i : {n, n + 1})
    EXPECT_EQ(guitest::ReadFile(File(GrabName(i))), "an earlier run's picture\n");
  EXPECT_TRUE(ReadShot(File(GrabName(n + 2))).ok);
  // nothing but the pictures is left behind
  int files = 0;
  // The range goes one past the new picture, so a second one saved as n + 3 would raise the sum to
  // 4.
  for (int i = n; i < n + 4; ++i) files += Exists(File(GrabName(i)));
  EXPECT_EQ(files, 3);
  // `ls -A` lists dot files too, so a leftover under another name is noticed as well.
  EXPECT_EQ(guitest::Sh("test $(ls -A '" + dir_.path + "' | wc -l) -eq 3"), 0);
}

TEST_F(ShellScreenshots, WindowsPartlyOffTheScreenAreGrabbedClipped) {
  leda::window box(200, 150, "off");
  box.init(0, 100, 0);
  // The upper left corner is asked for outside the screen. The size is checked only against upper
  // bounds below, while ReadShot's `ok` ties the pixel bytes to whatever clipped size the header
  // gives.
  box.display(-100, -100);
  box.clear(leda::blue);
  leda::test::pump();
  const int n = ScreenShotCounter();
  const leda::string name = WindowScreenShot(&box, true);
  EXPECT_EQ(ScreenShotCounter(), n + 1);
  ASSERT_EQ(name, leda::string("./" + GrabName(n)));
  const Ppm p = ReadShot(File(GrabName(n)));
  ASSERT_TRUE(p.ok);
  EXPECT_LE(p.w, 200);
  EXPECT_LE(p.h, 150);
}

TEST_F(ShellScreenshots, FailuresSayWhyAndTheCounterMovesOn) {
  // A window that is not on the screen: nothing to grab.
  leda::window hidden(100, 100, "hidden");
  // The counter is read again before each attempt, since a failed one uses up its number as well.
  int n = ScreenShotCounter();
  EXPECT_EQ(WindowScreenShot(&hidden, true), leda::string());
  EXPECT_EQ(ScreenShotCounter(), n + 1);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Error writing file ./" + GrabName(n)});
  EXPECT_FALSE(Exists(File(GrabName(n))));
  EXPECT_EQ(guitest::Sh("test -z \"$(ls -A '" + dir_.path + "')\""), 0) << "temporary file left";
  // A directory where no file can be made (also not by root).
  ASSERT_EQ(chdir("/proc"), 0);
  n = ScreenShotCounter();
  EXPECT_EQ(WindowScreenShot(main_, true), leda::string());
  // Back to the scratch directory before the checks, because a failing ASSERT leaves the test at
  // once.
  ASSERT_EQ(chdir(dir_.path.c_str()), 0);
  EXPECT_EQ(ScreenShotCounter(), n + 1);
  // The log keeps growing through the test: one message from the hidden window, then two from this
  // attempt, where the file could not even be created.
  ASSERT_EQ(Messages().size(), 3u);
  EXPECT_EQ(Messages()[1], "Cannot write file ./" + GrabName(n));
  EXPECT_EQ(Messages()[2], "Error writing file ./" + GrabName(n));
}

class ShellAbout : public shelltest::ShellWindow {
 protected:
  // Counts by dynamic type, as WL also holds other windows; the cast gives null for a PlainWin,
  // which adds 0.
  int Abouts() const {
    int k = 0;
    for (Qel_Win* w : WL) k += dynamic_cast<Qel_About*>(w) != nullptr;
    return k;
  }
};

TEST_F(ShellAbout, OpensFromEveryWayAndSavesEachDrawing) {
  // `opened` captures n by reference and moves it on to the counter's value after each opening, so
  // the next way looks for the picture that follows.
  int n = ScreenShotCounter();
  auto opened = [&](const char* how) {
    // Loop gives up silently after its timeout, so the count has to be asserted afterwards. That
    // ASSERT leaves only the lambda, not the test.
    Loop(main_, [&] { return Abouts() == 1; });
    ASSERT_EQ(Abouts(), 1) << how;
    Qel_Win* about = WL.tail();
    EXPECT_EQ(about->Window()->frame_width(), 320) << how;
    EXPECT_EQ(about->Window()->frame_height(), 320) << how;
    EXPECT_TRUE(Exists(File(GrabName(n)))) << how;
    EXPECT_FALSE(Exists(File(GrabName(n + 1)))) << how << ": opening draws once";
    n = ScreenShotCounter();
    // Closes the window again; were it left open, the next wait would end at once on the old one.
    WindowsDelete(0);
    leda::test::pump();
  };
  // the picture button of the menu bar
  int x, y;
  ASSERT_TRUE(leda::test::bar_entry_center(*main_, 0, x, y));
  guitest::Xdo("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
  opened("picture button");
  // File > About (A): the popup's first entry
  shelltest::Click(*main_, 30, 30, 3);
  bool clicked = false;
  // The click above only queues an event; the popup opens once `opened` dispatches it. The pick
  // therefore has to be scheduled beforehand and fires after half a second. It looks once: without
  // a popup by then, `clicked` stays false.
  Steps pick({[&] {
    int px, py, pw, ph;
    if (leda::test::modal_geometry(px, py, pw, ph)) {
      // Half the width across and 10 pixels below the popup's top edge, which lands on its first
      // entry.
      guitest::Xdo("mousemove " + std::to_string(px + pw / 2) + " " +
                   std::to_string(py + 10) + " click 1");
      clicked = true;
    }
  }}, 0.5);
  opened("File > About");
  EXPECT_TRUE(clicked);
  Keys(*main_, "ctrl+a");
  opened("Ctrl+A");
  Keys(*main_, "shift+a");
  opened("Shift+A");
  // a result window's About button (the first of its bar)
  shelltest::PlainWin* r = new shelltest::PlainWin(20);
  leda::test::pump();
  ASSERT_TRUE(leda::test::bar_entry_center(*r->Window(), 0, x, y));
  guitest::Xdo("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
  // Waits without `opened`, which would close the window that is redrawn below.
  Loop(main_, [&] { return Abouts() == 1; });
  ASSERT_EQ(Abouts(), 1);
  // every later drawing saves the next file too
  n = ScreenShotCounter();
  WL.tail()->Window()->redraw();
  EXPECT_TRUE(Exists(File(GrabName(n))));
  EXPECT_EQ(ScreenShotCounter(), n + 1);
  EXPECT_TRUE(Messages().empty());
}

// The screenshot taken when the window opens shows the window itself: its
// bar and picture pixel for pixel as the screen shows them afterwards, not
// the window that was beneath it.
TEST_F(ShellAbout, ItsFirstScreenshotShowsItsOwnBar) {
  const int n = ScreenShotCounter();
  // Called directly, with no event loop in between, so the picture is on disk before the pump
  // below lets the screen settle.
  DiagAbout(0);
  ASSERT_EQ(Abouts(), 1);
  const Ppm shot = ReadShot(File(GrabName(n)));
  ASSERT_TRUE(shot.ok);
  const leda::window& w = *WL.tail()->Window();
  std::vector<unsigned char> rgb;
  int width = 0, height = 0;
  leda::test::pump();
  ASSERT_TRUE(w.screen_rgb(rgb, width, height));
  ASSERT_EQ(shot.w, width);
  ASSERT_EQ(shot.h, height);
  // The frame is higher than the canvas by the menu bar, which lies on top, so rows with y < bar
  // belong to the bar.
  const int bar = height - w.height();
  ASSERT_GT(bar, 10);
  int bar_differ = 0, below_differ = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const size_t k = (size_t(y) * width + x) * 3;
      // The picture's bytes are plain char, which may be signed: 0xff would then be -1 and never
      // equal 255, hence the cast.
      const bool same = std::equal(rgb.begin() + long(k), rgb.begin() + long(k) + 3,
                                   shot.pixels.begin() + long(k),
                                   [](unsigned char a, char b) { return a == (unsigned char)b; });
      if (!same) ++(y < bar ? bar_differ : below_differ);
    }
  EXPECT_EQ(bar_differ, 0) << "of " << bar * width << " pixels of the bar";
  EXPECT_EQ(below_differ, 0);
  // and the bar is drawn: its label stands out from its face
  int dark = 0;
  for (int y = 0; y < bar; ++y)
    for (int x = 0; x < width; ++x) dark += (unsigned char)shot.pixels[(size_t(y) * width + x) * 3] < 100;
  // Equal pixels alone would also pass for a bar that is blank in both; this asks for more than 10
  // pixels with a red value below 100.
  EXPECT_GT(dark, 10);
}

TEST_F(ShellAbout, AFailedScreenshotOfItGoesToTheLogNotIntoABox) {
  ASSERT_EQ(chdir("/proc"), 0);
  ErrorMessageSetHandler(ErrorMessageBox);  // boxes as the program shows them
  bool box = false;
  // Two looks from inside the event loop. The second also unblocks a box that is open, so a wrong
  // box makes the test fail instead of waiting for an answer.
  Steps watch({[&] { box = leda::test::modal_open(); }, [&] {
                 box = box || leda::test::modal_open();
                 if (box) leda::test::unblock();
               }});
  DiagAbout(0);
  WL.tail()->Window()->redraw();
  // Steps run only from the event loop, so `box` means nothing until both have had their turn.
  Loop(main_, [&] { return watch.Done(); });
  ASSERT_EQ(chdir(dir_.path.c_str()), 0);
  EXPECT_FALSE(box);
  // The failed picture does not keep the window from opening.
  EXPECT_EQ(Abouts(), 1);
}

class ShellMessages : public shelltest::ShellWindow {
 protected:
  // The base class comes first because it sets up the message log; the box handler then takes over
  // from it.
  void SetUp() override {
    ShellWindow::SetUp();
    ErrorMessageSetHandler(ErrorMessageBox);
  }
  // Answers the box once it is on the screen with `key`, noting the main
  // window's cursor meanwhile.
  void AnswerWith(const std::string& key) {
    key_ = key;
    leda::test::after(0.05, Answer, this);
  }
  // Polls every 0.05 seconds until a box is there. It is static because the timer takes a plain
  // function and one pointer, so the key travels in `key_`.
  static void Answer(void* arg) {
    auto* t = static_cast<ShellMessages*>(arg);
    int x, y, w, h;
    if (!leda::test::modal_geometry(x, y, w, h)) {
      leda::test::after(0.05, Answer, arg);
      return;
    }
    // Read before the key is sent, while the box is still open.
    t->cursor_ = t->main_->get_cursor();
    // Keys go to the window under the pointer, so the pointer is moved into the box first.
    guitest::Xdo("mousemove " + std::to_string(x + w / 2) + " " + std::to_string(y + 5) +
                 " key " + t->key_);
  }
  std::string key_;
  int cursor_ = -1;
};

TEST_F(ShellMessages, BoxesStandOverTheMainWindowUnderTheArrowCursor) {
  struct Case {
    int kind;
    const char* key;
    int answer;
  };
  const Case cases[] = {
      {MESSAGE_ACKNOWLEDGE, "Return", 1}, {MESSAGE_QUESTION, "Return", 1},
      {MESSAGE_QUESTION, "Escape", 0},    {2, "Return", 1},
  };
  for (const Case& c : cases) {
    // Clears the value of the case before, which would otherwise pass for this one if no cursor
    // were noted.
    cursor_ = -1;
    AnswerWith(c.key);
    EXPECT_EQ(ErrorMessage(c.kind, "100% sure?"), c.answer) << c.kind << " " << c.key;
    EXPECT_EQ(cursor_, 2);
    EXPECT_EQ(main_->get_cursor(), -1);
  }
  // Not interactive (a start-up script): no box, questions answered yes.
  uidata_cpp.interactive = false;
  // No answer is scheduled here: the call has to return by itself.
  EXPECT_EQ(ErrorMessage(MESSAGE_QUESTION, "Overwrite?"), 1);
  // The flag is global and outlives the test, so it is put back.
  uidata_cpp.interactive = true;
}

// Button 0 accepts, 1 cancels and 2 puts the field back to "0". A negative entry brings a message
// and the query again with the text kept; 0 itself is accepted. Cancelling or closing the window
// gives -1, even with a valid 7 typed in.
TEST_F(ShellMessages, IndexQueryAsksForANonNegativeIndex) {
  using wintest::ClickButton;
  const leda::item kIndex = 2;  // after the title and the rule
  struct Case {
    std::vector<wintest::DialogScript::Step> steps;
    int want;
    std::vector<std::string> said;
  };
  const Case cases[] = {
      {{[&](leda::window& p) {
          leda::test::set_item(p, kIndex, "-3");
          ClickButton(p, 0);
        },
        [&](leda::window& p) {
          EXPECT_EQ(leda::test::item_text(p, kIndex), "-3");
          ClickButton(p, 2);
        },
        [&](leda::window& p) {
          EXPECT_EQ(leda::test::item_text(p, kIndex), "0");
          ClickButton(p, 0);
        }},
       0,
       {"Index must be positiv."}},
      {{[&](leda::window& p) {
         leda::test::set_item(p, kIndex, "7");
         ClickButton(p, 0);
       }},
       7,
       {}},
      {{[&](leda::window& p) {
         leda::test::set_item(p, kIndex, "7");
         ClickButton(p, 1);
       }},
       -1,
       {}},
      {{[&](leda::window& p) {
         leda::test::set_item(p, kIndex, "7");
         leda::test::send_close(leda::test::modal_xid());
       }},
       -1,
       {}},
  };
  for (const Case& c : cases) {
    // Destroys the old log before the new one is built; a bare assignment would do it the other
    // way round. The new log is needed because SetUp gave the messages to the boxes, and it starts
    // each case empty.
    messages_.reset();
    messages_ = std::make_unique<MessageLog>();
    // The script has to be in place before the query opens, since the query returns only when it
    // is answered.
    wintest::DialogScript script(c.steps);
    EXPECT_EQ(DiagAskForIndex("Index: "), c.want);
    EXPECT_EQ(Messages(), c.said);
  }
}

}  // namespace

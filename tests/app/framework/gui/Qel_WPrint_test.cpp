// PostScript page setup: the area fitted to the page, the footer, the
// page rendered by Ghostscript, and refused or failed prints that leave an
// existing file as it was.
#include "app/framework/gui/Qel_WPrint.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "app/framework/message.h"
#include "platform/leda/ps_file.h"
#include "tests/app/framework/app_testing.h"
#include "tests/app/framework/framework_testing.h"
#include "tests/platform/leda/gui/gui_testing.h"

namespace {

// The stream is a temporary, so it is flushed and closed before the function returns, and the file
// is complete for whatever opens it next.
void Put(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Answers every question with `answer` and records the texts.
struct Answering {
  // Static because the handler is a plain function without an object. All instances share the
  // answer and the texts, so only the latest one created counts.
  static int answer;
  static std::vector<std::string>& texts() {
    static std::vector<std::string> t;
    return t;
  }
  // Only questions get the configured answer. Other messages return 1, and both kinds are recorded
  // in order of arrival.
  static int Handler(int kind, const leda::string& text) {
    texts().push_back(text.cstring());
    return kind == MESSAGE_QUESTION ? answer : 1;
  }
  ErrorMessageHandler old;
  // The initialiser of old already installs the handler, and the body then resets the state shared
  // with earlier instances.
  explicit Answering(int a) : old(ErrorMessageSetHandler(Handler)) {
    answer = a;
    texts().clear();
  }
  ~Answering() { ErrorMessageSetHandler(old); }
};
int Answering::answer = 1;

}  // namespace

TEST(WPrint, AreaIsFittedToThePageAndCentred) {
  TempDir dir;
  // All passes write the same page.ps, so from the second one on the overwrite question has to be
  // answered with yes.
  Answering yes(1);
  // The page is 23/15 as high as wide. An area of 100 by 50 fills the width, the page is then
  // 153.33 units high, and half of the spare 103.33 lies below the area. An area of 100 by 200
  // fills the height, and the 30.43 units of spare width are split left and right. An area without
  // height counts as 0.618 of its width, so the third page starts at 5 - (15.33 - 6.18) / 2 =
  // 0.42.
  struct Case {
    double x0, y0, x1, y1, want_x0, want_x1, want_y0;
  } cases[] = {
      {0, 0, 100, 50, 0, 100, -(100 * (23.0 / 15 - 0.5) / 2)},        // -51.67
      {0, 0, 100, 200, -(200 * (15.0 / 23 - 0.5) / 2), 100 + 200 * (15.0 / 23 - 0.5) / 2, 0},
      {0, 5, 10, 5, 0, 10, 5 - 10 * (23.0 / 15 - 0.6180339886543632) / 2},
  };
  for (const Case& c : cases) {
    Qel_WPrint pr(15, 23, 1, true, 0);
    pr.file_name = (dir / "page.ps").c_str();
    leda::ps_file* f = pr.PreWork(c.x0, c.y0, c.x1, c.y1);
    ASSERT_NE(f, nullptr);
    EXPECT_NEAR(f->xmin(), c.want_x0, 1e-9);
    EXPECT_NEAR(f->xmax(), c.want_x1, 1e-9);
    EXPECT_NEAR(f->ymin(), c.want_y0, 1e-9);
    pr.PostWork();
    EXPECT_EQ(pr.File(), nullptr);
  }
  EXPECT_NEAR(cases[0].want_y0, -51.67, 0.005);
  EXPECT_NEAR(cases[1].want_x0, -15.22, 0.005);
  EXPECT_NEAR(cases[1].want_x1, 115.22, 0.005);
  // the 0.618 area of the third case: the page height in user units is
  // 10 * 23 / 15 = 15.33, centred on 5 + 3.09
  EXPECT_NEAR(cases[2].want_y0 + 10 * 23.0 / 30, 5 + 0.5 * 6.180339886543632, 1e-9);
}

TEST(WPrint, PageCarriesTheFooterAndRendersWithGhostscript) {
  TempDir dir;
  Answering yes(1);
  const std::string ps = dir / "page.ps", ppm = dir / "page.ppm";
  for (int mode : {0, 1}) {
    Qel_WPrint pr(15, 23, 1, mode == 0, mode);
    pr.file_name = ps.c_str();
    leda::ps_file* f = pr.PreWork(0, 0, 100, 50);
    ASSERT_NE(f, nullptr);
    f->draw_box(10, 10, 90, 40, leda::red);
    pr.PostWork();
    const std::string text = Slurp(ps);
    EXPECT_NE(text.find("(Kolvarinthe v3.5.1)"), std::string::npos);
    // At 72 points per inch, 15 cm is 425.2 and 23 cm is 651.97 points, both rounded up to whole
    // points.
    EXPECT_NE(text.find("\n%%BoundingBox: 0 0 426 652\n"), std::string::npos);  // 15 x 23 cm
    EXPECT_EQ(text.find("rectstroke") != std::string::npos, mode == 0);  // the frame switch
    // The device has the size of the bounding box. At 36 dpi a pixel covers two points, which
    // gives an image of 213 by 326 pixels.
    ASSERT_EQ(std::system(("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=ppmraw -r36 -dDEVICEWIDTHPOINTS=426 -dDEVICEHEIGHTPOINTS=652 -dFIXEDMEDIA -sOutputFile='" +
                           ppm + "' '" + ps + "' >/dev/null 2>&1")
                              .c_str()),
              0);
    // the red box (grey in mode 1) fills the middle of the page
    std::vector<unsigned char> px;
    int w = 0, h = 0;
    ASSERT_TRUE(guitest::ReadPpm(ppm, px, w, h));
    // Three bytes per pixel, row by row. The area is centred on the page, so the middle pixel
    // shows user point (50, 25), inside the box.
    const size_t mid = (size_t(h / 2) * w + w / 2) * 3;
    if (mode == 0) {
      EXPECT_GT(px[mid], 200);
      EXPECT_LT(px[mid + 1], 60);
    } else {
      EXPECT_EQ(px[mid], px[mid + 1]);
      EXPECT_LT(px[mid], 200);
    }
    // the footer: some blue-ish (or grey) pixels near the lower left corner
    int footer = 0;
    // Rows count from the top, so the last tenth is the foot of the page.
    for (int y = h * 9 / 10; y < h; ++y)
      for (int x = 0; x < w / 3; ++x) {
        const size_t i = (size_t(y) * w + x) * 3;
        if (px[i] < 200 || px[i + 2] < 200) ++footer;
      }
    EXPECT_GT(footer, 0);
  }
}

TEST(WPrint, RefusedAreasAndDeclinedOverwritesLeaveTheOldFile) {
  TempDir dir;
  const std::string ps = dir / "old.ps";
  Put(ps, "precious");
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double x0, y0, x1, y1;
    int answer;
    const char* message;
  } cases[] = {
      {0, 0, 0, 10, 1, "Cannot print: the area to print has no width."},
      {10, 0, 5, 10, 1, "Cannot print: the area to print has no width."},
      {nan, 0, 5, 10, 1, "Cannot print: the area to print has a bound that is not a number."},
      {0, 0, inf, 10, 1, "Cannot print: the area to print has a bound that is not a number."},
      {0, 0, 10, 10, 0, nullptr},  // the user declines to overwrite
  };
  for (const Case& c : cases) {
    Answering a(c.answer);
    Qel_WPrint pr(15, 23, 1, true, 0);
    pr.file_name = ps.c_str();
    EXPECT_EQ(pr.PreWork(c.x0, c.y0, c.x1, c.y1), nullptr);
    // PostWork must also be harmless after a PreWork that returned null.
    pr.PostWork();
    EXPECT_EQ(Slurp(ps), "precious");
    if (c.message) {
      // A single text shows that a bad area is refused before the overwrite question comes up.
      ASSERT_EQ(Answering::texts().size(), 1u);
      EXPECT_EQ(Answering::texts()[0], c.message);
    } else {
      ASSERT_EQ(Answering::texts().size(), 1u);  // only the overwrite question
      EXPECT_NE(Answering::texts()[0].find("Do you want to overwrite?"), std::string::npos);
    }
  }
}

TEST(WPrint, FailedWriteLeavesTheOldFileAndSaysSo) {
  TempDir dir;
  const std::string ps = dir / "old.ps";
  Put(ps, "precious");
  // in a child limited to 1 KiB files: the page cannot be written
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // By default SIGXFSZ would kill the child. Ignored, it lets the write fail with an error that
    // the code can report.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit lim = {1024, 1024};
    setrlimit(RLIMIT_FSIZE, &lim);
    Answering yes(1);
    Qel_WPrint pr(15, 23, 1, true, 0);
    pr.file_name = ps.c_str();
    leda::ps_file* f = pr.PreWork(0, 0, 100, 50);
    // _exit runs no destructors, so the child does not clean up the TempDir that the parent still
    // inspects. Status 2 means no page was opened, 3 that the messages were wrong.
    if (!f) _exit(2);
    // Enough segments to push the page past 1024 bytes.
    for (int i = 0; i < 200; ++i) f->draw_segment(0, i, 100, i);
    pr.PostWork();
    // The first text is the overwrite question, the second the failure. rfind from position 0
    // tests for a prefix, so the message may go on after the file name.
    const bool said = Answering::texts().size() == 2 &&
                      Answering::texts()[1].rfind("Cannot write PostScript file <" + ps + ">", 0) == 0;
    _exit(said ? 0 : 3);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Slurp(ps), "precious");
  // Only old.ps may remain, with no partly written file beside it.
  EXPECT_EQ(std::system(("test $(ls '" + dir.path + "' | wc -l) -eq 1").c_str()), 0);
}

TEST(WPrint, CopiesTakeTheSettingsButNotTheOpenFile) {
  TempDir dir;
  Answering yes(1);
  Qel_WPrint pr(10, 20, 2, false, 1);
  pr.file_name = (dir / "a.ps").c_str();
  ASSERT_NE(pr.PreWork(0, 0, 10, 10), nullptr);
  EXPECT_EQ(pr.PreWork(0, 0, 10, 10), nullptr);  // a page is open already
  pr.PostWork();  // closes the page; each PreWork gets its PostWork
  Qel_WPrint copy(pr);
  EXPECT_EQ(copy.File(), nullptr);
  EXPECT_EQ(copy.width, 10);
  EXPECT_EQ(copy.height, 20);
  EXPECT_EQ(copy.font_scaling, 2);
  EXPECT_FALSE(copy.bounding_box);
  EXPECT_EQ(copy.mode, 1);
  EXPECT_EQ(std::string(copy.file_name.cstring()), dir / "a.ps");
  // Pairs with the refused second PreWork, at a time when the page is already closed.
  pr.PostWork();
}

/*
 * Tests the current zoom area and the sorted list of named areas, mostly with a null window, so
 * that the zoom calls work on the stored bounds alone. The zoom tests set a current area, apply an
 * operation and compare the bounds through ExpectArea. The last three tests send areas through the
 * token layer, written by WriteConfigFile and parsed by ReadConfigFile, while a helper object
 * holds slot 0 for as long as it lives. Calls take xmin ymin xmax ymax, but the statements run
 * xmin xmax ymin ymax.
 */
#include "app/framework/Qel_Wincoords.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/app/framework/app_testing.h"

namespace {

void ExpectArea(const Qel_Wincoords_item& a, double xmin, double ymin, double xmax, double ymax) {
  EXPECT_DOUBLE_EQ(a.xmin, xmin);
  EXPECT_DOUBLE_EQ(a.ymin, ymin);
  EXPECT_DOUBLE_EQ(a.xmax, xmax);
  EXPECT_DOUBLE_EQ(a.ymax, ymax);
}

// Each label is followed by a comma, so an empty list gives an empty string and repeated labels
// stay visible.
std::string Labels(const Qel_Wincoords& w) {
  std::string s;
  for (const leda::string& l : w.LabelList()) s += std::string(l.cstring()) + ",";
  return s;
}

class Wincoords : public ::testing::Test {
 protected:
  void SetUp() override { AppKernelUp(); }
};

// Headless programs never install the window operations: a window reaching
// the headless half there is a fault, not something to skip silently.
TEST_F(Wincoords, AWindowWithoutTheWindowHalfIsFatal) {
  Qel_Wincoords w;
  // The bytes only provide a pointer that is not null; both calls must exit before they use it as
  // a window.
  alignas(16) static char not_a_window[16];
  auto* fake = reinterpret_cast<leda::window*>(not_a_window);
  EXPECT_EXIT(w.Init(fake, 0), testing::ExitedWithCode(255),
              "in Qel_Wincoords::Init\\(\\): window operations not installed\\?");
  EXPECT_EXIT(w.ZoomArea(fake, 0, 0, 10, 10, 0), testing::ExitedWithCode(255),
              "in Qel_Wincoords::ZoomArea\\(\\)");
}

TEST_F(Wincoords, ZoomUpAndDownAboutTheCentre) {
  Qel_Wincoords w;
  ExpectArea(w.Current(), 0, 0, 100, 100);
  // A zoom of 90 percent shrinks 100 units to 90 about the centre 50, hence 5 to 95. Zooming up
  // divides by the same share, 90 / 0.9 = 100, and so undoes it.
  w.ZoomDown(nullptr, 90, 0);
  ExpectArea(w.Current(), 5, 5, 95, 95);
  w.ZoomUp(nullptr, 90, 0);
  ExpectArea(w.Current(), 0, 0, 100, 100);
  w.SetCurrent(0, 0, 40, 20);
  w.ZoomUp(nullptr, 50, 0);  // the aspect ratio stays
  ExpectArea(w.Current(), -20, -10, 60, 30);
  EXPECT_EQ(w.Current().label, "current");
}

TEST_F(Wincoords, ZoomMoveByAShareOfTheExtent) {
  // Direction 3 moves right, 0 up, 1 left and 2 down, by 10 percent of the extent along that axis:
  // 10 of 100 in x, 5 of 50 in y. The other numbers tried, 7 and -1, leave the area alone.
  struct {
    int direction;
    double xmin, ymin, xmax, ymax;
  } cases[] = {{3, 10, 0, 110, 50}, {0, 0, 5, 100, 55}, {1, -10, 0, 90, 50},
               {2, 0, -5, 100, 45}, {7, 0, 0, 100, 50}, {-1, 0, 0, 100, 50}};
  for (const auto& c : cases) {
    Qel_Wincoords w;
    w.SetCurrent(0, 0, 100, 50);
    w.ZoomMove(nullptr, c.direction, 10, 0);
    SCOPED_TRACE(c.direction);
    ExpectArea(w.Current(), c.xmin, c.ymin, c.xmax, c.ymax);
  }
}

TEST_F(Wincoords, ZoomAreaWidensToTheWindowAspect) {
  Qel_Wincoords w;
  // a window twice as wide as high
  w.ZoomArea(0, 0, 200, 100, 0, 0, 10, 10);
  // The visible area comes first in the call, then the 10 by 10 rectangle. At a ratio of 2 its
  // width grows to 20 about the centre 5, giving -5 to 15.
  ExpectArea(w.Current(), -5, 0, 15, 10);
  // a window twice as high as wide: the rectangle grows in y
  w.ZoomArea(0, 0, 100, 200, 0, 0, 10, 10);
  ExpectArea(w.Current(), 0, -5, 10, 15);
  // without a window the current area stands for the visible one
  w.SetCurrent(0, 0, 200, 100);
  w.ZoomArea(nullptr, 0, 0, 10, 10, 0);
  ExpectArea(w.Current(), -5, 0, 15, 10);
}

TEST_F(Wincoords, ZoomCenterKeepsTheSize) {
  Qel_Wincoords w;
  w.SetCurrent(0, 0, 20, 10);
  // Half of 20 by 10 on either side of (50, 50) gives 40 to 60 in x and 45 to 55 in y.
  w.ZoomCenter(nullptr, 50, 50, 0);
  ExpectArea(w.Current(), 40, 45, 60, 55);
  w.SetCurrent(leda::point(1, 2), leda::point(3, 4));
  ExpectArea(w.Current(), 1, 2, 3, 4);
}

TEST_F(Wincoords, NamedAreasSortByteWiseAndStably) {
  Qel_Wincoords w;
  w.Insert(0, 0, 1, 1, "b");
  w.Insert(0, 0, 2, 2, "a");
  w.Insert(0, 0, 3, 3, "B");
  w.Insert(0, 0, 4, 4, "a");  // a label may repeat; it follows the first
  EXPECT_EQ(Labels(w), "B,a,a,b,");
  ExpectArea(w.Item(w.IsItem("a")), 0, 0, 2, 2);
  ExpectArea(w.Item(w.Areas().succ(w.IsItem("a"))), 0, 0, 4, 4);
  EXPECT_EQ(w.IsItem("c"), nullptr);
  // refused: inverted, empty, labelled "current"
  w.Insert(10, 10, 5, 20, "a");
  w.Insert(0, 0, 0, 1, "b");
  w.Insert(0, 0, 1, 1, "current");
  // a label a configuration file could not hold back
  w.Insert(0, 0, 1, 1, "say \"hi\"");
  w.Insert(0, 0, 1, 1, std::string(127, 'x').c_str());
  EXPECT_EQ(Labels(w), "B,a,a,b,");
  w.Delete(nullptr, w.IsItem("B"));
  EXPECT_EQ(Labels(w), "a,a,b,");
  w.Clear();
  EXPECT_EQ(Labels(w), "");
  ExpectArea(w.Current(), 0, 0, 100, 100);
}

TEST_F(Wincoords, ResetIsFoundByItsExactLabel) {
  Qel_Wincoords w;
  w.Insert(0, 0, 1, 1, "Reset");
  EXPECT_EQ(w.HasReset(), nullptr);
  w.Insert(0, 0, 2, 2, "reset");
  ASSERT_NE(w.HasReset(), nullptr);
  ExpectArea(w.Item(w.HasReset()), 0, 0, 2, 2);
}

TEST_F(Wincoords, WritesWindowStatementsCurrentFirst) {
  Qel_Wincoords w;
  {
    TokenOutput out;
    w.WriteConfigFile();
    EXPECT_EQ(out.Text(), "window {\n  0.000000e+00 1.000000e+02 0.000000e+00 1.000000e+02 }\n");
  }
  w.Insert(1, 2, 3, 4, "b");
  w.Insert(5, 6, 7, 8, "a");
  w.Insert(0, 0, 9, 9, "B");
  TokenOutput out;
  w.WriteConfigFile();
  std::string text = out.Text();
  size_t cur = text.find("window {"), B = text.find("window \"B\""), a = text.find("window \"a\""),
         b = text.find("window \"b\"");
  // Only cur and b need this check: npos is the largest size_t, so the ordered comparisons below
  // fail if B or a was not found.
  ASSERT_NE(cur, std::string::npos);
  ASSERT_NE(b, std::string::npos);
  EXPECT_LT(cur, B);
  EXPECT_LT(B, a);
  EXPECT_LT(a, b);
  EXPECT_NE(text.find("window \"a\" {\n  5.000000e+00 7.000000e+00 6.000000e+00 8.000000e+00 }\n"),
            std::string::npos)
      << text;
}

// One statement as it reads after the window keyword, and the state it leaves behind. The ok field
// tells whether it parsed, not whether it was stored: the inverted "bad" area returns true and
// adds no label.
struct StatementCase {
  const char* text;
  bool ok;
  const char* labels;
  double xmin, ymin, xmax, ymax;  // current area afterwards
};

TEST_F(Wincoords, ReadsWindowStatementsBothWays) {
  const StatementCase cases[] = {
      {"{ 1 2 3 4 }", true, "", 1, 3, 2, 4},
      {"{ xmin 1 xmax 2 ymin 3 ymax 4 }", true, "", 1, 3, 2, 4},
      {"1 2 3 4", true, "", 1, 3, 2, 4},
      {"\"home\" { 1 2 3 4 }", true, "home,", 0, 0, 100, 100},
      {"\"home\" 1 2 3 4", true, "home,", 0, 0, 100, 100},
      // a labelled statement with xmin above xmax stores nothing
      {"\"bad\" { 5 1 3 4 }", true, "", 0, 0, 100, 100},
      {"\"current\" { 1 2 3 4 }", true, "", 0, 0, 100, 100},
      // an unlabelled one with xmin not below xmax is ignored
      {"{ 5 5 0 1 }", true, "", 0, 0, 100, 100},
      {"{ 1 x 3 4 }", false, "", 0, 0, 100, 100},
  };
  for (const StatementCase& c : cases) {
    Qel_Wincoords w;
    bool ok;
    {
      TokenInput in(c.text);
      testing::internal::CaptureStderr();
      ok = w.ReadConfigFile(nullptr);
      testing::internal::GetCapturedStderr();
    }
    TokenError();
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(Labels(w), c.labels);
    ExpectArea(w.Current(), c.xmin, c.ymin, c.xmax, c.ymax);
  }
}

TEST_F(Wincoords, WrittenStatementsReadBack) {
  Qel_Wincoords w;
  w.SetCurrent(-12.5, 3, 40, 77);
  w.Insert(1, 2, 3, 4, "b");
  w.Insert(5, 6, 7, 8, "a");
  std::string text;
  {
    TokenOutput out;
    w.WriteConfigFile();
    text = out.Text();
  }
  Qel_Wincoords r;
  {
    TokenInput in(text);
    // Three statements were written, the current area first and then a and b. ReadConfigFile
    // starts after the keyword, so NextToken has to take it first.
    for (int i = 0; i < 3; ++i) {
      ASSERT_EQ(NextToken(), TK_WINDOW);
      ASSERT_TRUE(r.ReadConfigFile(nullptr));
    }
  }
  EXPECT_EQ(Labels(r), "a,b,");
  ExpectArea(r.Current(), -12.5, 3, 40, 77);
  ExpectArea(r.Item(r.IsItem("b")), 1, 2, 3, 4);
}

}  // namespace

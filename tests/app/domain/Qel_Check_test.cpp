// The environment checker: a table of footprint layouts with their verdict
// and every report line, the verdict alike in both input orders, and the
// example environments.
#include "app/domain/Qel_Check.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "kernel/base/item.h"
#include "kernel/base/list.h"
#include "kernel/base/token.h"
#include "kernel/scene/city.h"
#include "kernel/scene/entity.h"
#include "kernel/scene/file_read.h"
#include "kernel/scene/flattop.h"
#include "kernel/scene/point.h"
#include "tests/app/framework/app_testing.h"

namespace {

using Outline = std::vector<std::pair<double, double>>;

// A city record of buildings, built by hand so that the corners stay in
// the order given (the environment reader would reorder them).
class Town {
 public:
  // The city record points into this very object, so a Town has to be used where it was built: the
  // city of a copy would still point at the original's list.
  Town() {
    city.entities = &entities_;
  }
  // Each entity gets a TDFlattop as its object whatever the type says, so one added as a tree or
  // an information polygon is only fit for code that looks at the type before the object.
  void Add(const Outline& corners, int type = ENTITY_FLATTOP) {
    flattops_.emplace_back();
    TDFlattop& f = flattops_.back();
    f.height = 10.0;
    lists_.emplace_back();
    f.corners = &lists_.back();
    for (auto [x, y] : corners) {
      points_.emplace_back();
      points_.back().x = x;
      points_.back().y = y;
      Append(*f.corners, &points_.back());
    }
    entities_list_.emplace_back();
    entities_list_.back().type = type;
    entities_list_.back().object = &f;
    Append(entities_, &entities_list_.back());
  }
  TDCity city{};

 private:
  void Append(TDList& l, void* data) {
    items_.push_back(TDItem{l.last, nullptr, data});
    TDItem* it = &items_.back();
    if (l.last) l.last->succ = it;
    else l.first = it;
    l.last = it;
    ++l.count;
  }
  TDList entities_{};
  // Deques, because entities, items and lists hold plain pointers to these elements: emplace_back
  // on a deque leaves existing elements in place, where a growing vector would move them and leave
  // the pointers dangling.
  std::deque<TDPoint> points_;
  std::deque<TDItem> items_;
  std::deque<TDList> lists_;
  std::deque<TDFlattop> flattops_;
  std::deque<TDEntity> entities_list_;
};

Outline Box(double x0, double y0, double x1, double y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// Each coordinate is right-aligned in 15 columns, so 10 becomes 13 blanks and the two digits.
// Whole lines are compared, so this format must agree with the checker's to the blank.
std::string At(const char* text, double x, double y) {
  char s[128];
  snprintf(s, sizeof s, "%s(%15g,%15g)", text, x, y);
  return s;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// The verdict and the report lines of one check.
std::pair<int, std::vector<std::string>> Check(TDCity* city) {
  // The kernel comes up before the capture starts, so the lines returned are those written during
  // CheckCity alone.
  AppKernelUp();
  testing::internal::CaptureStderr();
  const int r = CheckCity(city);
  return {r, Lines(testing::internal::GetCapturedStderr())};
}

// Expected as the last line wherever a pair of the table is refused. Touch lines are no verdict:
// they turn up in layouts that pass, too.
const std::string kOverlap = "in CheckCity(): overlap found?";
const char* const kTouch = "touching building found at ";

TEST(CheckCity, LayoutsWithTheirVerdictAndReports) {
  const std::string cross = "segment cross at ";
  // Blanks as wide as the prefix above, for the second line of a crossing report. The two lines
  // give the ends of a wall, not the point where walls meet: for the boxes (0,0)-(10,10) and
  // (5,5)-(15,15) they are (5,5) and (15,5), the lower wall of the second box, which meets the
  // first box at (10,5).
  const std::string cont = "                 ";
  const struct Case {
    const char* name;
    std::vector<Outline> buildings;
    int want;
    // Empty means two things: with want 1 nothing may be reported, with want 0 the exact lines are
    // left open and just the ending is checked.
    std::vector<std::string> lines;
  } cases[] = {
      {"no buildings", {}, 1, {}},
      {"a bow tie fails before any pair",
       {Box(0, 0, 10, 10), {{50, 50}, {60, 60}, {60, 50}, {50, 60}}, Box(5, 5, 15, 15)},
       0,
       {At("polygon not simple? corner at ", 50, 50)}},
      {"far apart in x", {Box(0, 0, 10, 10), Box(100, 0, 110, 10)}, 1, {}},
      {"boxes overlap, outlines apart",
       {{{0, 0}, {10, 0}, {10, 2}, {2, 2}, {2, 10}, {0, 10}}, Box(4, 4, 9, 9)},
       1,
       {}},
      // a corner on two walls is met by each
      {"meeting at one corner", {Box(0, 0, 10, 10), Box(10, 10, 20, 20)}, 1,
       {At(kTouch, 10, 10), At(kTouch, 10, 10), At(kTouch, 10, 10), At(kTouch, 10, 10)}},
      {"walls crossing",
       {Box(0, 0, 10, 10), Box(5, 5, 15, 15)},
       0,
       {At(cross.c_str(), 5, 5), At(cont.c_str(), 15, 5), kOverlap}},
      {"row houses",
       {Box(0, 0, 10, 10), Box(10, 0, 20, 8)},
       1,
       {At(kTouch, 10, 0), At(kTouch, 10, 0), At(kTouch, 10, 8), At(kTouch, 10, 0),
        At(kTouch, 10, 8)}},
      {"row houses mirrored",
       {Box(-10, 0, 0, 8), Box(0, 0, 10, 10)},
       1,
       {At(kTouch, 0, 0), At(kTouch, 0, 0), At(kTouch, 0, 0), At(kTouch, 0, 0), At(kTouch, 0, 8)}},
      {"overlapping squares",
       {Box(0, 0, 10, 10), Box(0, 5, 10, 15)},
       0,
       {At(kTouch, 10, 5), At(kTouch, 0, 5), At(kTouch, 10, 5), At(kTouch, 10, 10),
        At(kTouch, 0, 10), At(kTouch, 0, 5), At(cross.c_str(), 0, 5), At(cont.c_str(), 10, 5), kOverlap}},
      {"wholly inside, no contact", {Box(0, 0, 10, 10), Box(3, 3, 6, 6)}, 1, {}},
      {"inside, one corner on the wall",
       {Box(0, 0, 10, 10), Box(0, 3, 6, 6)},
       0,
       {At(kTouch, 0, 3), At(kTouch, 0, 6), At(kTouch, 0, 6), At(cross.c_str(), 0, 3), At(cont.c_str(), 6, 3), kOverlap}},
      {"entered twice",
       {Box(0, 0, 10, 10), Box(0, 0, 10, 10)},
       0,
       {}},  // the lines are checked below
      {"entered twice, reversed",
       {Box(0, 0, 10, 10), {{0, 0}, {0, 10}, {10, 10}, {10, 0}}},
       0,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Town town;
    for (const Outline& o : c.buildings) town.Add(o);
    const auto [r, lines] = Check(&town.city);
    EXPECT_EQ(r, c.want);
    if (!c.lines.empty() || c.want == 1) {
      EXPECT_EQ(lines, c.lines);
    }
    // Both footprints have the same walls here, so the report must end with a line on similar
    // segments and then the overlap line. rfind with position 0 tests for a prefix, which leaves
    // the coordinates open.
    if (c.want == 0 && c.lines.empty()) {
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(lines.back(), kOverlap);
      EXPECT_EQ(lines[lines.size() - 2].rfind("two similar segments at (", 0), 0u) << lines[0];
    }
  }
}

// Which footprint sorts first (for equal x minimum: input order) never
// changes the verdict.
TEST(CheckCity, VerdictAlikeInBothOrders) {
  const struct {
    Outline a, b;
    int want;
  } pairs[] = {
      {Box(0, 0, 10, 10), Box(10, 0, 20, 8), 1},           // row houses
      {Box(-10, 0, 0, 8), Box(0, 0, 10, 10), 1},           // and their mirror image
      {Box(0, 0, 10, 10), Box(0, 5, 10, 15), 0},           // overlapping squares
      {Box(0, 0, 10, 10), Box(0, 0, 10, 4), 0},            // one inside, sharing three walls
      {Box(0, 0, 10, 10), Box(10, 4, 20, 6), 1},           // a narrow wing on a wall
      {{{0, 0}, {10, 0}, {0, 10}}, {{10, 0}, {10, 10}, {0, 10}}, 1},  // split along the diagonal
      {{{0, 0}, {10, 0}, {0, 10}}, {{10, 0}, {0, 10}, {2, 2}}, 0},    // one reaching over it
      // outer walls of a floor (clockwise) with a wall against them inside
      {{{0, 0}, {0, 20}, {30, 20}, {30, 0}}, Box(10, 0, 10.5, 12), 1},
      // and a building against them from outside
      {{{0, 0}, {0, 20}, {30, 20}, {30, 0}}, Box(10, -5, 12, 0), 1},
  };
  for (const auto& p : pairs) {
    for (int order = 0; order < 2; ++order) {
      Town town;
      town.Add(order ? p.b : p.a);
      town.Add(order ? p.a : p.b);
      EXPECT_EQ(Check(&town.city).first, p.want) << "order " << order << " of pair "
                                                 << &p - pairs;
    }
  }
}

// Trees and information polygons take no part; an empty list passes.
TEST(CheckCity, OnlyBuildingsAreChecked) {
  Town empty;
  EXPECT_EQ(Check(&empty.city), std::make_pair(1, std::vector<std::string>{}));
  // Value-initialised, so entities is a null pointer here, whereas the town above has a list with
  // no items.
  TDCity none{};
  EXPECT_EQ(Check(&none).first, 1);
  Town town;
  town.Add(Box(0, 0, 10, 10));
  // Counted as buildings, either of the next two would turn the verdict to 0: this box cuts the
  // walls of the first, and the tree's corners form a bow tie, which is not a simple polygon.
  town.Add(Box(2, 2, 12, 12), ENTITY_INFO);
  town.Add({{20, 20}, {30, 30}, {30, 20}, {20, 30}}, ENTITY_TREE);
  EXPECT_EQ(Check(&town.city).first, 1);
}

TEST(CheckCity, FootprintBoxesAndOrder) {
  Town town;
  // The four bounds come from three corners: (3,-2) gives both minima, (8,1) the x maximum and
  // (5,7) the y maximum.
  town.Add({{3, -2}, {8, 1}, {5, 7}});
  town.Add(Box(-4, 0, 1, 2));
  leda::list<Qel_BoxedPolygon> list;
  ASSERT_EQ(MakePolygonList(&town.city, list), 1);
  ASSERT_EQ(list.size(), 2);
  // The list is still in input order: the head has xmin 3 although the second footprint starts at
  // -4. Sorting is left to compare, which gives 1 for (a, b) because the smaller xmin goes first.
  const Qel_BoxedPolygon a = list.head(), b = list.tail();
  EXPECT_EQ(a.xmin, 3.0);
  EXPECT_EQ(a.xmax, 8.0);
  EXPECT_EQ(a.ymin, -2.0);
  EXPECT_EQ(a.ymax, 7.0);
  EXPECT_EQ(a.height, 10.0);
  EXPECT_EQ(compare(a, b), 1);
  EXPECT_EQ(compare(b, a), -1);
  EXPECT_EQ(compare(a, a), 0);
}

// The example environments load and pass.
TEST(CheckCity, ExampleEnvironmentsPass) {
  for (const char* name : {"town.dat", "floor.dat"}) {
    SCOPED_TRACE(name);
    AppKernelUp();
    CityClear();
    const std::string path = std::string(KOLV_SOURCE_DIR) + "/examples/" + name;
    FILE* f = fopen(path.c_str(), "r");
    ASSERT_TRUE(f);
    TokenSetIn(0, f, name);
    testing::internal::CaptureStderr();
    const int read = ReadTokenFile(ReadCityFile);
    const std::string msg = testing::internal::GetCapturedStderr();
    // The token reader lets go of the file before it is closed, and the assertion on the result
    // waits for both, so a failed read leaves neither an open file nor a running capture behind.
    TokenSetIn(0, nullptr, nullptr);
    fclose(f);
    ASSERT_EQ(read, 1) << msg;
    ASSERT_GT(pcity->entities->count, 0);
    const auto [r, lines] = Check(pcity);
    EXPECT_EQ(r, 1);
    // Buildings may stand wall to wall in an example; a line other than a touch report fails the
    // test.
    for (const std::string& l : lines) EXPECT_EQ(l.rfind(kTouch, 0), 0u) << l;
    CityClear();
  }
}

}  // namespace

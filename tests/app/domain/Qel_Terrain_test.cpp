// Terrain files, the midpoint fill and the legend of the heights.
#include "app/domain/Qel_Terrain.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/app/domain/domain_env_testing.h"
#include "tests/app/framework/app_testing.h"
#include "tests/app/framework/recording_drawable_testing.h"

namespace {

// Holds the first line alone, so each test adds its own roughness line, and the header cases of
// BadFilesFail replace it whole.
const char* kHeader = "kolvarinthe version 2 terrain ascii\n";
// Samples lie 10 m apart in x and 5 m in y, numbered row by row as row * 3 + column. The corners
// are therefore 0, 2, 6 and 8, and the centre is 4.
const char* kGrid3 = "grid size 3 3 xmin 0 xmax 20 ymin 0 ymax 10 height 1\n";

struct Result {
  bool ok;
  std::vector<std::string> boxes;
  std::string err;
};

// The message log and the stderr capture both start before Read, so a refusal is kept as a box
// text, as token library output, or as both. The result holds copies, so it outlives the log and
// the temporary file.
Result ReadTerrain(Qel_Terrain& t, const std::string& text) {
  AppKernelUp();
  const std::string file = TempFileWith(text);
  const char* path = file.c_str();
  MessageLog log;
  testing::internal::CaptureStderr();
  const bool ok = t.Read(path) != 0;
  std::string err = testing::internal::GetCapturedStderr();
  remove(path);
  return {ok, log.Texts(), err};
}

// Dereferences the height store, so call it only once a read has succeeded.
std::vector<double> Heights(const Qel_Terrain& t) { return t.heights->heights; }

TEST(Terrain, FillWithoutRoughnessIsThePlainMean) {
  struct Case {
    const char* pairs;
    std::vector<double> heights;
  } cases[] = {
      {"0 0 2 0 6 0 8 0", {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      // corners 0, 2, 4, 6: row and column midpoints, the centre the mean
      // of the four, the far row and column from their ends
      {"0 0 2 2 6 4 8 6", {0, 1, 2, 2, 3, 4, 4, 5, 6}},
      // a measured -1 is a height like any other, and so is a given centre
      {"0 0 2 2 6 4 8 6 4 -1", {0, 1, 2, 2, -1, 4, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pairs);
    Qel_Terrain t;
    // The word rms is optional: the other tests put the number straight after terrain and are read
    // as well.
    Result r = ReadTerrain(t, std::string(kHeader) + "terrain rms 0\n" + kGrid3 + c.pairs + "\nend\n");
    ASSERT_TRUE(r.ok) << r.err;
    // Exact comparison works because these means have no rounding: in the second case the centre
    // is (0 + 2 + 4 + 6) / 4 = 3.
    EXPECT_EQ(Heights(t), c.heights);
  }
}

TEST(Terrain, RoughnessDisplacesOnlyUnknownHeights) {
  Qel_Terrain t;
  ASSERT_TRUE(ReadTerrain(t, std::string(kHeader) + "terrain 3\n" + kGrid3 + "0 0 2 2 6 4 8 6 1 7\nend\n").ok);
  const std::vector<double> h = Heights(t);
  EXPECT_EQ(h[0], 0);
  EXPECT_EQ(h[1], 7);
  EXPECT_EQ(h[8], 6);
  // The displaced samples are not known beforehand, so the extremes are checked against the filled
  // heights. Taking them from the given values 0 to 7 would miss a sample pushed outside that
  // range.
  EXPECT_EQ(t.minimum, *std::min_element(h.begin(), h.end()));
  EXPECT_EQ(t.maximum, *std::max_element(h.begin(), h.end()));
}

TEST(Terrain, LegendSpansTheHeights) {
  Qel_Terrain t;
  ASSERT_TRUE(ReadTerrain(t, std::string(kHeader) + "terrain 0\n" + kGrid3 + "0 10 2 36 6 20 8 30\nend\n").ok);
  EXPECT_EQ(t.minimum, 10);
  EXPECT_EQ(t.maximum, 36);
  EXPECT_EQ(t.legend.TopIndex(), 14);
  // The legend starts below the lowest height, 10. With bounds 2 apart, 14 steps from 9 reach 37,
  // which covers the highest, 36.
  EXPECT_DOUBLE_EQ(t.legend.Minimum(), 9);
  EXPECT_DOUBLE_EQ(t.legend.Entry(1).bound - t.legend.Entry(0).bound, 2);
  // The bounds reach half a cell beyond the outer samples: 10 / 2 = 5 in x and 5 / 2 = 2.5 in y.
  EXPECT_EQ(t.LowerLeft(), leda::point(-5, -2.5));
  EXPECT_EQ(t.UpperRight(), leda::point(25, 12.5));
}

TEST(Terrain, BadFilesFail) {
  struct Case {
    const char* text;
    const char* box;  // the message shown, or null
    const char* err = nullptr;  // what the token library reports, or null
  } cases[] = {
      {"terrain 0\ngrid size 3 3 xmin 0 xmax 20 ymin 0 ymax 10 height 1\n0 0 2 0 6 0 8 0\n", nullptr},
      // the file format asks for indices below nx ny
      {"terrain 0\ngrid size 3 3 xmin 0 xmax 20 ymin 0 ymax 10 height 1\n0 0 2 0 6 0 8 0 9 1\nend\n",
       nullptr, "Unexpected value"},
      {"terrain 0\ngrid size 3 3 xmin 0 xmax 20 ymin 0 ymax 10 height 1\n0 0 2 0 6 0 -1 1\nend\n",
       nullptr},
      // without its corners the fill has nothing to start from
      {"terrain 0\ngrid size 3 3 xmin 0 xmax 20 ymin 0 ymax 10 height 1\n0 0 2 0 6 0\nend\n",
       "Terrain file lacks the height of a grid corner."},
      {"terrain 0\ngrid size 3 3 xmin 0 xmax 20 height 1\nend\n", nullptr},
  };
  // A null box or err leaves that output unchecked; it does not demand silence.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Qel_Terrain t;
    Result r = ReadTerrain(t, std::string(kHeader) + c.text);
    EXPECT_FALSE(r.ok);
    if (c.box) {
      EXPECT_NE(std::find(r.boxes.begin(), r.boxes.end(), c.box), r.boxes.end());
    }
    if (c.err) {
      EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
  }
  Qel_Terrain t;
  Result r = ReadTerrain(t, "kolvarinthe version 2 terrain bin\n");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(std::find(r.boxes.begin(), r.boxes.end(), "Terrain file has unsupported binary format."),
            r.boxes.end());
  r = ReadTerrain(t, "kolvarinthe version 2 material ascii\nend\n");
  EXPECT_NE(std::find(r.boxes.begin(), r.boxes.end(), "Terrain file has unknown format."), r.boxes.end());
}

TEST(Terrain, WritesEveryPairAndCopiesShareHeights) {
  AppKernelUp();
  char path[] = "/tmp/kolv_terw_XXXXXX";
  // mkstemp fills in the X characters, hence the writable array. Only the name is needed, so the
  // descriptor is closed at once.
  close(mkstemp(path));
  Qel_Grid g(0, 10, 0, 10, 2, 2, 1);
  Qel_Terrain t(path, g);
  (*t.heights)[3] = 2.5;
  t.roughness = 0.5;
  testing::internal::CaptureStderr();
  EXPECT_EQ(t.Write(), 1);
  testing::internal::GetCapturedStderr();
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  // The leading newline ties the match to a line start, and the unbroken run shows that zero
  // heights are written too, in index order.
  const size_t pairs = s.find("\n0 0.000000e+00 \n1 0.000000e+00 \n2 0.000000e+00 \n3 2.500000e+00 \n");
  EXPECT_NE(s.find("terrain 5.000000e-01 \ngrid size 2 2"), std::string::npos) << s;
  EXPECT_NE(pairs, std::string::npos) << s;
  EXPECT_GT(s.rfind("end"), pairs);

  Qel_Terrain back;
  ASSERT_TRUE(ReadTerrain(back, s).ok);
  // In a 2 x 2 grid every sample is a corner and all four are given, so the roughness of 0.5 has
  // nothing to displace.
  EXPECT_EQ(Heights(back), (std::vector<double>{0, 0, 0, 2.5}));
  {
    Qel_Terrain copy(back);
    // Equal pointers mean one shared store, so a write through either terrain shows in both. The
    // inner scope ends the copy's share before the count is checked again.
    EXPECT_EQ(copy.heights, back.heights);
    EXPECT_EQ(back.heights->owners, 2);
  }
  EXPECT_EQ(back.heights->owners, 1);

  // a write that cannot replace the file answers 0
  Qel_Terrain lost("/nonexistent-dir/t.ter", g);
  MessageLog log;
  testing::internal::CaptureStderr();
  EXPECT_EQ(lost.Write(), 0);
  testing::internal::GetCapturedStderr();
  remove(path);
}

TEST(Terrain, DrawsOneCellPerSample) {
  Qel_Terrain t;
  ASSERT_TRUE(ReadTerrain(t, std::string(kHeader) + "terrain 0\n" + kGrid3 + "0 10 2 36 6 20 8 30\nend\n").ok);
  RecordingDrawable d(-10, 30, -10);
  t.Draw(d);
  ASSERT_EQ(d.shapes.size(), 9u);
  for (const Shape& s : d.shapes) EXPECT_EQ(s.kind, Shape::kRect);
  // sample 4 at (10, 5): a cell of 10 x 5 around it
  EXPECT_DOUBLE_EQ(d.shapes[4].x[0], 5);
  EXPECT_DOUBLE_EQ(d.shapes[4].x[1], 15);
  // Sample 8 was given as 30 and stays so, which makes its expected colour the legend's colour for
  // that height.
  EXPECT_EQ(d.shapes[8].rgb, leda::palette_rgb(t.legend.Color(30)));
}

}  // namespace

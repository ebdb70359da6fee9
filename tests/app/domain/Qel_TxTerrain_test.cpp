// What a transmitter sees of a terrain: flat ground all seen, the ground
// behind a ridge hidden under the line from the antenna over the ridge,
// the samples next to the transmitter always seen, the drawn marks and
// the written profile, which never replaces a good file by a failed one.
#include "app/domain/Qel_TxTerrain.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/domain/Qel_Env.h"
#include "app/domain/Qel_Transmitter.h"
#include "app/framework/Qel_Uidata.h"
#include "tests/app/framework/app_testing.h"
#include "tests/app/framework/framework_testing.h"
#include "tests/app/framework/recording_drawable_testing.h"

namespace {

class TxTerrain : public ::testing::Test {
 protected:
  void SetUp() override {
    AppKernelUp();
    if (!uidata_cpp.env) Qel_EnvAttach(uidata_cpp);
  }

  // nx x ny samples 10 m apart from the origin, every height 0.
  static Qel_Terrain Flat(uint32_t nx, uint32_t ny) {
    return Qel_Terrain("terrain.ter", Qel_Grid::FromSpacing(0, 0, 10, 10, nx, ny, 1));
  }
  static double& At(Qel_Terrain& t, uint32_t ix, uint32_t iy) {
    return (*t.heights)[ix + t.grid.nx * iy];
  }
  // A ridge 20 m high across the grid at x = 30, every row.
  static Qel_Terrain Ridge(uint32_t nx, uint32_t ny) {
    Qel_Terrain t = Flat(nx, ny);
    for (uint32_t iy = 0; iy < ny; ++iy) At(t, 3, iy) = 20;
    return t;
  }
};

// The centres of the point marks (two strokes each) of one colour.
std::set<std::pair<double, double>> Marks(const RecordingDrawable& d, int color) {
  std::set<std::pair<double, double>> out;
  for (const Shape& s : d.Of(Shape::kLine, color))
    out.insert({std::round((s.x[0] + s.x[1]) / 2 * 1e6) / 1e6,
                std::round((s.y[0] + s.y[1]) / 2 * 1e6) / 1e6});
  return out;
}

TEST_F(TxTerrain, FlatTerrainIsSeenEverywhereAndDrawnWhite) {
  Qel_Terrain t = Flat(7, 5);
  Qel_Transmitter_Point tx(0, 21, 19, 10);  // nearest sample (2, 2)
  Qel_TxTerrain v(t, tx);
  ASSERT_EQ(v.Samples(), 35u);
  for (uint32_t i = 0; i < 35; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(v.Shadowed(i));
    EXPECT_EQ(v.visible_height[i], 0);
    EXPECT_EQ(v.horizon_height[i], 0);
    const double x = 10.0 * (i % 7) - 20, y = 10.0 * (i / 7) - 20;
    EXPECT_DOUBLE_EQ(v.horizon_distance[i], std::hypot(x, y));
  }
  RecordingDrawable d(-10, 70, -10);
  v.Draw(d);
  EXPECT_TRUE(d.Of(Shape::kLine, 1).empty());
  EXPECT_EQ(d.Of(Shape::kLine, 0).size(), 70u);
  EXPECT_EQ(Marks(d, 0).size(), 35u);
  EXPECT_EQ(Marks(d, 0).count({60, 40}), 1u);
}

// The transmitter's row holds the analytic case: the antenna at (0, 10)
// over ground 0, the ridge top at (30, 20); behind it the ground is hidden
// up to the line h(u) = 10 + u (20 - 10) / 30.
TEST_F(TxTerrain, GroundBehindARidgeIsHiddenUnderTheLineOverIt) {
  Qel_Terrain t = Ridge(9, 5);
  Qel_Transmitter_Point tx(0, 0, 20, 10);  // sample (0, 2)
  Qel_TxTerrain v(t, tx);
  for (uint32_t ix = 0; ix < 9; ++ix) {
    SCOPED_TRACE(ix);
    const uint32_t i = ix + 9 * 2;
    const double u = 10.0 * ix;
    if (ix <= 3) {
      EXPECT_FALSE(v.Shadowed(i));
      EXPECT_EQ(v.visible_height[i], ix == 3 ? 20 : 0);
      EXPECT_DOUBLE_EQ(v.horizon_distance[i], u);
    } else {
      EXPECT_TRUE(v.Shadowed(i));
      EXPECT_NEAR(v.visible_height[i], 10 + u / 3, 1e-12);
      EXPECT_DOUBLE_EQ(v.horizon_distance[i], 30);
      EXPECT_EQ(v.horizon_height[i], 20);
    }
  }
  // every row is hidden behind the ridge and seen in front of it
  for (uint32_t i = 0; i < v.Samples(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(v.Shadowed(i), i % 9 > 3);
  }
  RecordingDrawable d(-10, 90, -10);
  v.Draw(d);
  std::set<std::pair<double, double>> black = Marks(d, 1), white = Marks(d, 0);
  EXPECT_EQ(black.size(), 25u);
  EXPECT_EQ(white.size(), 20u);
  EXPECT_EQ(black.count({40, 20}), 1u);
  EXPECT_EQ(white.count({30, 20}), 1u);
}

// The transmitter's sample and the eight around it have no sample between
// them and the antenna: seen whatever the ground, even a cliff edge that
// would hide them from an antenna at ground level.
TEST_F(TxTerrain, TransmitterSampleAndItsNeighboursAreAlwaysSeen) {
  struct Case {
    uint32_t cx, cy;
    double centre, around, antenna;
  } cases[] = {
      {2, 2, 100, 0, 0},   // on a pillar, antenna at its top
      {2, 2, 0, 50, 1},    // in a pit
      {0, 0, 100, 0, 0},   // pillar in a corner: four samples there
      {4, 3, -5, 7, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cx << " " << c.cy);
    Qel_Terrain t = Flat(5, 4);
    for (uint32_t i = 0; i < t.grid.n; ++i) (*t.heights)[i] = c.around;
    At(t, c.cx, c.cy) = c.centre;
    Qel_Transmitter_Point tx(0, 10.0 * c.cx, 10.0 * c.cy, c.antenna);
    Qel_TxTerrain v(t, tx);
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int x = int(c.cx) + dx, y = int(c.cy) + dy;
        if (x < 0 || y < 0 || x >= 5 || y >= 4) continue;
        const uint32_t i = uint32_t(x + 5 * y);
        EXPECT_EQ(v.visible_height[i], v.Ground(i)) << x << " " << y;
        EXPECT_DOUBLE_EQ(v.horizon_distance[i], 10 * std::hypot(dx, dy));
      }
  }
}

TEST_F(TxTerrain, TerrainWithoutHeightsHasNothingToSee) {
  Qel_Terrain t;
  Qel_Transmitter_Point tx(0, 0, 0, 10);
  Qel_TxTerrain v(t, tx);
  EXPECT_EQ(v.Samples(), 0u);
  RecordingDrawable d(-1, 1, -1);
  v.Draw(d);
  EXPECT_TRUE(d.shapes.empty());
  EXPECT_EQ(v.Profile(leda::point(1, 1)), "");
}

// Numbers in the stream's default form: six significant digits.
TEST_F(TxTerrain, ProfileListsTheLineFromTheTransmitter) {
  Qel_Terrain t = Ridge(9, 5);
  At(t, 0, 2) = 12.5;
  Qel_Transmitter_Point tx(0, 1, 21, 10);
  Qel_TxTerrain v(t, tx);
  // towards its own sample: one line numbered 0
  EXPECT_EQ(v.Profile(leda::point(-3, 24)), "0 12.5 12.5\n");
  // along the row: antenna at 22.5, ridge at (30, 20), line 22.5 - u / 12
  EXPECT_EQ(v.Profile(leda::point(61, 19)),
            "0 12.5 12.5\n1 0 0\n2 0 0\n3 20 20\n4 0 19.1667\n5 0 18.3333\n6 0 17.5\n");
}

class TxTerrainFile : public TxTerrain {
 protected:
  void SetUp() override {
    TxTerrain::SetUp();
    ASSERT_NE(getcwd(cwd_, sizeof cwd_), nullptr);
    ASSERT_EQ(chdir(dir_.path.c_str()), 0);
  }
  void TearDown() override { EXPECT_EQ(chdir(cwd_), 0); }
  TempDir dir_;
  char cwd_[PATH_MAX] = {};
};

TEST_F(TxTerrainFile, WriteProfileFillsTheCellsAndWritesPerfilDat) {
  Qel_Terrain t = Ridge(9, 5);
  Qel_Transmitter_Point tx(0, 0, 0, 10);
  Qel_TxTerrain v(t, tx);
  Spit(dir_ / "perfil.dat", "an older profile, longer than the new one\n");
  RecordingDrawable d(-10, 90, -10);
  MessageLog log;
  // the diagonal from (0, 0) to (4, 4): five samples, the ridge at (3, 3)
  EXPECT_EQ(v.WriteProfile(&d, leda::point(40, 40)), 1);
  EXPECT_TRUE(log.Texts().empty());
  const std::string text = Slurp(dir_ / "perfil.dat");
  EXPECT_EQ(text, v.Profile(leda::point(40, 40)));
  EXPECT_EQ(text.substr(0, 18), "0 0 0\n1 0 0\n2 0 0\n");
  EXPECT_EQ(text.substr(18, 8), "3 20 20\n");
  const std::vector<Shape> cells = d.Of(Shape::kRect, 1);
  ASSERT_EQ(cells.size(), 5u);
  for (size_t k = 0; k < cells.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(cells[k].filled);
    EXPECT_NEAR(cells[k].x[0], 10.0 * double(k) - 5, 1e-9);
    EXPECT_NEAR(cells[k].x[1], 10.0 * double(k) + 5, 1e-9);
    EXPECT_NEAR(std::min(cells[k].y[0], cells[k].y[1]), 10.0 * double(k) - 5, 1e-9);
  }
}

// Root may write anywhere: the write runs as "nobody" in a child.
TEST_F(TxTerrainFile, UnwritableDirectoryKeepsTheOldProfile) {
  Qel_Terrain t = Ridge(9, 5);
  Qel_Transmitter_Point tx(0, 0, 0, 10);
  Qel_TxTerrain v(t, tx);
  const std::string old = "0 1 2\n1 3 4\n";
  Spit(dir_ / "perfil.dat", old);
  chmod((dir_ / "perfil.dat").c_str(), 0666);
  chmod(dir_.path.c_str(), 0555);
  const pid_t pid = fork();
  if (pid == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
    MessageLog log;
    RecordingDrawable d(-10, 90, -10);
    const int r = v.WriteProfile(&d, leda::point(80, 0));
    const bool told = log.Texts() == std::vector<std::string>{"Cannot write file perfil.dat."};
    _exit(r == 0 && told ? 7 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  chmod(dir_.path.c_str(), 0700);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);
  EXPECT_EQ(Slurp(dir_ / "perfil.dat"), old);
}

}  // namespace

// The direction-of-arrival window without a display: the fixture's powers
// and angles in the four variants, the line of sight as the first, green
// stem whatever its place in the file, the reader's own messages, and a
// relative area's heights from the environment's stamp.
#include "app/results/gui/Qel_Doa.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/domain/Qel_Receiver.h"
#include "kernel/base/token.h"
#include "kernel/scene/control.h"
#include "tests/app/framework/app_testing.h"
#include "tests/app/framework/framework_testing.h"
#include "tests/app/framework/recording_drawable_testing.h"
#include "platform/leda/ps_file.h"
#include "tests/app/results/field_testing.h"

namespace {

using field_test::File;
using field_test::Fixture;
using field_test::kRx;
using field_test::kTx;
using field_test::Record;
using field_test::Records;

constexpr double kPi = 3.141592653589793;

struct Doa : Qel_Doa {
  Doa(const std::string& file, bool rx_side, bool azimuth, int rx = 0, int tx = 0)
      : Qel_Doa(file.c_str(), rx_side, rx, tx, 0, azimuth) {}
  using Qel_Doa::ReadFile;
};

using DirectionOfArrival = field_test::FieldFileTest;

TEST_F(DirectionOfArrival, FixtureFrameAndPanel) {
  Doa w(Write("qz.fld", Fixture()), true, true);
  MessageLog log;
  ASSERT_EQ(w.ReadFile(), 1);
  EXPECT_TRUE(log.Texts().empty());
  EXPECT_NEAR(w.Plot().XMax(), 10, 1e-12);
  EXPECT_EQ(w.Plot().YMin(), -100);
  EXPECT_EQ(w.Plot().YMax(), -50);
  EXPECT_EQ(w.Plot().title, "Direction of Arrival (Rx Azimuth): Tx = 0, Rx = 0");
  ASSERT_EQ(w.Paths().size(), 3u);
  EXPECT_FALSE(w.Paths()[0].line_of_sight);
  EXPECT_TRUE(w.Paths()[1].line_of_sight);
  EXPECT_FALSE(w.Paths()[2].line_of_sight);
  EXPECT_NEAR(w.Paths()[1].power, -79.3111404, 1e-6);
  EXPECT_EQ(w.Information(),
            "Direction of Arrival Information (Rx Azimuth)..\\n"
            "------------------------------------------\\n"
            "\\tt Index of Tx..: 0\\n"
            "\\tt Index of Rx..: 0\\n"
            "\\tt Maximum Value: -79.3111 [dBm]\\n"
            "\\tt Minimum Value: -99.3111 [dBm]\\n"
            "\\tt Ray-Paths....: 3\\n");
}

// The angle of each path in the four variants (elevation is pi/2 - theta).
TEST_F(DirectionOfArrival, AnglesOfTheFourVariants) {
  const std::string file = Write("qz.fld", Fixture());
  struct Case {
    bool rx_side, azimuth;
    double angles[3];
    const char* title;
  } cases[] = {
      {true, true, {3.0, 3.141593, -2.5}, "Direction of Arrival (Rx Azimuth): Tx = 0, Rx = 0"},
      {true, false, {kPi / 2 - 1.2, kPi / 2 - 1.292533, 0},
       "Direction of Arrival (Rx Elevation): Tx = 0, Rx = 0"},
      {false, true, {0.1, 0, 0.7}, "Direction of Arrival (Tx Azimuth): Tx = 0, Rx = 0"},
      {false, false, {kPi / 2 - 1.9, kPi / 2 - 1.849060, kPi / 2},
       "Direction of Arrival (Tx Elevation): Tx = 0, Rx = 0"},
  };
  for (const Case& k : cases) {
    Doa w(file, k.rx_side, k.azimuth);
    ASSERT_EQ(w.ReadFile(), 1);
    ASSERT_EQ(w.Paths().size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(w.Paths()[i].angle, k.angles[i], 1e-6) << k.title;
    EXPECT_EQ(w.Plot().title, k.title);
    EXPECT_EQ(w.Plot().full_circle, k.azimuth);
  }
}

// The line of sight, second in the file, is the one green stem, pointing
// at its angle (pi: left) with the length of its power in the frame.
TEST_F(DirectionOfArrival, LineOfSightIsTheGreenStem) {
  Doa w(Write("qz.fld", Fixture()), true, true);
  ASSERT_EQ(w.ReadFile(), 1);
  const Qel_WPlot& p = w.Plot();
  RecordingDrawable d(p.LayoutX(), p.LayoutX() + p.LayoutWidth(), p.LayoutY());
  w.Draw(d);
  const std::vector<Shape> green = d.Of(Shape::kLine, leda::green);
  ASSERT_EQ(green.size(), 1u);
  const double R = p.Height() / 2, cx = p.XMax() / 2, cy = R;
  const double len = (-79.3111404 + 100) / 50 * R;
  EXPECT_NEAR(green[0].x[1], cx - len, 1e-4);
  EXPECT_NEAR(green[0].y[1], cy, 1e-4);
  EXPECT_EQ(d.Of(Shape::kLine, leda::red).size(), 2u);
}

// Several samples: every sample's line of sight is tested against its own
// distance; a record of another transmitter is passed over.
TEST_F(DirectionOfArrival, EverySampleWithANegativeIndex) {
  const char rx2[] =
      "receiver list number 2 point 110 20 height 1.5 point 10 120 height 1.5 "
      "antenna isotropic vertical frequency 900 end end\n";
  const double d1 = std::hypot(100.0, 28.5);
  const std::string recs = Record(1, 0, 1e-4, (d1 + 5) / field_test::kC, 0, 1, 0, 2) +
                           Record(0, 0, 1e-3, 3.468465e-07, 0.5, 1, 0, 2) +
                           Record(1, 0, 1e-3, d1 / field_test::kC, 1.5, 1, 0, 2) +
                           Record(1, 1, 1e-3, d1 / field_test::kC, 2.5, 1, 0, 2);
  Doa w(Write("two.fld", File("", kTx, rx2, recs)), true, true, -1);
  ASSERT_EQ(w.ReadFile(), 1);
  ASSERT_EQ(w.Paths().size(), 3u);
  EXPECT_FALSE(w.Paths()[0].line_of_sight);
  EXPECT_TRUE(w.Paths()[1].line_of_sight);
  EXPECT_TRUE(w.Paths()[2].line_of_sight);
  // the line of sight read last is the green one
  const Qel_WPlot& p = w.Plot();
  RecordingDrawable d(p.LayoutX(), p.LayoutX() + p.LayoutWidth(), p.LayoutY());
  w.Draw(d);
  const std::vector<Shape> green = d.Of(Shape::kLine, leda::green);
  ASSERT_EQ(green.size(), 1u);
  const double cx = p.XMax() / 2, cy = p.Height() / 2;
  EXPECT_NEAR(std::atan2(green[0].y[1] - cy, green[0].x[1] - cx), 1.5, 1e-6);
}

TEST_F(DirectionOfArrival, ReaderMessages) {
  const std::string recs = Records();
  const std::string error = "Error while reading file " + (dir / "bad.fld");
  struct Case {
    const char* what;
    std::string file;
    int rx;
    std::string message;
  } cases[] = {
      {"another kind",
       "* Kolvarinthe v3.5.1 token file\nkolvarinthe version 2 voltage ascii\n" +
           std::string(kTx) + kRx + recs + "end\n",
       0, "Field file has unknown format."},
      {"binary", "* Kolvarinthe v3.5.1 token file\nkolvarinthe version 2 field bin\n", 0,
       "Binary format for field file is not supported."},
      {"no transmitter", File("", "", kRx, recs), 0, "No transmitter in field file found."},
      {"no receiver", File("", kTx, "", recs), 0, "No receiver in field file found."},
      {"receiver point", File("", kTx, "receiver point 1 2 height 3 end\n", recs), 0,
       "Unknown receiver type in field file found."},
      {"window index beyond the samples", Fixture(), 1, "Index exceeds list size in file."},
      {"record index beyond the samples", File("", kTx, kRx, Record(1, 0, 1e-3, 3e-7, 0, 1, 0, 2)),
       -1, error + "."},
  };
  for (const Case& k : cases) {
    Doa w(Write("bad.fld", k.file), true, true, k.rx);
    MessageLog log;
    testing::internal::CaptureStderr();
    EXPECT_EQ(w.ReadFile(), 0) << k.what;
    testing::internal::GetCapturedStderr();
    ASSERT_FALSE(log.Texts().empty()) << k.what;
    EXPECT_EQ(log.Texts()[0], k.message) << k.what;
  }
}

// An empty diagram shows "none" in its panel.
TEST_F(DirectionOfArrival, NoPathShowsNone) {
  Doa w(Write("none.fld", File("", kTx, kRx, "")), true, false);
  ASSERT_EQ(w.ReadFile(), 1);
  EXPECT_NE(w.Information().std().find("Maximum Value: none [dBm]"), std::string::npos);
  EXPECT_NE(w.Information().std().find("Minimum Value: none [dBm]"), std::string::npos);
}

}  // namespace

namespace {

// The page spans the whole frame (xmax 10): its right part is not cut off.
TEST_F(DirectionOfArrival, PrintAreaCoversTheFrame) {
  field_test::PageExtent<Doa> w(Write("qz.fld", Fixture()), true, true);
  ASSERT_EQ(w.ReadFile(), 1);
  w.print_setup.file_name = (dir / "doa.ps").c_str();
  MessageLog log;
  ASSERT_TRUE(w.PostScript());
  EXPECT_TRUE(log.Texts().empty());
  const double left = w.Plot().LayoutX(), width = w.Plot().LayoutWidth();
  EXPECT_LE(w.x0, left + 1e-12);
  EXPECT_GE(w.x1, left + width - 1e-12);
}

}  // namespace

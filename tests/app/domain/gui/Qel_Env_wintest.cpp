// The main window's drawing of the aggregate under the private X server:
// the example town with transmitters and a receiver area drawn through the
// framework's window record, compared with a reference image of our own,
// and the window form of the environment drawing refusing a foreign stamp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/domain/Qel_Env.h"
#include "app/domain/Qel_Material.h"
#include "app/framework/Qel_Uidata.h"
#include "app/framework/framework_window.h"
#include "tests/app/domain/domain_env_testing.h"
#include "platform/leda/ps_file.h"
#include "tests/app/framework/gui/window_testing.h"

namespace {

using wintest::ClickButton;
using wintest::DarkIn;
using wintest::DialogScript;

// Pixels of a window that are not white within a rectangle of its user
// coordinates (red, the receivers' colour, is no dark pixel).
int MarkedIn(const leda::window& w, double x0, double y0, double x1, double y1) {
  return wintest::PixelsIn(w, x0, y0, x1, y1,
                           [](int r, int g, int b) { return r != 255 || g != 255 || b != 255; });
}

long FileSize(const std::string& path) {
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return -1;
  fseek(f, 0, SEEK_END);
  const long n = ftell(f);
  fclose(f);
  return n;
}

class EnvDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(LoadEnvironmentFile(ExamplePath("town.dat")), 0u);
    // the program's start-up attaches the aggregate
    Qel_EnvAttach(uidata_cpp);
    uidata_cpp.AdoptEnv(new Qel_Env(pcity));
    saved.assign(uidata_cpp.colors, uidata_cpp.colors + COL_COUNT);
    Qel_Uidata defaults(true);
    std::copy(defaults.colors, defaults.colors + COL_COUNT, uidata_cpp.colors);
  }
  void TearDown() override {
    std::copy(saved.begin(), saved.end(), uidata_cpp.colors);
    Qel_EnvAttach(uidata_cpp);
  }
  static Qel_Env& Env() { return *Qel_EnvOf(uidata_cpp); }
  std::vector<leda::color> saved;
};

TEST_F(EnvDrawing, TownWithTransmittersAndAreaMatchesTheReference) {
  wintest::MainWindow main;
  Qel_Env& env = Env();
  env.TxAdd(12.5, 22, 25);
  env.TxAdd(60, 45, 18);
  env.TxAddArea(45, -5, 85, 20, 20);
  uidata_cpp.tx_selected = 1;
  auto* area = new Qel_Receiver_Grid;
  area->grid = Qel_Grid(50, 80, 30, 60, 7, 7, 1.5);
  env.RxSet(area);
  ASSERT_NE(Qel_FrameworkWindowGet("EnvDrawing").env_draw, nullptr);
  uidata_cpp.SetWindowCoordinates();
  uidata_cpp.Draw(&main.w);

  TempDir dir;
  const std::string grab = dir.path + "/town.ppm";
  ASSERT_NO_FATAL_FAILURE(wintest::Grab(main.w, grab));
  guitest::ExpectMatchesReference(grab, "env_town_window.png", 60);

  // the drawing is the aggregate's: buildings where the town has them
  EXPECT_GT(DarkIn(main.w, -1, -1, 21, 16), 40);
  // the store without the aggregate's drawing only clears the window
  {
    WindowRecordGuard record;
    Qel_FrameworkWindow none = record.Saved();
    none.env_draw = nullptr;
    Qel_FrameworkWindowSet(none);
    uidata_cpp.Draw(&main.w);
  }
  EXPECT_EQ(DarkIn(main.w, -1, -1, 21, 16), 0);
}

// A result window of another environment shows no buildings.
TEST_F(EnvDrawing, ForeignStampDrawsNothingInTheWindow) {
  wintest::MainWindow main;
  uidata_cpp.SetWindowCoordinates();
  const unsigned crc = Env().EntitiesCrc();
  main.w.clear(0);
  Env().EntitiesDraw(&main.w, true, crc + 1, false);
  EXPECT_EQ(DarkIn(main.w, -1, -1, 21, 16), 0);
  Env().EntitiesDraw(&main.w, true, crc, false);
  EXPECT_GT(DarkIn(main.w, -1, -1, 21, 16), 40);
}

// The store's forwarders reach the aggregate, and do nothing without an
// environment, a set-up or a transmitter.
TEST_F(EnvDrawing, StoreForwardsToTheAggregate) {
  ASSERT_NE(LoadEnvironmentText("", "number 1\n"
                                    "flattop { number 4 point 0 0 point 20 0 point 20 20 "
                                    "point 0 20 height 5 material 1 }\nend\n"),
            0u);
  Qel_EnvAttach(uidata_cpp);
  wintest::MainWindow main;
  leda::window& w = main.w;
  TempDir dir;
  auto page = [&](const std::string& name) {
    const std::string path = dir.path + "/" + name;
    leda::ps_file f(15, 23, path.c_str());
    f.init(-10, 60, -10);
    uidata_cpp.EntitiesDraw(&f, true, 0, false);
    EXPECT_TRUE(f.close());
    return FileSize(path);
  };
  auto drawn = [&](auto draw) {
    w.clear(0);
    draw();
    return MarkedIn(w, -5, -5, 55, 55);
  };
  // an empty aggregate: nothing
  w.init(-10, 60, -10);
  const long blank_page = page("blank.ps");
  EXPECT_EQ(drawn([&] { uidata_cpp.EntitiesDraw(&w, false, 0, false); }), 0);
  EXPECT_EQ(drawn([&] { uidata_cpp.EntitiesDrawQuadTree(&w); }), 0);
  EXPECT_EQ(drawn([&] { uidata_cpp.RxDraw(&w); }), 0);
  EXPECT_EQ(drawn([&] { uidata_cpp.TxDraw(&w); }), 0);

  uidata_cpp.AdoptEnv(new Qel_Env(pcity));
  Env().TxAdd(40, 40, 10);
  auto* list = new Qel_Receiver_List;
  list->points.push_back({0, leda::point(30, 10), 1.5});
  Env().RxSet(list);
  const unsigned crc = uidata_cpp.EntitiesCrc();
  EXPECT_EQ(crc, pcity->crc);
  EXPECT_GT(drawn([&] { uidata_cpp.EntitiesDraw(&w, true, crc, true); }), 100);
  EXPECT_EQ(drawn([&] { uidata_cpp.EntitiesDraw(&w, true, crc + 1, true); }), 0);
  EXPECT_GT(drawn([&] { uidata_cpp.EntitiesDrawQuadTree(&w); }), 100);
  EXPECT_GT(MarkedIn(w, -1, -1, 21, 21), 0);
  // the paper form does not look at the stamp
  EXPECT_GT(page("town.ps"), blank_page);
  w.clear(0);
  uidata_cpp.RxDraw(&w);
  EXPECT_GT(MarkedIn(w, 29, 9, 31, 11), 0);
  EXPECT_EQ(MarkedIn(w, 35, 35, 45, 45), 0);
  w.clear(0);
  uidata_cpp.TxDraw(&w);
  EXPECT_GT(MarkedIn(w, 38, 38, 42, 42), 0);
  EXPECT_EQ(MarkedIn(w, 25, 5, 35, 15), 0);

  // the material of the building, and of the ground around it
  Qel_Materials().clear();
  Qel_Material brick("brick", 1);
  brick.kind = 0;
  brick.epsilon = 4.5;
  Qel_Materials().emplace(1, brick);
  std::vector<std::string> shown;
  auto read_panel = [&](leda::window& p) {
    EXPECT_EQ(p.label(), "Material Panel");
    std::string text;
    for (int i = 0; i < 5; ++i)
      for (const std::string& line : leda::test::text_lines(p, i)) text += line + "|";
    shown.push_back(text);
    ClickButton(p, 0);
  };
  DialogScript script({read_panel, read_panel});
  uidata_cpp.EntityMaterial(leda::point(10, 10));
  uidata_cpp.EntityMaterial(leda::point(40, 10));
  Qel_Materials().clear();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_NE(shown[0].find("DIELECTRIC"), std::string::npos) << shown[0];
  EXPECT_NE(shown[0].find("Index..: 1"), std::string::npos) << shown[0];
  EXPECT_NE(shown[0].find("Epsilon: 4.500000"), std::string::npos) << shown[0];
  // no material 0 in the dictionary: a default one with that index
  EXPECT_NE(shown[1].find("CONDUCTOR"), std::string::npos) << shown[1];
  EXPECT_NE(shown[1].find("Index: 0"), std::string::npos) << shown[1];
}

}  // namespace

// The aggregate through the configuration file, as the program uses it:
// the example town loaded, transmitters and a receiver set-up placed,
// written by the settings store and read back into a new aggregate over
// the same town, member by member; and a set-up that fails to read,
// which must leave nothing for the next run to hand to the kernel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/domain/Qel_Env.h"
#include "app/framework/Qel_Uidata.h"
#include "kernel/scene/receiver.h"
#include "tests/app/domain/domain_env_testing.h"
#include "tests/app/framework/store_testing.h"

namespace {

class ConfigRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    FreshKernelSettings();
    ASSERT_NE(LoadEnvironmentFile(ExamplePath("town.dat")), 0u);
    file = dir / "env.cnf";
    ASSERT_TRUE(uidata_cpp.SetFileName(uidata_cpp.config_file, file.c_str()));
    // a relative area takes its heights from the program's store
    uidata_cpp.AdoptEnv(new Qel_Env(pcity));
  }
  void TearDown() override {
    if (receiver) receiver = ReceiverDestroy(receiver);
    Qel_EnvAttach(uidata_cpp);
  }
  static Qel_Env& Env() { return *Qel_EnvOf(uidata_cpp); }

  // Two point transmitters and an area one, each with its own antenna.
  static void PlaceTransmitters(Qel_Env& env) {
    auto* a = new Qel_Transmitter_Point(0, 12.5, -3, 25);
    a->SetAntenna(new Qel_Antenna_Dipole(ANTENNA_TRANSMITTING));
    a->antenna->SetFrequency(1800e6);
    a->antenna->SetPower(5);
    env.TxAdd(a);
    auto* b = new Qel_Transmitter_Point(0, 60, 45.25, 18);
    b->SetAntenna(new Qel_Antenna_Isotropic(ANTENNA_TRANSMITTING));
    b->antenna->SetPolarisation(2);
    env.TxAdd(b);
    auto* c = new Qel_Transmitter_Area(0, -5, 20, 35, 60, 22);
    const double at[3] = {7.5, 41, 22};
    c->SetPosition(at);
    env.TxAdd(c);
  }

  // Writes the store's configuration, gives it a new aggregate over the
  // same town and reads the file back; the old aggregate is the caller's.
  Qel_Env* WriteAndReadBack() {
    Qel_Env* written = Qel_EnvOf(uidata_cpp);
    EXPECT_EQ(uidata_cpp.Write(1), 1);
    uidata_cpp.env = nullptr;  // kept for the comparison
    uidata_cpp.AdoptEnv(new Qel_Env(pcity));
    testing::internal::CaptureStderr();
    const bool ok = uidata_cpp.Read(file.c_str());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(ok) << err << ReadText(file);
    return written;
  }

  static void ExpectSameAntenna(const Qel_Antenna* a, const Qel_Antenna* b) {
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Type(), a->Type());
    EXPECT_EQ(b->Role(), a->Role());
    EXPECT_EQ(b->Polarisation(), a->Polarisation());
    EXPECT_DOUBLE_EQ(b->Frequency(), a->Frequency());
    EXPECT_DOUBLE_EQ(b->Power(), a->Power());
  }

  static void ExpectSameTransmitters(const Qel_Env& a, const Qel_Env& b) {
    ASSERT_EQ(b.TxNumber(), 3);
    ASSERT_EQ(a.TxNumber(), 3);
    EXPECT_EQ(b.TxNumberOfAreas(), 1);
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE("transmitter " + std::to_string(i));
      const Qel_Transmitter* s = a.TxSelected(i);
      const Qel_Transmitter* t = b.TxSelected(i);
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(t->Type(), s->Type());
      double p[3], q[3], r[4] = {0, 0, 0, 0}, u[4] = {1, 1, 1, 1};
      s->Position(p);
      t->Position(q);
      for (int k = 0; k < 3; ++k) EXPECT_EQ(q[k], p[k]) << k;
      EXPECT_EQ(t->GetArea(u), s->GetArea(r));
      if (s->Type() == 1) {
        for (int k = 0; k < 4; ++k) EXPECT_EQ(u[k], r[k]) << k;
      }
      ExpectSameAntenna(s->antenna, t->antenna);
    }
  }

  static void ExpectSameGrid(const Qel_Grid& a, const Qel_Grid& b) {
    EXPECT_EQ(b.xmin, a.xmin);
    EXPECT_EQ(b.xmax, a.xmax);
    EXPECT_EQ(b.ymin, a.ymin);
    EXPECT_EQ(b.ymax, a.ymax);
    EXPECT_EQ(b.dx, a.dx);
    EXPECT_EQ(b.dy, a.dy);
    EXPECT_EQ(b.height, a.height);
    EXPECT_EQ(b.nx, a.nx);
    EXPECT_EQ(b.ny, a.ny);
    EXPECT_EQ(b.n, a.n);
  }

  // Every sample the kernel builds from a set-up, as (x, y, z).
  static std::vector<std::vector<double>> KernelSamples(const Qel_Env& env) {
    if (receiver) receiver = ReceiverDestroy(receiver);
    env.RxSetUidata();
    ReceiverSet(0);
    std::vector<std::vector<double>> out;
    TDAposition p{};
    for (TDAposition* q = ReceiverFirstIn(receiver, &p); q; q = ReceiverNextIn(receiver, &p))
      out.push_back({q->x, q->y, q->z});
    receiver = ReceiverDestroy(receiver);
    return out;
  }

  TempDir dir;
  std::string file;
};

TEST_F(ConfigRoundTrip, RelativeArea) {
  PlaceTransmitters(Env());
  auto* area = new Qel_Receiver_Grid;
  area->grid = Qel_Grid(0, 40, 0, 20, 9, 5, 1.5);
  area->SetAntenna(new Qel_Antenna_Dipole(ANTENNA_RECEIVING));
  area->SetRelativeHeight();
  Env().RxSet(area);
  const std::vector<std::vector<double>> samples = KernelSamples(Env());

  Qel_Env* written = WriteAndReadBack();
  const Qel_Env& read = Env();
  ExpectSameTransmitters(*written, read);
  const auto* r = dynamic_cast<const Qel_Receiver_Grid*>(read.Receiver());
  ASSERT_NE(r, nullptr);
  ExpectSameGrid(area->grid, r->grid);
  EXPECT_EQ(r->relative, 1);
  ExpectSameAntenna(area->Antenna(), r->Antenna());
  // the heights are taken anew over the town: sample 11 at (10, 5) stands
  // 1.5 m over the town hall's roof, sample 16 at (35, 5) over the tower
  ASSERT_EQ(r->heights.size(), 45u);
  EXPECT_EQ(r->heights, area->heights);
  EXPECT_DOUBLE_EQ(r->heights[11], 13.5);
  EXPECT_DOUBLE_EQ(r->heights[16], 31.5);
  EXPECT_EQ(KernelSamples(read), samples);
  EXPECT_EQ(samples.size(), 45u);
  delete written;
}

TEST_F(ConfigRoundTrip, Region) {
  PlaceTransmitters(Env());
  auto* region = new Qel_Receiver_Region;
  region->grid = Qel_Grid(0, 50, -10, 40, 11, 6, 2.5);
  region->polygon = leda::polygon(std::vector<leda::point>{{0, 0}, {50, 0}, {25, 40}});
  region->RegionUpdate();
  region->SetAntenna(new Qel_Antenna_Isotropic(ANTENNA_RECEIVING));
  Env().RxSet(region);
  const std::vector<std::vector<double>> samples = KernelSamples(Env());

  Qel_Env* written = WriteAndReadBack();
  const Qel_Env& read = Env();
  ExpectSameTransmitters(*written, read);
  const auto* r = dynamic_cast<const Qel_Receiver_Region*>(read.Receiver());
  ASSERT_NE(r, nullptr);
  ExpectSameGrid(region->grid, r->grid);
  EXPECT_EQ(r->polygon.vertices(), region->polygon.vertices());
  ExpectSameAntenna(region->Antenna(), r->Antenna());
  ASSERT_GT(region->InsideCount(), 0);
  EXPECT_EQ(r->InsideCount(), region->InsideCount());
  for (int i = 0; i < r->Number(); ++i) EXPECT_EQ(r->Inside(i), region->Inside(i)) << i;
  EXPECT_EQ(KernelSamples(read), samples);
  EXPECT_EQ(int(samples.size()), region->InsideCount());
  delete written;
}

// A region whose polygon crosses itself used to stay behind without a mask
// after the failed read, and the next run ended the program in the
// kernel's receiver set-up.
TEST_F(ConfigRoundTrip, BowTieRegionLeavesNoSetUp) {
  Env().RxSet(new Qel_Receiver_List);
  ASSERT_TRUE(Env().HaveRx());
  WriteText(file, std::string(kHeader) +
                      "transmitter list 2 point 1 2 height 3 point 4 5 height 6 end\n"
                      "receiver region 3 3 0 20 0 20 1.5 polygon 4 0 0 20 20 20 0 0 20\n"
                      "end\n");
  {
    MessageLog log;
    testing::internal::CaptureStderr();
    const bool ok = uidata_cpp.Read(file.c_str());
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(ok);
    ASSERT_FALSE(log.Texts().empty());
    EXPECT_EQ(log.Texts()[0], "Receiver region is not simple.");
  }
  EXPECT_FALSE(Env().HaveRx());
  EXPECT_FALSE(uidata_cpp.HaveRx());
  EXPECT_EQ(Env().TxNumber(), 2);  // read before the failure, kept
  // the run is refused before anything reaches the kernel
  MessageLog log;
  EXPECT_FALSE(Env().CanSimulate(2));
  EXPECT_TRUE(log.Texts().empty());
  EXPECT_FALSE(Env().CanSimulate(1));
  EXPECT_EQ(log.Texts(), std::vector<std::string>{"No receiver specified."});
}

}  // namespace

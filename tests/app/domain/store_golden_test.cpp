// The whole configuration file: a store with every setting, the default
// antennas, transmitters and a receiver set-up changed, written in each
// kind, compared with our golden file and read back into a fresh store.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "app/domain/Qel_Env.h"
#include "tests/app/framework/store_settings.h"
#include "tests/app/framework/store_test_util.h"

namespace {

class WholeFile : public ::testing::Test {
 protected:
  void SetUp() override {
    FreshKernelSettings();
    Qel_Legend::ResetColors();
    ASSERT_NE(getcwd(cwd_, sizeof cwd_), nullptr);
    // relative names keep the golden file independent of where it is written
    ASSERT_EQ(chdir(dir_.Path().c_str()), 0);
    mkdir("in", 0755);
  }
  void TearDown() override {
    EXPECT_EQ(chdir(cwd_), 0);
    Qel_Legend::ResetColors();
    ErrorInit(1, ERR_SINK_STDERR, -1, nullptr);
  }

  // The domain part of a store, written as its sections.
  static std::string Sections(const Qel_Uidata& s) {
    TokenOutput out;
    s.tx_antenna->Write();
    s.rx_antenna->Write();
    s.env->TxWriteList();
    s.env->RxWrite();
    return out.Text();
  }

  static void ChangeDomain(Qel_Uidata& s) {
    delete s.tx_antenna;
    s.tx_antenna = new Qel_Antenna_Dipole(2);
    s.tx_antenna->SetFrequency(1800e6);
    s.tx_antenna->SetPower(5);
    delete s.rx_antenna;
    s.rx_antenna = new Qel_Antenna_Isotropic(1);
    s.rx_antenna->SetPolarisation(2);
    auto* p = new Qel_Transmitter_Point(0, 12.5, -3, 25);
    p->SetAntenna(new Qel_Antenna_Monopole(2));
    Qel_EnvOf(s)->TxAdd(p);
    auto* a = new Qel_Transmitter_Area(0, 0, 0, 40, 30, 18);
    a->SetAntenna(new Qel_Antenna_Isotropic(2));
    Qel_EnvOf(s)->TxAdd(a);
    auto* r = new Qel_Receiver_Region;
    r->grid = Qel_Grid(0, 50, -10, 40, 11, 6, 2.5);
    r->polygon = leda::polygon(std::vector<leda::point>{{0, 0}, {50, 0}, {25, 40}});
    r->SetAntenna(new Qel_Antenna_Sh_Dipole(1));
    Qel_EnvOf(s)->RxSet(r);
  }

  char cwd_[PATH_MAX];
  ScratchDir dir_;
};

TEST_F(WholeFile, EveryMemberRoundTripsAndMatchesTheGoldenFile) {
  std::string settings, sections, text;
  {
    Qel_Uidata s(true);
    Qel_EnvAttach(s);
    ASSERT_NE(s.env, nullptr);
    ChangeEverything(s, ".");
    s.out_path = Qel_Filename("/usr/");
    s.SetFileName(s.rx_file, "rx.cnf");
    s.SetFileName(s.tx_file, "tx.cnf");
    ChangeDomain(s);
    settings = Settings(s);
    sections = Sections(s);
    ASSERT_EQ(s.Write(1), 1);
    text = ReadText("out.cnf");
    std::string golden_path = std::string(KOLV_SOURCE_DIR) + "/tests/app/domain/golden/store.cnf";
    // KOLV_WRITE_GOLDEN=1 writes the golden file anew (to be reviewed by hand)
    if (getenv("KOLV_WRITE_GOLDEN")) WriteText(golden_path, text);
    EXPECT_EQ(text, ReadText(golden_path));
    ASSERT_EQ(s.Write(1), 1);
    EXPECT_EQ(ReadText("out.cnf"), text) << "a second write differs";
    ASSERT_EQ(s.Write(2), 1);
    ASSERT_EQ(s.Write(3), 1);
  }
  FreshKernelSettings();
  Qel_Legend::ResetColors();
  Qel_Uidata r(true);
  Qel_EnvAttach(r);
  testing::internal::CaptureStderr();
  bool ok = r.Read("out.cnf");
  std::string err = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(ok) << err;
  EXPECT_EQ(Settings(r), settings);
  EXPECT_EQ(Sections(r), sections);
  EXPECT_EQ(r.tx_antenna->Type(), 2);
  EXPECT_EQ(Qel_EnvOf(r)->TxNumber(), 2);
  ASSERT_EQ(r.Write(1), 1);
  EXPECT_EQ(ReadText("out.cnf"), text);
  r.WriteLogFile(false, false);

  // the receiver and transmitter list files hold only their section and
  // replace only that part of a store
  Qel_Uidata rx(true), tx(true);
  Qel_EnvAttach(rx);
  Qel_EnvAttach(tx);
  ASSERT_TRUE(rx.Read("rx.cnf"));
  ASSERT_TRUE(tx.Read("tx.cnf"));
  EXPECT_TRUE(rx.HaveRx());
  EXPECT_FALSE(rx.HaveTx());
  EXPECT_TRUE(tx.HaveTx());
  EXPECT_FALSE(tx.HaveRx());
  EXPECT_EQ(rx.tx_antenna->Type(), 1);
  EXPECT_EQ(Qel_EnvOf(tx)->Transmitters().head()->antenna->Type(), 4);
  EXPECT_EQ(ReadText("rx.cnf").find("receiver default"), std::string::npos);
  EXPECT_EQ(ReadText("tx.cnf").find("transmitter default"), std::string::npos);
}

TEST_F(WholeFile, DomainSectionFailuresFailTheRead) {
  struct {
    const char* body;
    const char* box;  // "" when the token library reports it
  } cases[] = {
      {"transmitter list 3 point 1 2 3 end", "Inconsistent transmitter list found in file."},
      {"transmitter circle 1 2 3 end", "Unknown transmitter type found in file."},
      {"receiver region 2 2 0 1 0 1 1 4 0 0 1 1 1 0 0 1", "Receiver region is not simple."},
      {"receiver grid 2 2 1 0 0 1 1", "No valid x interval for grid specified in file."},
      {"receiver grid 2 2 0 1 1 1 1", "No valid y interval for grid specified in file."},
      {"receiver default antenna yagi end", ""},
  };
  for (const auto& c : cases) {
    Qel_Uidata s(true);
    Qel_EnvAttach(s);
    WriteText("bad.cnf", std::string(kHeader) + "zoom 50\n" + c.body + "\nmove 20\nend\n");
    MessageLog messages;
    testing::internal::CaptureStderr();
    bool ok = s.Read("bad.cnf");
    std::string err = testing::internal::GetCapturedStderr();
    SCOPED_TRACE(c.body);
    EXPECT_FALSE(ok);
    EXPECT_EQ(s.zoom_factor, 50);
    EXPECT_EQ(s.move_factor, 10);
    if (*c.box) {
      ASSERT_FALSE(messages.Texts().empty());
      EXPECT_EQ(messages.Texts()[0], c.box);
    } else {
      EXPECT_NE(err.find("Unexpected token <yagi>"), std::string::npos) << err;
      // the default antenna of that role is a new isotropic one
      ASSERT_NE(s.rx_antenna, nullptr);
      EXPECT_EQ(s.rx_antenna->Type(), 1);
    }
  }
}

}  // namespace

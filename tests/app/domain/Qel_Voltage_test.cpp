// The power result: sums through the kernel's hooks against free-space
// values worked out here, the voltage file as written and read back by the
// domain's own readers, and the field-to-power conversion with its
// refusals.
#include "app/domain/Qel_Voltage.h"
#include "kernel/base/token.h"
#include "tests/kernel/base/allocated_bytes_testing.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/domain/Qel_Env.h"
#include "app/domain/Qel_Receiver.h"
#include "app/domain/Qel_Transmitter.h"
#include "app/framework/Qel_Uidata.h"
#include "kernel/propagation/field/field.h"
#include "kernel/scene/city.h"
#include "kernel/scene/control.h"
#include "kernel/scene/emitter.h"
#include "kernel/propagation/compute.h"
#include "kernel/scene/receiver.h"
#include "kernel/scene/qz_token.h"
#include "kernel/scene/ui.h"
#include "tests/app/framework/app_testing.h"
#include "tests/app/framework/framework_testing.h"
#include "testsupport/restore.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kEta = 376.73031346177066;  // ohm
constexpr double kC = 299792458.0;

// Free space: the peak field of an isotropic radiator of `watts` at `d`
// metres, from S = P / (4 pi d^2) = |E|^2 / (2 eta).
double IsotropicField(double watts, double d) { return std::sqrt(2 * kEta * watts / (4 * kPi * d * d)); }

double Dbm(double watts) { return 10 * std::log10(watts) + 30; }

// A kernel field record of E-theta `e` (real) arriving horizontally at
// sample r.
TDField PathTo(int r, double e) {
  TDField f{};
  f.field.first = {e, 0};
  f.field.second = {0, 0};
  f.rxcostheta = 0;  // theta 90 deg
  f.rxsintheta = 1;
  f.rxcosphi = 1;
  f.txcostheta = 0;
  f.txsintheta = 1;
  f.txcosphi = 1;
  f.length = 100;
  f.rxindex = r;
  f.txindex = 0;
  return f;
}

// A receiver set-up read from its section text (after `receiver` and, but
// for a list, its kind keyword).
template <typename Rx>
std::unique_ptr<Rx> ReadRx(const std::string& text) {
  auto rx = std::make_unique<Rx>();
  TokenInput in(text + " end");
  EXPECT_TRUE(rx->Read()) << text;
  EXPECT_EQ(TokenError(), 0) << text;
  return rx;
}

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

class PowerResult : public ::testing::Test {
 protected:
  void SetUp() override {
    AppKernelUp();
    if (!uidata_cpp.env) Qel_EnvAttach(uidata_cpp);
    TokenSetPrecision(6);
    dir = tmp.path;
  }
  std::string Path(const char* name) const { return dir + "/" + name; }

  TempDir tmp;
  std::string dir;
};

// ---- sums through the hooks

TEST_F(PowerResult, FreeSpaceSumsThroughTheKernelHooks) {
  auto rx = ReadRx<Qel_Receiver_List>(
      "list number 4 point 0 0 height 1.5 point 1 0 height 1.5 point 2 0 height 1.5 "
      "point 3 0 height 1.5 antenna isotropic vertical 900 end");
  Qel_Transmitter_Point tx(0, 0, 100, 20);
  tx.SetAntenna(new Qel_Antenna_Isotropic(2));  // 1 W, 900 MHz
  ASSERT_EQ(tx.antenna->Power(), 1.0);
  Qel_Voltage v(Path("qz.vol").c_str(), rx.release(), &tx, 0);
  ASSERT_EQ(Qel_Voltage::vol_hack, &v);
  ASSERT_EQ(v.Number(), 4);

  // the kernel installs the hooks for run flag 0x8 only
  uidata.runflags = 0x8;
  ControlSet();
  ASSERT_EQ(control.powerfunc, &ComputePower);
  uidata.runflags = 0x1;
  ControlSet();
  EXPECT_EQ(control.powerfunc, nullptr);
  uidata.runflags = 0x8;
  ControlSet();

  const double e = IsotropicField(1.0, 100.0);
  const double lambda = kC / 900e6;
  // Friis: P = S lambda^2 / (4 pi), S = |E|^2 / (2 eta)
  const double friis = e * e / (2 * kEta) * lambda * lambda / (4 * kPi);
  ASSERT_NEAR(friis, 7.026461e-08, 5e-15);

  // sample 0: one path
  TDField f = PathTo(0, e);
  control.powerfunc(&f);
  EXPECT_NEAR(v.PowerAt(0), friis, friis * 1e-9);
  EXPECT_NEAR(std::norm(v.VoltageAt(0)), friis, friis * 1e-9);
  EXPECT_NEAR(Dbm(v.PowerAt(0)), -41.5326, 5e-5);

  // sample 1: two equal paths in opposition
  TDField a = PathTo(1, e), b = PathTo(1, -e);
  control.powerfunc(&a);
  control.powerfunc(&b);
  EXPECT_EQ(v.VoltageAt(1), std::complex<double>(0, 0));
  EXPECT_NEAR(v.PowerAt(1), 1.405292e-07, 5e-14);
  EXPECT_NEAR(v.PowerAt(1), 2 * friis, friis * 1e-9);

  // sample 2: no path; sample 3: inside an object
  ControlMarkInsidePower(3);
  EXPECT_EQ(v.VoltageAt(2), std::complex<double>(0, 0));
  EXPECT_EQ(v.PowerAt(2), 0.0);
  EXPECT_EQ(v.PowerAt(3), -1.0);

  v.Clear();
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(v.VoltageAt(i), std::complex<double>(0, 0));
    EXPECT_EQ(v.PowerAt(i), 0.0);
  }
  uidata.runflags = 0;
  ControlSet();
}

// A power run of the kernel over an empty environment: the engine hands
// each line-of-sight field to the installed hook, and the sums are the
// free-space values at 100 m and 200 m.
TEST_F(PowerResult, KernelPowerRunFillsTheResult) {
  CityClear();
  auto rx = ReadRx<Qel_Receiver_List>(
      "list number 2 point 100 0 height 20 point 0 200 height 20 antenna isotropic vertical 900");
  Qel_Transmitter_Point tx(0, 0, 0, 20);
  tx.SetAntenna(new Qel_Antenna_Isotropic(2));
  Qel_Voltage v(Path("qz.vol").c_str(), rx.release(), &tx, 0);
  tx.SetUidata();
  EmitterSet(0);
  double* p = UiIPointsCreate(2);
  const double points[] = {100, 0, 20, 0, 200, 20};
  std::copy(points, points + 6, p);
  uidata.rxkind = RECEIVER_LOCLIST;
  ReceiverSet(0);
  {
    RunRecordsGuard records;
    TracecontrolClear(&tracecontrol);
    tracecontrol.los = 1;
    control.runflags = 0x8;
    control.pathlistfunc = nullptr;
    control.fieldfunc = nullptr;
    control.drawfunc = nullptr;
    control.powerfunc = controlhooks.power;  // as ControlSet installs it for 0x8
    Compute();
  }
  EXPECT_EQ(emitter, nullptr);  // the run releases its sets
  EXPECT_EQ(receiver, nullptr);
  const double e = IsotropicField(1.0, 100.0), lambda = kC / 900e6;
  const double friis = e * e / (2 * kEta) * lambda * lambda / (4 * kPi);
  EXPECT_NEAR(v.PowerAt(0), friis, friis * 1e-6);
  EXPECT_NEAR(v.PowerAt(1), friis / 4, friis * 1e-6);
  EXPECT_NEAR(std::norm(v.VoltageAt(1)), friis / 4, friis * 1e-6);
}

// The default monopole (half a wavelength over its ground plane) in a
// plane wave of 1 V/m from the horizon: S lambda^2 D / (4 pi) with the
// pattern's directivity of twice the full-wave dipole's, 2 x 2.4103.
TEST_F(PowerResult, MonopoleReceiverInAPlaneWave) {
  auto rx = ReadRx<Qel_Receiver_List>("simple index 0 point 0 0 height 2");
  rx->SetAntenna(new Qel_Antenna_Monopole(1));
  Qel_Transmitter_Point tx(0, 50, 0, 20);
  tx.SetAntenna(new Qel_Antenna_Isotropic(2));
  Qel_Voltage v(Path("qz.vol").c_str(), rx.release(), &tx, 0);
  TDField f = PathTo(0, 1.0);
  ComputePower(&f);
  EXPECT_NEAR(v.PowerAt(0), 5.650836e-05, 5e-12);
  const double lambda = kC / 900e6;
  EXPECT_NEAR(v.PowerAt(0) / (1 / (2 * kEta) * lambda * lambda / (4 * kPi)), 2 * 2.4103, 2e-3);
}

// Indices come from outside this object: every one is checked before a
// write.  Without a current result the hooks do nothing.
TEST_F(PowerResult, HookIndicesOutsideTheSamplesAreRefused) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  {
    auto rx = ReadRx<Qel_Receiver_List>("list number 2 point 0 0 height 1 point 1 0 height 1");
    Qel_Transmitter_Point tx(0, 0, 100, 20);
    Qel_Voltage v(Path("qz.vol").c_str(), rx.release(), &tx, 0);
    for (int r : {2, -1}) {
      SCOPED_TRACE(r);
      TDField f = PathTo(r, 1.0);
      EXPECT_EXIT(ComputePower(&f), testing::ExitedWithCode(255),
                  "in Qel_Voltage::Voltage\\(\\): receiver index\\?");
      EXPECT_EXIT(MarkInsidePower(r), testing::ExitedWithCode(255),
                  "in Qel_Voltage::MarkInside\\(\\): receiver index\\?");
    }
    for (int i = 0; i < 2; ++i) EXPECT_EQ(v.PowerAt(i), 0.0);
  }
  EXPECT_EQ(Qel_Voltage::vol_hack, nullptr);
  TDField f = PathTo(0, 1.0);
  ComputePower(&f);  // nothing to add to
  MarkInsidePower(0);
  ComputePower(nullptr);
}

TEST_F(PowerResult, ConstructorRequiresATransmitterAndAReceiveAntenna) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        auto rx = ReadRx<Qel_Receiver_List>("simple index 0 point 0 0 height 2");
        Qel_Voltage v("qz.vol", rx.release(), nullptr, 0);
      },
      testing::ExitedWithCode(255), "no transmitter\\?");
  EXPECT_EXIT(
      {
        auto rx = std::make_unique<Qel_Receiver_List>();
        rx->SetAntenna(nullptr);
        Qel_Transmitter_Point tx(0, 0, 0, 20);
        Qel_Voltage v("qz.vol", rx.release(), &tx, 0);
      },
      testing::ExitedWithCode(255), "no receive antenna\\?");
}

// ---- the voltage file

const char kHead[] = "* Kolvarinthe v3.5.1 token file\nkolvarinthe version 2 voltage ascii \n";

// Reads a voltage file back as the result windows do: the transmitter
// section through TxReadIndex, the receiver section by its kind keyword,
// then one line of three reals per sample and `end`.
struct ReadBack {
  std::unique_ptr<Qel_Transmitter_Point> tx;
  std::unique_ptr<Qel_Receiver> rx;
  std::vector<double> values;
  bool ok = false;
};

ReadBack ReadVoltageFile(const std::string& path, int txindex) {
  ReadBack r;
  std::string text = Slurp(path);
  TokenInput in(text, path.c_str());
  if (ReadHeader(KIND_VOLTAGE) != HEADER_ASCII) return r;
  if (NextToken() != TK_TRANSMITTER) return r;
  r.tx.reset(TxReadIndex(txindex));
  if (!r.tx) return r;
  SkipOptionalToken(TOKEN_END);
  if (NextToken() != TK_RECEIVER || NextToken() != TK_GRID) return r;
  PopToken();
  r.rx = std::make_unique<Qel_Receiver_Grid>();
  if (!r.rx->Read()) return r;
  SkipOptionalToken(TOKEN_END);
  for (int i = 0; i < 3 * r.rx->Number(); ++i) r.values.push_back(GetDouble());
  r.ok = NextToken() == TOKEN_END && TokenError() == 0;
  return r;
}

TEST_F(PowerResult, VoltageFileOfAnAreaAndAPointTransmitter) {
  auto rx = ReadRx<Qel_Receiver_Grid>(
      "size 2 2 xmin 0 xmax 10 ymin 0 ymax 20 height 1.5 antenna isotropic vertical 900");
  Qel_Transmitter_Point tx(3, 5, 5, 20);
  tx.SetAntenna(new Qel_Antenna_Isotropic(2));
  Qel_Voltage v(Path("qz.vol").c_str(), rx.release(), &tx, 0);
  TDField f = PathTo(1, 0.5);
  ComputePower(&f);
  f = PathTo(1, 0.25);
  ComputePower(&f);
  MarkInsidePower(2);
  ASSERT_EQ(v.Write(2), 1);

  const double s2 = v.Scale() * v.Scale();  // power of a path of 1 V/m
  char lines[200];
  std::snprintf(lines, sizeof lines, "%.6e %.6e %.6e \n", 0.75 * v.Scale(), 0.0,
                (0.25 + 0.0625) * s2);
  const std::string expected =
      std::string(kHead) +
      "transmitter simple index 3 point 5.000000e+00 5.000000e+00 height 2.000000e+01 \n"
      "antenna isotropic polarisation vertical frequency 9.000000e+02 power 1.000000e+00 end \n"
      "receiver grid size 2 2 \n"
      "xmin 0.000000e+00 xmax 1.000000e+01 ymin 0.000000e+00 ymax 2.000000e+01 \n"
      "height 1.500000e+00 \n"
      "antenna isotropic polarisation vertical frequency 9.000000e+02 end \n"
      "end \n"
      "0.000000e+00 0.000000e+00 0.000000e+00 \n" +
      lines +
      "0.000000e+00 0.000000e+00 -1.000000e+00 \n"
      "0.000000e+00 0.000000e+00 0.000000e+00 \n"
      "\nend \n";
  EXPECT_EQ(Slurp(Path("qz.vol")), expected);

  ReadBack back = ReadVoltageFile(Path("qz.vol"), 3);
  ASSERT_TRUE(back.ok);
  EXPECT_EQ(back.tx->index, 3);
  EXPECT_EQ(back.tx->x, 5.0);
  EXPECT_EQ(back.tx->height, 20.0);
  ASSERT_EQ(back.rx->Number(), 4);
  const Qel_Grid& g = static_cast<const Qel_Receiver_Grid&>(*back.rx).grid;
  EXPECT_EQ(g.xmax, 10.0);
  EXPECT_EQ(g.ymax, 20.0);
  ASSERT_EQ(back.values.size(), 12u);
  EXPECT_NEAR(back.values[3], 0.75 * v.Scale(), 1e-6 * v.Scale());
  EXPECT_NEAR(back.values[5], 0.3125 * s2, 1e-6 * s2);
  EXPECT_EQ(back.values[8], -1.0);
}

// Every read event of a result file's header, transmitter and receiver
// sections and samples made to fail in turn: the read fails with the
// reason and gives back all the section readers took.
TEST_F(PowerResult, EveryFailedResultReadIsCleanAndLeavesNothing) {
  {
    auto rx = ReadRx<Qel_Receiver_Grid>(
        "size 3 2 xmin 0 xmax 10 ymin 0 ymax 20 height 1.5 antenna isotropic vertical 900");
    Qel_Transmitter_Point tx(3, 5, 5, 20);
    tx.SetAntenna(new Qel_Antenna_Dipole(2));
    Qel_Voltage v(Path("qf.vol").c_str(), rx.release(), &tx, 0);
    TDField f = PathTo(1, 0.5);
    ComputePower(&f);
    ASSERT_EQ(v.Write(2), 1);
  }
  TokenFaultSet(0);
  ASSERT_TRUE(ReadVoltageFile(Path("qf.vol"), 3).ok);
  const long events = TokenFaultCount();
  EXPECT_GT(events, 8);
  for (int round = 0; round < 2; ++round) {  // the first unmeasured
    for (long n = 1; n <= events; ++n) {
      SCOPED_TRACE("failed event " + std::to_string(n));
      const long long start = AllocatedBytes();
      {
        TokenFaultSet(n);
        testing::internal::CaptureStderr();
        ReadBack back = ReadVoltageFile(Path("qf.vol"), 3);
        const std::string m = testing::internal::GetCapturedStderr();
        TokenFaultSet(0);
        TokenError();
        EXPECT_FALSE(back.ok);
        const bool io = m.find("Input/output error") != std::string::npos;
        const bool memory = m.find("Cannot allocate memory") != std::string::npos;
        if (round == 1) {
          EXPECT_TRUE(io || memory) << m;
        }
      }
      if (round == 0) continue;
      if (kAllocatedBytesExact) {
        EXPECT_EQ(AllocatedBytes(), start) << "nothing leaked";
      }
    }
  }
}

// An area transmitter keeps its `area` record; a region goes out as the
// grid of its samples, which the power-coverage window accepts.
TEST_F(PowerResult, AreaTransmitterAndRegionReadBack) {
  auto rx = ReadRx<Qel_Receiver_Region>(
      "grid size 3 2 xmin 0 xmax 20 ymin 0 ymax 10 height 2 "
      "region polygon number 3 point 0 0 point 20 0 point 10 10 "
      "antenna dipole length 0.2 frequency 900 end");
  Qel_Transmitter_Area tx(0, 40, 40, 60, 80, 25);
  Qel_Voltage v(Path("qz.vol").c_str(), rx.release(), &tx, 0);
  ASSERT_EQ(v.Number(), 6);
  ASSERT_EQ(v.Write(2), 1);
  const std::string text = Slurp(Path("qz.vol"));
  EXPECT_NE(text.find("transmitter simple index 0 area 4.000000e+01 4.000000e+01 6.000000e+01 "
                      "8.000000e+01 point 5.000000e+01 6.000000e+01 height 2.500000e+01"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\nreceiver grid size 3 2 \n"), std::string::npos) << text;
  EXPECT_EQ(text.find("region"), std::string::npos) << text;
  EXPECT_EQ(text.find("polygon"), std::string::npos) << text;

  ReadBack back = ReadVoltageFile(Path("qz.vol"), 0);
  ASSERT_TRUE(back.ok);
  double area[4];
  ASSERT_EQ(back.tx->GetArea(area), 1);
  EXPECT_EQ(std::vector<double>(area, area + 4), (std::vector<double>{40, 40, 60, 80}));
  EXPECT_EQ(back.tx->x, 50.0);
  EXPECT_EQ(back.tx->y, 60.0);
  EXPECT_EQ(back.tx->height, 25.0);
  ASSERT_EQ(back.rx->Number(), 6);
  ASSERT_NE(back.rx->Antenna(), nullptr);
  EXPECT_EQ(back.rx->Antenna()->Type(), 2);
  EXPECT_EQ(back.values, std::vector<double>(18, 0.0));
}

// ---- the field-to-power conversion

// A field file in the kernel's form: stamp, two transmitters, a 2 x 2
// grid, and paths of both transmitters.
std::string FieldFile(const std::string& head, const std::string& stamp, const std::string& tx,
                      const std::string& rx, const std::string& records) {
  return "* Kolvarinthe v3.5.1 token file\n" + head + "\n" + stamp + "\n" + tx + "\n" + rx +
         "\n" + records + "\nend\n";
}

const char kFieldHead[] = "kolvarinthe version 2 field ascii";
const char kStamp[] = "environment 12345";
const char kTwoTx[] =
    "transmitter list number 2\n"
    "point 0 0 height 20 antenna isotropic vertical frequency 900 power 1 end\n"
    "point 50 0 height 20 antenna isotropic vertical frequency 900 power 1 end\nend";
const char kGrid[] =
    "receiver grid size 2 2 xmin 0 xmax 10 ymin 0 ymax 10 height 1.5 "
    "antenna isotropic vertical frequency 900 end end";
// One path of 1 V/m for transmitter 0 at samples 0 and 3, one of 2 V/m for
// transmitter 1 at sample 0.
const char kRecords[] =
    "path receiver index 0 transmitter index 0 { field theta 1 0 field phi 0 0 delay 3.3e-7 "
    "phi 0 theta 1.5707963267948966 phi 3.14 theta 1.5707963267948966 }\n"
    "path receiver index 0 transmitter index 1 { field theta 2 0 field phi 0 0 delay 3.3e-7 "
    "phi 0 theta 1.5707963267948966 phi 3.14 theta 1.5707963267948966 }\n"
    "path receiver index 3 transmitter index 0 { field theta 0 1 field phi 0 0 delay 3.3e-7 "
    "phi 0 theta 1.5707963267948966 phi 3.14 theta 1.5707963267948966 }";

struct Questions {
  static inline std::vector<std::string> asked, shown;
  static inline int answer = 1;
  static int Handler(int kind, const leda::string& text) {
    (kind == 3 ? asked : shown).push_back(text.cstring());
    return kind == 3 ? answer : 1;
  }
};

TEST_F(PowerResult, ConversionTable) {
  const double isotropic = (kC / 900e6) * (kC / 900e6) / (4 * kPi * kEta) * 0.5;  // W per (V/m)^2
  const char* none = nullptr;
  struct Case {
    const char* what;
    std::string file;
    int index;
    unsigned crc;
    int answer;
    const char* message;  // the first box shown, or none
    int questions;
    double p0, p3;  // powers of samples 0 and 3 on success
  } cases[] = {
      {"transmitter 0 only", FieldFile(kFieldHead, kStamp, kTwoTx, kGrid, kRecords), 0, 12345, 1,
       none, 0, isotropic, isotropic},
      {"transmitter 1 only", FieldFile(kFieldHead, kStamp, kTwoTx, kGrid, kRecords), 1, 12345, 1,
       none, 0, 4 * isotropic, 0},
      {"no stamp, no question", FieldFile(kFieldHead, "", kTwoTx, kGrid, kRecords), 0, 999, 0,
       none, 0, isotropic, isotropic},
      {"another stamp goes on", FieldFile(kFieldHead, kStamp, kTwoTx, kGrid, kRecords), 0, 999, 1,
       none, 1, isotropic, isotropic},
      {"another stamp refused", FieldFile(kFieldHead, kStamp, kTwoTx, kGrid, kRecords), 0, 999, 0,
       "", 1, 0, 0},
      {"empty record list", FieldFile(kFieldHead, kStamp, kTwoTx, kGrid, ""), 0, 12345, 1, none,
       0, 0, 0},
      {"unknown header", FieldFile("kolvarinthe version 2 path ascii", kStamp, kTwoTx, kGrid, kRecords),
       0, 12345, 1, "Field file has unknown format.", 0, 0, 0},
      {"binary form", FieldFile("kolvarinthe version 2 field bin", kStamp, kTwoTx, kGrid, kRecords),
       0, 12345, 1, "Binary format for field file not supported.", 0, 0, 0},
      {"no transmitter", FieldFile(kFieldHead, kStamp, "", kGrid, kRecords), 0, 12345, 1,
       "No transmitter found in field file.", 0, 0, 0},
      {"no receiver", FieldFile(kFieldHead, kStamp, kTwoTx, "", kRecords), 0, 12345, 1,
       "No receiver found in field file.", 0, 0, 0},
      {"point receiver",
       FieldFile(kFieldHead, kStamp, kTwoTx, "receiver simple index 0 point 1 1 height 2 end",
                 kRecords),
       0, 12345, 1, "Receiver must not be of type point.", 0, 0, 0},
      {"simple transmitter asked for 2",
       FieldFile(kFieldHead, kStamp, "transmitter simple index 0 point 0 0 height 20 end", kGrid,
                 kRecords),
       2, 12345, 1, "Index exceeds list size in file.", 0, 0, 0},
      {"receiver index n",
       FieldFile(kFieldHead, kStamp, kTwoTx, kGrid,
                 "path receiver index 4 transmitter index 0 { field theta 1 0 field phi 0 0 "
                 "delay 1e-7 phi 0 theta 1 phi 0 theta 1 }"),
       0, 12345, 1, "Error while reading file", 0, 0, 0},
      {"receiver index -1 of another transmitter",
       FieldFile(kFieldHead, kStamp, kTwoTx, kGrid,
                 "path receiver index -1 transmitter index 1 { field theta 1 0 field phi 0 0 "
                 "delay 1e-7 phi 0 theta 1 phi 0 theta 1 }"),
       0, 12345, 1, "Error while reading file", 0, 0, 0},
      {"record cut short", FieldFile(kFieldHead, kStamp, kTwoTx, kGrid, "path receiver index 0 transmitter index 0 { field theta 1 0"),
       0, 12345, 1, "Error while reading file", 0, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const std::string field = Path("qz.em"), vol = Path("qz.vol");
    std::remove(vol.c_str());
    Spit(field, k.file);
    Questions::asked.clear();
    Questions::shown.clear();
    Questions::answer = k.answer;
    ErrorMessageHandler old = ErrorMessageSetHandler(Questions::Handler);
    testing::internal::CaptureStderr();
    bool ok;
    unsigned crc_after;
    std::vector<double> p;
    {
      Qel_Voltage v(field.c_str(), vol.c_str());
      v.crc = k.crc;
      ok = v.Read(k.index, 2);
      crc_after = v.crc;
      for (int i = 0; ok && i < v.Number(); ++i) p.push_back(v.PowerAt(i));
      EXPECT_EQ(Qel_Voltage::vol_hack, nullptr);  // a conversion never takes the hooks
    }
    const std::string err = testing::internal::GetCapturedStderr();
    ErrorMessageSetHandler(old);
    EXPECT_EQ(int(Questions::asked.size()), k.questions);
    if (k.questions) {
      EXPECT_EQ(Questions::asked[0],
                "Field file seems not to be computed with current environment.Do you want to "
                "continue?");
    }
    if (!k.message) {
      EXPECT_TRUE(ok) << err;
      EXPECT_TRUE(Questions::shown.empty()) << Questions::shown[0];
      ASSERT_EQ(p.size(), 4u);
      EXPECT_NEAR(p[0], k.p0, 1e-12 * isotropic);
      EXPECT_EQ(p[1], 0.0);
      EXPECT_EQ(p[2], 0.0);
      EXPECT_NEAR(p[3], k.p3, 1e-12 * isotropic);
      if (k.questions) {
        EXPECT_EQ(crc_after, 12345u);  // the file's stamp is kept
      }
      ReadBack back = ReadVoltageFile(vol, k.index);
      ASSERT_TRUE(back.ok);
      EXPECT_NEAR(back.values[2], k.p0, 1e-6 * isotropic);
    } else {
      EXPECT_FALSE(ok);
      if (*k.message) {
        ASSERT_FALSE(Questions::shown.empty());
        EXPECT_EQ(Questions::shown[0].rfind(k.message, 0), 0u) << Questions::shown[0];
      } else {
        EXPECT_TRUE(Questions::shown.empty());  // the user's own answer needs no box
      }
      EXPECT_FALSE(Exists(vol));
    }
  }
}

// Which receiver kinds a field file may carry: a list, a trajectory and a
// region become set-ups of their kind with one sum per sample.
TEST_F(PowerResult, ConversionReceiverKinds) {
  struct Case {
    const char* section;
    int samples;
  } cases[] = {
      {"receiver list number 3 point 0 0 height 1 point 1 0 height 1 point 2 0 height 1 end", 3},
      {"receiver region grid size 2 3 xmin 0 xmax 10 ymin 0 ymax 10 height 1 "
       "polygon number 3 point 0 0 point 10 0 point 5 10 end",
       6},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.section);
    Spit(Path("qz.em"), FieldFile(kFieldHead, kStamp, kTwoTx, k.section, ""));
    MessageLog messages;
    Qel_Voltage v(Path("qz.em").c_str(), Path("qz.vol").c_str());
    v.crc = 12345;
    testing::internal::CaptureStderr();
    const bool ok = v.Read(0, 2);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(ok) << err;
    EXPECT_EQ(v.Number(), k.samples);
  }
}

// The voltage file cannot be written: false, and the file there before
// stays as it was.  Root writes anywhere, so the conversion runs as an
// unprivileged user in a child process.
TEST_F(PowerResult, UnwritableVoltageFileGivesFalseAndKeepsTheOldOne) {
  const std::string field = Path("qz.em"), vol = Path("qz.vol");
  Spit(field, FieldFile(kFieldHead, kStamp, kTwoTx, kGrid, kRecords));
  const std::string old = "old voltage file\n";
  Spit(vol, old);
  chmod(field.c_str(), 0644);
  chmod(vol.c_str(), 0666);
  chmod(dir.c_str(), 0555);
  pid_t pid = fork();
  if (pid == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
    MessageLog messages;
    Qel_Voltage v(field.c_str(), vol.c_str());
    v.crc = 12345;
    const bool ok = v.Read(0, 2);
    const bool told = messages.Texts() == std::vector<std::string>{"Cannot write file " + vol + "."};
    _exit(!ok && told ? 7 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  chmod(dir.c_str(), 0700);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);
  EXPECT_EQ(Slurp(vol), old);
}

}  // namespace

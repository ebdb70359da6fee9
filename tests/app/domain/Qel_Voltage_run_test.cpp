// A power run and a field run of the kernel over the example town give
// the same powers sample for sample: the one through the power hooks, the
// other through the field file and the conversion (to the file's seven
// digits).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/domain/Qel_Env.h"
#include "app/domain/Qel_Receiver.h"
#include "app/domain/Qel_Transmitter.h"
#include "app/domain/Qel_Voltage.h"
#include "app/framework/Qel_File.h"
#include "app/framework/Qel_Uidata.h"
#include "kernel/propagation/compute.h"
#include "kernel/propagation/propinit.h"
#include "kernel/scene/city.h"
#include "kernel/scene/control.h"
#include "kernel/scene/emitter.h"
#include "kernel/scene/file_read.h"
#include "kernel/scene/qz_token.h"
#include "kernel/scene/receiver.h"
#include "kernel/scene/ui.h"
#include "testsupport/town_run.h"
#include "tests/app/framework/app_testing.h"
#include "tests/app/framework/framework_testing.h"
#include "testsupport/restore.h"

namespace {

class TownRun : public ::testing::Test {
 protected:
  void SetUp() override {
    AppKernelUp();
    if (!uidata_cpp.env) Qel_EnvAttach(uidata_cpp);
    PropagationInit();
    TokenSetPrecision(6);
    dir = tmp.path;
    testing::internal::CaptureStderr();
    const bool loaded = LoadTown(KOLV_SOURCE_DIR "/examples/town.dat");
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(loaded);
    TownSearch();
  }
  void TearDown() override {
    CityClear();
  }

  // The kernel's sets: the transmitter and a 12 x 9 area over the town.
  void Sets() { TownSets(tx, TownGrid(12, 9)); }
  void Run(int flags) {
    TownRunKind(flags);
    testing::internal::CaptureStderr();
    Compute();
    testing::internal::GetCapturedStderr();
  }

  TempDir tmp;
  std::string dir;
  Qel_Transmitter_Point tx{0, 35, 25, 18};
  RunRecordsGuard records_;
};

TEST_F(TownRun, PowerRunAndConvertedFieldRunAgree) {
  const std::string field = dir + "/qz.em", converted = dir + "/conv.vol";
  // the field run, written as the run command writes it
  Sets();
  {
    Qel_File out(field.c_str(), KIND_FIELD, HEADER_ASCII, nullptr);
    ASSERT_EQ(out.OpenToWrite(), 1);
    Run(0x1);
    ASSERT_EQ(out.Close(), 1);
  }
  MessageLog messages;
  Qel_Voltage conv(field.c_str(), converted.c_str());
  conv.crc = pcity->crc;
  ASSERT_TRUE(conv.Read(0, 2));
  EXPECT_TRUE(messages.Texts().empty());
  ASSERT_EQ(conv.Number(), 12 * 9);

  // the power run with the set-up as the field file holds it
  Qel_Voltage power((dir + "/qz.vol").c_str(), conv.Receiver()->Clone(), &tx, pcity->crc);
  Sets();
  Run(0x8);
  ASSERT_EQ(Qel_Voltage::vol_hack, &power);

  int lit = 0, inside = 0;
  for (int i = 0; i < power.Number(); ++i) {
    SCOPED_TRACE(i);
    const double p = power.PowerAt(i), q = conv.PowerAt(i);
    if (p < 0) {
      ++inside;  // marked by the power run only; the field file has no paths there
      EXPECT_EQ(q, 0.0);
      continue;
    }
    if (p > 0) ++lit;
    EXPECT_NEAR(q, p, 2e-6 * p);
    EXPECT_NEAR(std::norm(conv.VoltageAt(i)), std::norm(power.VoltageAt(i)), 2e-5 * p);
  }
  // the case covers what it claims: paths to most samples, some inside
  EXPECT_GT(lit, power.Number() / 2);
  EXPECT_GT(inside, 0);
  EXPECT_EQ(power.Write(2), 1);
}

}  // namespace

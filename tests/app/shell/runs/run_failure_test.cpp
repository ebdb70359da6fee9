// Runs and loads that fail inside the program: every allocation of the
// kernel's allocator that a small run or load makes is refused in turn
// (ZuMemFaultSet).  Each such command fails with its one message, leaves
// the kernel as after any failed command of its kind (no set, no search
// state, the settings as before, no file) and gives back all it took,
// which the sanitizer build counts exactly; a later run equals a fresh one.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "app/domain/Qel_Env.h"
#include "app/framework/Qel_Uidata.h"
#include "app/shell/runs/Qel_Script.h"
#include "app/shell/optimize/dop_opt.h"
#include "app/shell/runs/run_commands.h"
#include "kernel/base/zumem.h"
#include "kernel/propagation/dop.h"
#include "kernel/propagation/findrays.h"
#include "kernel/scene/city.h"
#include "kernel/scene/control.h"
#include "kernel/scene/emitter.h"
#include "kernel/scene/receiver.h"
#include "kernel/scene/ui.h"
#include "tests/app/framework/app_testing.h"
#include "testsupport/restore.h"
#include "tests/kernel/base/allocated_bytes_testing.h"

namespace fs = std::filesystem;

namespace {

const std::string kTown = KOLV_SOURCE_DIR "/examples/town.dat";
const std::string kScript = "kolvarinthe version 2 script ascii\n";
const std::string kConfig = "kolvarinthe version 2 configuration ascii\n";

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class RunFailure : public ::testing::Test {
 protected:
  void SetUp() override {
    AppKernelUp();
    Qel_EnvAttach(uidata_cpp);
    uidata_cpp.tx_selected = 0;
    uidata.fileformat = 1;
    old_ = fs::current_path();
    // every run syncs its file and folder: a memory file system, where
    // there is one, keeps a thousand runs quick
    const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    dir_ = base /
           ("kolv_runfail_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::current_path(dir_);
  }
  void TearDown() override {
    ZuMemFaultSet(-1);
    fs::current_path(old_);
    fs::remove_all(dir_);
    Qel_EnvAttach(uidata_cpp);
    CityClear();
  }
  static void Write(const std::string& name, const std::string& text) { std::ofstream(name) << text; }
  static void Script(const std::string& body) {
    Write("s.rts", kScript + body + "end\n");
    testing::internal::CaptureStderr();
    Qel_Script script("s.rts");
    const bool ok = script.Execute();
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(ok) << body;
  }
  fs::path old_, dir_;
};

// The town with four transmitters over a relative grid of 4 x 3 samples:
// line of sight, ground, one reflection and one vertical diffraction.
void TownSettings() {
  std::string tx;
  for (const char* at : {"27 22 height 15", "10 40 height 12", "60 5 height 10", "70 40 height 20"})
    tx += std::string("point ") + at + "\nantenna isotropic polarisation vertical frequency 900 power 1 end\n";
  std::ofstream("t.cnf") << kConfig
                         << "file name path \"qz.pth\"\nfile name field \"qz.em\"\n"
                            "file name mcv \"qz.mcv\"\nfile name dop \"qz.dop\"\n"
                            "file name voltage \"qz.vol\"\n"
                            "los on\nground los on\nreflection on\nmaxreflections 1\n"
                            "diffraction vertical on\nmaxvdiffractions 1\nmaxinteractions 2\n"
                            "dop method all 3\n"
                            "transmitter list number 4\n"
                         << tx
                         << "end\nreceiver grid size 4 3 xmin 40 xmax 75 ymin 15 ymax 30 height 1.5 relative\n"
                            "antenna isotropic polarisation vertical frequency 900 end\nend\n";
}

// The search settings but the ray count, which each run leaves where it
// stopped (member by member: the record has padding).
bool SameSettings(const TDTracecontrol& a, const TDTracecontrol& b) {
  auto fields = [](const TDTracecontrol& t) {
    return std::make_tuple(t.maxpathlength, t.shadowboundary, t.txfirst, t.maxvdiffractions, t.maxreflections,
                           t.maxinteractions, t.vdiff, t.vdiffground, t.adjvdiff, t.adjvdiffground, t.roofedge,
                           t.roofedgeground, t.acrossroof, t.acrossroofground, t.reflection, t.reflectionground,
                           t.los, t.losground, t.diffreflection, t.countground, t.matchnumber, t.scatterer,
                           t.attenuation, t.search2d);
  };
  return fields(a) == fields(b);
}

// The files of the working folder but the script and the settings.
std::vector<std::string> Files() {
  std::vector<std::string> v;
  for (const fs::directory_entry& e : fs::directory_iterator(fs::current_path())) {
    const std::string f = e.path().filename().string();
    if (f != "s.rts" && f != "t.cnf") v.push_back(f);
  }
  std::sort(v.begin(), v.end());
  return v;
}

// Every allocation of each run kind refused in turn (56: the release that
// a run failing for memory owes is seen where allocations are counted).
TEST_F(RunFailure, EveryRefusedAllocationFailsTheRunCleanly) {
  TownSettings();
  Script("load environment \"" + kTown + "\"\nload configuration \"t.cnf\"\n");
  struct Kind {
    const char* name;
    int (*run)(int);
    const char* file;
  };
  const Kind kinds[] = {
      {"path", GenerateRayPaths, "qz.pth"},     {"field", GenerateField, "qz.em"},
      {"power", GeneratePower, "qz.vol"},       {"mcv", GenerateMcv, "qz.mcv"},
      {"dop", GenerateDop, "qz.dop"},           {"fresnel", GenerateFresnelClearance, "qz.frs"},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    testing::internal::CaptureStderr();
    ASSERT_EQ(k.run(RUN_SCRIPT), 1);
    testing::internal::GetCapturedStderr();
    const std::string fresh = Slurp(k.file);
    ASSERT_FALSE(fresh.empty());
    fs::remove(k.file);
    const TDTracecontrol before = tracecontrol;
    // request n refused, until a run makes fewer than n; a first round
    // unmeasured, so that what a failure allocates once for the process
    // (the message log's room) is not taken for a loss
    long n = 1;
    for (bool measured = false;; measured ? ++n : (measured = true, n)) {
      SCOPED_TRACE("refused request " + std::to_string(n));
      { MessageLog empty; }
      const long long start = AllocatedBytes();
      int r;
      {
        MessageLog boxes;
        ZuMemFaultSet(n);
        testing::internal::CaptureStderr();
        r = k.run(RUN_INTERACTIVE);
        testing::internal::GetCapturedStderr();
        const bool refused = ZuMemFaultCount() >= n;
        ZuMemFaultSet(-1);
        if (!refused) {
          EXPECT_EQ(r, 1);
          EXPECT_TRUE(Slurp(k.file) == fresh);
          fs::remove(k.file);
          break;
        }
        EXPECT_EQ(r, 0);
        EXPECT_THAT(boxes.Texts(), ::testing::ElementsAre("Not enough memory for a run over 12 receivers."));
      }
      { MessageLog empty; }
      EXPECT_EQ(emitter, nullptr);
      EXPECT_EQ(receiver, nullptr);
      EXPECT_FALSE(SearchActive());
      EXPECT_EQ(pcity->vgraph, nullptr);
      EXPECT_EQ(pcity->fresnelscene, nullptr);
      EXPECT_EQ(dop.vectors, nullptr);
      EXPECT_TRUE(SameSettings(tracecontrol, before));
      EXPECT_EQ(Files(), std::vector<std::string>{});
      // and the next run is a fresh one; with it the process holds what
      // it held after the run before (what a run leaves for the next, the
      // last transmitter's input point, say, a failed run may have given
      // back early)
      testing::internal::CaptureStderr();
      EXPECT_EQ(k.run(RUN_SCRIPT), 1);
      testing::internal::GetCapturedStderr();
      EXPECT_TRUE(Slurp(k.file) == fresh);
      fs::remove(k.file);
      if (kAllocatedBytesExact && measured) {
        EXPECT_EQ(AllocatedBytes(), start) << "nothing leaked";
      }
      if (HasFailure()) return;
    }
    EXPECT_GT(n, 100) << "requests of the run";
  }
}

// Every allocation of `load environment` refused in turn: the load fails
// with its one message and leaves the kernel's environment empty, as a
// failed read does; the script goes on and counts the failed command; a
// later load and run equal fresh ones.
TEST_F(RunFailure, EveryRefusedAllocationFailsTheEnvironmentLoadCleanly) {
  Restore<int> failed(Qel_Script::failed_runs);
  TownSettings();
  Script("load environment \"" + kTown + "\"\nload configuration \"t.cnf\"\n");
  const std::string load = "load environment \"" + kTown + "\"\n";
  auto run = [] {
    testing::internal::CaptureStderr();
    const int r = GenerateRayPaths(RUN_SCRIPT);
    testing::internal::GetCapturedStderr();
    const std::string text = Slurp("qz.pth");
    fs::remove("qz.pth");
    return r ? text : std::string();
  };
  const std::string fresh = run();
  ASSERT_FALSE(fresh.empty());
  const std::string message = "Not enough memory to load environment file <" + kTown + ">.";
  const std::string terrain = "Not enough memory for a terrain of 20 nodes.";
  int terrains = 0;
  long n = 1;
  for (bool measured = false;; measured ? ++n : (measured = true, n)) {
    SCOPED_TRACE("refused request " + std::to_string(n));
    { MessageLog empty; }
    const long long start = AllocatedBytes();
    const int failed_before = Qel_Script::failed_runs;
    {
      MessageLog boxes;
      ZuMemFaultSet(n);
      Script(load);
      const bool refused = ZuMemFaultCount() >= n;
      ZuMemFaultSet(-1);
      if (!refused) {
        EXPECT_THAT(boxes.Texts(), ::testing::ElementsAre());
        Script("load configuration \"t.cnf\"\n");
        EXPECT_TRUE(run() == fresh);
        break;
      }
      // the terrain's facets say what they are; the rest is the load's
      EXPECT_THAT(boxes.Texts(), ::testing::ElementsAre(::testing::AnyOf(message, terrain)));
      terrains += boxes.Texts().size() == 1 && boxes.Texts()[0] == terrain;
    }
    { MessageLog empty; }
    EXPECT_EQ(Qel_Script::failed_runs, failed_before + 1);
    EXPECT_EQ(pcity->entities, nullptr);
    EXPECT_EQ(pcity->scene, nullptr);
    EXPECT_EQ(pcity->quadtree, nullptr);
    EXPECT_EQ(pcity->segments, nullptr);
    EXPECT_EQ(pcity->nsegments, 0);
    EXPECT_FALSE(Qel_EnvOf(uidata_cpp)->HaveEntities());
    // a load (with its settings, as after every load) and a run are fresh
    Script(load + "load configuration \"t.cnf\"\n");
    EXPECT_TRUE(run() == fresh);
    if (kAllocatedBytesExact && measured) {
      EXPECT_EQ(AllocatedBytes(), start) << "nothing leaked";
    }
    if (HasFailure()) return;
  }
  EXPECT_GT(n, 100) << "requests of the load";
  EXPECT_GT(terrains, 0) << "requests of the terrain's facets";
}

// A result file that cannot take its bytes fails its run whatever the
// run's size: a small file fails when it is closed, a large one when the
// stream's buffer first goes out during the run (a full device, a FIFO
// whose reader leaves).  Either way one message, the kernel's sets and
// search state released, no temporary file, and the next run works.
TEST_F(RunFailure, WriteFailuresFailTheRunWhateverItsSize) {
  TownSettings();
  Script("load environment \"" + kTown + "\"\nload configuration \"t.cnf\"\n");
  const std::string grid = "receiver grid size %d %d xmin 40 xmax 75 ymin 15 ymax 30 height 1.5\n"
                           "antenna isotropic polarisation vertical frequency 900 end\nend\n";
  auto receivers = [&](int nx, int ny) {
    char text[256];
    snprintf(text, sizeof text, grid.c_str(), nx, ny);
    Write("rx.cnf", kConfig + text);
    Script("load configuration \"rx.cnf\"\n");
  };
  const std::string full = "cannot write /dev/full: No space left on device";
  struct Case {
    const char* name;
    int (*run)(int);
    Qel_Filename Qel_Uidata::*file;
    int samples;          // receivers along each side
    const char* target;   // "fifo": a FIFO whose reader leaves after 100 bytes
    std::string message;
  };
  const Case cases[] = {
      {"small mcv", GenerateMcv, &Qel_Uidata::mcv_file, 4, "/dev/full", full},
      {"small path", GenerateRayPaths, &Qel_Uidata::path_file, 2, "/dev/full", full},
      {"large path", GenerateRayPaths, &Qel_Uidata::path_file, 30, "/dev/full", full},
      {"large field", GenerateField, &Qel_Uidata::field_file, 30, "/dev/full", full},
      {"large dop", GenerateDop, &Qel_Uidata::dop_file, 60, "/dev/full", full},
      {"large fresnel", GenerateFresnelClearance, &Qel_Uidata::fresnel_file, 40, "/dev/full", full},
      {"small power", GeneratePower, &Qel_Uidata::voltage_file, 2, "/dev/full",
       "An error occured while closing file /dev/full."},
      {"large power", GeneratePower, &Qel_Uidata::voltage_file, 60, "/dev/full", full},
      {"path to a fifo", GenerateRayPaths, &Qel_Uidata::path_file, 30, "fifo",
       "cannot write f.fifo: Broken pipe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    receivers(c.samples, c.samples);
    const Qel_Filename good = uidata_cpp.*c.file;
    std::thread reader;
    std::string target = c.target;
    if (target == "fifo") {
      target = "f.fifo";
      ASSERT_EQ(mkfifo(target.c_str(), 0600), 0);
      // reads a little, then goes: the writer's next write has no reader
      reader = std::thread([target] {
        const int fd = open(target.c_str(), O_RDONLY);
        char buf[100];
        size_t got = 0;
        while (fd >= 0 && got < sizeof buf) {
          const ssize_t r = read(fd, buf + got, sizeof buf - got);
          if (r <= 0) break;
          got += size_t(r);
        }
        if (fd >= 0) close(fd);
      });
    }
    uidata_cpp.*c.file = Qel_Filename(target.c_str());
    int r;
    {
      MessageLog boxes;
      testing::internal::CaptureStderr();
      r = c.run(RUN_INTERACTIVE);
      testing::internal::GetCapturedStderr();
      EXPECT_THAT(boxes.Texts(), ::testing::ElementsAre(c.message));
    }
    if (reader.joinable()) reader.join();
    EXPECT_EQ(r, 0);
    EXPECT_EQ(emitter, nullptr);
    EXPECT_EQ(receiver, nullptr);
    EXPECT_FALSE(SearchActive());
    const std::vector<std::string> left =
        target == "f.fifo" ? std::vector<std::string>{"f.fifo", "rx.cnf"} : std::vector<std::string>{"rx.cnf"};
    EXPECT_EQ(Files(), left);
    fs::remove("f.fifo");
    // the same run to a file that takes it
    uidata_cpp.*c.file = good;
    testing::internal::CaptureStderr();
    EXPECT_EQ(c.run(RUN_SCRIPT), 1);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(fs::exists(good.Name().cstring()));
    fs::remove(good.Name().cstring());
  }
}

// An optimisation of the transmitters' places that cannot get its memory,
// early in its search or while it writes its result, fails as a run does
// and leaves the transmitters where they stood.
TEST_F(RunFailure, RefusedAllocationInAnOptimisationPutsTheTransmittersBack) {
  fs::create_directories("out/town");  // the example settings name it
  Script("load environment \"" + kTown + "\"\nload configuration \"" KOLV_SOURCE_DIR
         "/examples/town.cnf\"\nload configuration \"" KOLV_SOURCE_DIR "/examples/towndopt.cnf\"\n");
  auto places = [] {
    TokenOutput out;
    Qel_EnvOf(uidata_cpp)->TxWriteList();
    return out.Text();
  };
  auto optimise = [](int mode) {
    testing::internal::CaptureStderr();
    const int r = WithinRun(mode, [mode] { return GenerateDopOpt(mode, nullptr, nullptr); });
    testing::internal::GetCapturedStderr();
    return r;
  };
  const std::string before = places();
  // the second of two runs counted (the first fills the kernel's pools)
  long events = 0;
  for (int round = 0; round < 2; ++round) {
    Script("load configuration \"" KOLV_SOURCE_DIR "/examples/towndopt.cnf\"\n");
    ASSERT_EQ(places(), before);
    ZuMemFaultSet(0);
    ASSERT_NE(optimise(RUN_SCRIPT), 0);
    events = ZuMemFaultCount();
    ZuMemFaultSet(-1);
  }
  const std::string found = places();
  const std::string fresh = Slurp("out/town/qz_opt.dop");
  ASSERT_NE(found, before);
  fs::remove("out/town/qz_opt.dop");
  Script("load configuration \"" KOLV_SOURCE_DIR "/examples/towndopt.cnf\"\n");
  for (long n : {events / 2, events - 20}) {
    SCOPED_TRACE("refused request " + std::to_string(n) + " of " + std::to_string(events));
    {
      MessageLog boxes;
      ZuMemFaultSet(n);
      EXPECT_EQ(optimise(RUN_INTERACTIVE), 0);
      ZuMemFaultSet(-1);
      EXPECT_THAT(boxes.Texts(), ::testing::ElementsAre("Not enough memory for a run over 32 receivers."));
    }
    EXPECT_EQ(places(), before);
    EXPECT_EQ(emitter, nullptr);
    EXPECT_EQ(receiver, nullptr);
    EXPECT_EQ(dop.vectors, nullptr);
    EXPECT_FALSE(fs::exists("out/town/qz_opt.dop"));
  }
  EXPECT_NE(optimise(RUN_SCRIPT), 0);
  EXPECT_EQ(places(), found);
  EXPECT_TRUE(Slurp("out/town/qz_opt.dop") == fresh);
}

}  // namespace

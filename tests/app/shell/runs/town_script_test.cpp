// The program run as a user runs it, on batch scripts: the example town
// script (every run kind) against golden files, twice the same bytes, the
// town loaded twice the same; and over the example town, the indoor floor
// and the Munich city, result files that hold together: every ray-path
// record reads back through the kernel's reader, one field record per
// path, a multi-line-of-sight bit per sample and transmitter, a DOP record
// per sample.
#include <fcntl.h>
#include <sys/resource.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <regex>
#include <numeric>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/domain/Qel_Env.h"
#include "app/framework/Qel_Uidata.h"
#include "kernel/base/item.h"
#include "kernel/base/list.h"
#include "kernel/base/token.h"
#include "kernel/scene/city.h"
#include "kernel/scene/emitter.h"
#include "kernel/scene/file_read.h"
#include "kernel/scene/receiver.h"
#include "kernel/scene/rpp.h"
#include "testsupport/munich_city.h"
#include "testsupport/temp_dir.h"
#include "tests/app/framework/app_testing.h"
#include "tests/app/shell/tavro_testing.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

const fs::path kSource = KOLV_SOURCE_DIR;
const std::string kScript = "kolvarinthe version 2 script ascii\n";
const std::vector<std::string> kTownFiles = {"qz.dop", "qz.em",  "qz.frs",     "qz.mcv",
                                             "qz.pth", "qz.vol", "qz_opt.dop", "timeseries.txt"};

// A result file without its comment line (the program's version line,
// where a date would stand), and a column text without its date line.
std::string Masked(const std::string& text) {
  if (text.rfind("* ", 0) == 0) return text.substr(text.find('\n') + 1);
  const std::string date = "\n# file creation date: ";
  const size_t at = text.find(date);
  if (at == std::string::npos) return text;
  return text.substr(0, at + 1) + text.substr(text.find('\n', at + 1) + 1);
}

size_t Occurrences(const std::string& text, const std::string& word) {
  size_t n = 0;
  for (size_t p = text.find(word); p != std::string::npos; p = text.find(word, p + 1)) ++n;
  return n;
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> v;
  for (std::string w; in >> w;) v.push_back(w);
  return v;
}

std::vector<std::string> Entries(const fs::path& dir) {
  std::vector<std::string> v;
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) v.push_back(e.path().filename());
  std::sort(v.begin(), v.end());
  return v;
}

using tavrotest::Outcome;
using tavrotest::Slurp;

// A working folder of the test's own, with the examples reachable as
// examples/ (as from the repository's top folder).
class Folder {
 public:
  Folder() { fs::create_directory_symlink(kSource / "examples", path / "examples"); }

  void Write(const std::string& name, const std::string& text) const { std::ofstream(path / name) << text; }

  // tavro -r -s script in this folder, without a display.
  Outcome Run(const std::string& script) const { return tavrotest::Run(path, {"-r", "-s", script}); }

 private:
  TempDir folder_{"town"};

 public:
  const fs::path path = folder_.path;
};

// The environment as the script loaded it, for the path reader's corner
// and wall indices.
void LoadEnvironment(const fs::path& file) {
  AppKernelUp();
  CityClear();
  FILE* f = fopen(file.c_str(), "r");
  ASSERT_NE(f, nullptr);
  TokenSetIn(0, f, file.c_str());
  testing::internal::CaptureStderr();
  const int ok = ReadTokenFile(ReadCityFile);
  CityUpdate(0);
  testing::internal::GetCapturedStderr();
  TokenSetIn(0, nullptr, nullptr);
  fclose(f);
  ASSERT_EQ(ok, 1);
}

// Reads every record of an ASCII ray-path file through ReadPath, with sets
// of ntx transmitters and an nx x ny grid for the indices.  The number of
// records; each runs from a transmitter to a receiver through finite
// points, whose types are gathered in *types.
int ReadBackPaths(const std::string& text, int ntx, int nx, int ny, std::set<int>* types) {
  emitter = EmitterDestroy(emitter);
  receiver = ReceiverDestroy(receiver);
  emitter = EmitterCreate();
  TDLoclist* l = LoclistCreate();
  for (int i = 0; i < ntx; ++i) {
    TDAposition* p = ApositionCreate();
    p->x = i;
    ListAppend(l->list, ItemCreate(p));
  }
  EmitterLoclist(emitter, l);
  receiver = ReceiverCreate();
  TDGrid* g = GridCreate();
  g->nx = nx;
  g->ny = ny;
  GridCheck(g);
  ReceiverGrid(receiver, g);

  const size_t first = text.find("\npath ");
  EXPECT_NE(first, std::string::npos);
  const std::string body = first == std::string::npos ? "" : text.substr(first + 1);
  FILE* f = tmpfile();
  fwrite(body.data(), 1, body.size(), f);
  rewind(f);
  TokenSetIn(0, f, "qz.pth");
  TokenError();
  TDList* list = ListCreate();
  int n = 0;
  for (;;) {
    const int t = NextToken();
    if (t == TOKEN_END || t == TOKEN_EOF) {
      EXPECT_EQ(t, TOKEN_END) << "the file ends with end";
      break;
    }
    PopToken();
    TDItem* last = list->last;
    if (ReadPath(list, pcity, 0) != 1) {
      ADD_FAILURE() << "record " << n << " does not read back";
      break;
    }
    TDItem* it = last ? last->succ : list->first;
    EXPECT_EQ(static_cast<TDRayPathPoint*>(it->data)->type, RPP_TRANSMITTER) << "record " << n;
    for (; it; it = it->succ) {
      const TDRayPathPoint* p = static_cast<TDRayPathPoint*>(it->data);
      for (double v : {p->x, p->y, p->z}) EXPECT_TRUE(std::isfinite(v)) << "record " << n;
      types->insert(p->type);
      if (!it->succ) {
        EXPECT_EQ(p->type, RPP_RECEIVER) << "record " << n;
      }
    }
    ++n;
  }
  RayPathListDestroy(list);
  TokenSetIn(0, nullptr, nullptr);
  fclose(f);
  emitter = EmitterDestroy(emitter);
  receiver = ReceiverDestroy(receiver);
  return n;
}

// The values after a result file's receiver section ("height ..." line).
std::vector<std::string> Body(const std::string& text) {
  const size_t grid = text.find("receiver grid");
  if (grid == std::string::npos) return {};
  std::vector<std::string> v = Words(text.substr(text.find('\n', text.find("height", grid))));
  if (!v.empty() && v.back() == "end") v.pop_back();
  return v;
}

// The checks every set of result files of one grid passes: paths, field and
// Fresnel clearance of `ntx` transmitters, multi-line-of-sight and DOP of
// `ncover`.  The set of path point types seen.
std::set<int> CheckResults(const fs::path& dir, const fs::path& environment, int ntx, int ncover, int nx,
                           int ny) {
  const int samples = nx * ny;
  for (const char* f : {"qz.pth", "qz.em", "qz.mcv", "qz.dop", "qz.frs"}) {
    const std::string text = Slurp(dir / f);
    for (const char* bad : {"nan", "NAN", "inf", "INF"}) EXPECT_EQ(text.find(bad), std::string::npos) << f;
    EXPECT_EQ(Words(text).back(), "end") << f;
  }
  const std::string pth = Slurp(dir / "qz.pth");
  const size_t paths = Occurrences(pth, "\npath receiver index");
  EXPECT_GT(paths, 0u);
  EXPECT_EQ(Occurrences(Slurp(dir / "qz.em"), "\npath receiver index"), paths) << "one field record per path";
  const std::vector<std::string> bits = Body(Slurp(dir / "qz.mcv"));
  EXPECT_EQ(bits.size(), size_t(samples * ncover));
  EXPECT_EQ(size_t(std::count(bits.begin(), bits.end(), "1") + std::count(bits.begin(), bits.end(), "0")),
            bits.size());
  // a DOP record: the value and four transmitter indices
  EXPECT_EQ(Body(Slurp(dir / "qz.dop")).size(), size_t(5 * samples));
  std::set<int> types;
  LoadEnvironment(environment);
  EXPECT_EQ(ReadBackPaths(pth, ntx, nx, ny, &types), int(paths));
  CityClear();
  return types;
}

// The example script: status 0, nothing but the banner on standard output,
// the seven result files and the time-series text in out/town/ and nothing
// else.
void RunTown(const Folder& f, const std::string& script = "examples/town.rts") {
  const Outcome r = f.Run(script);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "    Kolvarinthe v3.5.1\n    radio-wave propagation by ray tracing\n");
  EXPECT_EQ(Entries(f.path / "out/town"), kTownFiles);
  EXPECT_FALSE(fs::exists(f.path / "qz.frs"));
}

TEST(TownScript, ResultsMatchTheGoldenFilesAndRepeat) {
  Folder a, b, twice;
  RunTown(a);
  for (const std::string& name : kTownFiles) {
    SCOPED_TRACE(name);
    const std::string got = Slurp(a.path / "out/town" / name);
    EXPECT_TRUE(Masked(got) == Masked(Slurp(kSource / "tests/app/shell/golden/town" / name)))
        << "differs from the golden file; new output in " << a.path / "out/town" / name;
  }
  RunTown(b);
  // the town loaded a second time reads the same environment
  twice.Write("twice.rts", kScript + "load environment \"examples/town.dat\"\nrun script \"examples/town.rts\"\nend\n");
  RunTown(twice, "twice.rts");
  for (const std::string& name : kTownFiles) {
    SCOPED_TRACE(name);
    const std::string first = Masked(Slurp(a.path / "out/town" / name));
    EXPECT_TRUE(first == Masked(Slurp(b.path / "out/town" / name))) << "a second run differs";
    EXPECT_TRUE(first == Masked(Slurp(twice.path / "out/town" / name)))
        << "the town loaded twice differs";
  }
  // one transmitter for the paths, four for the coverage
  const std::set<int> types = CheckResults(a.path / "out/town", kSource / "examples/town.dat", 1, 4, 8, 4);
  EXPECT_TRUE(types.count(RPP_REFLECTION) && types.count(RPP_VDIFFRACTION)) << "reflections and diffractions";
  // the grid stands on the sloping ground: every sample sees the
  // transmitter, none lies below the terrain
  const std::string pth = Slurp(a.path / "out/town/qz.pth");
  for (int i = 0; i < 32; ++i)
    EXPECT_NE(pth.find("path receiver index " + std::to_string(i) + " transmitter index 0 {\n  size 0 "),
              std::string::npos)
        << "no line of sight at receiver " << i;
}

// One transmitter over a grid, every kind but power, in a folder of its own.
std::string EveryKind(const std::string& environment) {
  return kScript + "load environment \"" + environment + "\"\nload configuration \"run.cnf\"\n" +
         "run path run field run mcv run dop run fresnel\nend\n";
}

const std::string kIso = "antenna isotropic polarisation vertical frequency 900 power 1 end\n";
const std::string kIsoRx = "antenna isotropic polarisation vertical frequency 900 end\n";

// The indoor floor (the file says indoor): every kind runs; the floor and
// ceiling reflections are among the paths.
TEST(TownScript, IndoorFloorHasFloorAndCeilingReflections) {
  Folder f;
  f.Write("run.cnf", "kolvarinthe version 2 configuration ascii\n"
                     "los on\nground los on\nreflection on\nground reflection off\nmaxreflections 1\n"
                     "diffraction vertical off\nmaxinteractions 2\n"
                     "transmitter simple point 6 4 height 2.5\n" + kIso + "end\n"
                     "receiver grid size 8 5 xmin 1 xmax 29 ymin 1 ymax 17 height 1.5\n" + kIsoRx + "end\n");
  f.Write("floor.rts", EveryKind("examples/floor.dat"));
  const Outcome r = f.Run("floor.rts");
  EXPECT_EQ(r.status, 0) << r.err;
  const std::set<int> types = CheckResults(f.path, kSource / "examples/floor.dat", 1, 1, 8, 5);
  EXPECT_EQ(types, (std::set<int>{RPP_RECEIVER, RPP_TRANSMITTER, RPP_REFLECTION, RPP_GROUND, RPP_CEILING}));
}

// The indoor example as the README gives it: the floor, its materials and
// its own settings (examples/floor.cnf) put the transmitter, the receivers
// and whatever the keys place afterwards inside the floor, below the 3 m
// ceiling.  The run reaches nearly every receiver.  Each receiver whose
// straight line to the transmitter passes clear of every wall and object
// (checked here in the plane) gets the direct path and its ceiling and
// floor reflections, with the lengths of the image construction (the
// transmitter mirrored in the ceiling at 3 m and in the floor at 0 m), and
// the direct path carries the free-space field sqrt(eta0 P / 2 pi) / d; no path of
// any receiver is shorter than its direct line.
TEST(TownScript, IndoorExampleRunsInsideTheFloor) {
  constexpr double kC = 299792458.0, kTx[3] = {15, 10, 2.5}, kRxHeight = 1.5, kPower = 0.1;
  // the impedance of free space, mu0 c: an isotropic source of power P
  // gives the field amplitude sqrt(eta0 P / (2 pi)) / d (about sqrt(60 P) / d)
  constexpr double kEta0 = 4e-7 * M_PI * kC;
  // the settings themselves: everything inside the floor
  AppKernelUp();
  Qel_EnvAttach(uidata_cpp);
  testing::internal::CaptureStderr();
  const bool read = uidata_cpp.Read((kSource / "examples/floor.cnf").c_str());
  const std::string said = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(read) << said;
  EXPECT_DOUBLE_EQ(uidata_cpp.tx_height, 2.5) << "a transmitter placed with the 1 key";
  EXPECT_DOUBLE_EQ(uidata_cpp.rx_height, kRxHeight);

  Folder f;
  f.Write("floor.rts", kScript + "load environment \"examples/floor.dat\"\n"
                                 "load material \"examples/floor.mtr\"\n"
                                 "load configuration \"examples/floor.cnf\"\nrun path\nrun field\nend\n");
  const Outcome r = f.Run("floor.rts");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string em = Slurp(f.path / "qz.em");
  EXPECT_NE(em.find("simple index 0 point 1.500000e+01 1.000000e+01 height 2.500000e+00"),
            std::string::npos);
  EXPECT_NE(em.find("receiver grid size 10 7"), std::string::npos);

  // the paths of each receiver: length (delay times c) and field magnitude
  struct Path {
    double length, field;
  };
  std::vector<std::vector<Path>> paths(70);
  const std::regex record(
      "path receiver index ([0-9]+) transmitter index 0 \\{\\s*field theta (\\S+) (\\S+) field phi "
      "(\\S+) (\\S+) delay (\\S+)");
  for (auto m = std::sregex_iterator(em.begin(), em.end(), record); m != std::sregex_iterator(); ++m) {
    const size_t i = std::stoul((*m)[1].str());
    ASSERT_LT(i, paths.size());
    double e2 = 0;
    for (int k = 2; k <= 5; ++k) e2 += std::pow(std::stod((*m)[k].str()), 2);
    paths[i].push_back(Path{std::stod((*m)[6].str()) * kC, std::sqrt(e2)});
  }
  EXPECT_EQ(Occurrences(em, "\npath receiver index"),
            std::accumulate(paths.begin(), paths.end(), size_t(0),
                            [](size_t n, const std::vector<Path>& p) { return n + p.size(); }));
  const size_t reached =
      std::count_if(paths.begin(), paths.end(), [](const std::vector<Path>& p) { return !p.empty(); });
  EXPECT_GE(reached, 60u) << "receivers with a path, of 70";

  // the walls and objects of floor.dat in the plane, as boxes
  struct Box {
    double x0, y0, x1, y1;
  };
  const Box objects[] = {{10, 0, 10.2, 12}, {20, 8, 20.2, 20}, {15, 14, 16, 15}, {25, 2, 28, 4}};
  // whether the segment from the transmitter to (x, y) meets a box grown by 5 cm
  auto blocked = [&](double x, double y) {
    for (const Box& b : objects) {
      double t0 = 0, t1 = 1;
      const double d[2] = {x - kTx[0], y - kTx[1]}, p[2] = {kTx[0], kTx[1]};
      const double lo[2] = {b.x0 - 0.05, b.y0 - 0.05}, hi[2] = {b.x1 + 0.05, b.y1 + 0.05};
      bool meets = true;
      for (int k = 0; k < 2 && meets; ++k) {
        if (d[k] == 0) {
          meets = p[k] >= lo[k] && p[k] <= hi[k];
          continue;
        }
        double a = (lo[k] - p[k]) / d[k], c = (hi[k] - p[k]) / d[k];
        if (a > c) std::swap(a, c);
        t0 = std::max(t0, a);
        t1 = std::min(t1, c);
        meets = t0 <= t1;
      }
      if (meets) return true;
    }
    return false;
  };
  int seen = 0;
  for (int j = 0; j < 7; ++j)
    for (int i = 0; i < 10; ++i) {
      const int n = i + 10 * j;
      SCOPED_TRACE("receiver " + std::to_string(n));
      const double x = 1.5 + 3 * i, y = 1.5 + j * 17.0 / 6;
      const double plane = std::hypot(x - kTx[0], y - kTx[1]);
      const double direct = std::hypot(plane, kTx[2] - kRxHeight);
      for (const Path& p : paths[size_t(n)]) EXPECT_GE(p.length, direct * (1 - 1e-6));
      if (blocked(x, y)) continue;
      ++seen;
      auto find = [&](double length) -> const Path* {
        for (const Path& p : paths[size_t(n)])
          if (std::fabs(p.length - length) < 1e-5 * length) return &p;
        return nullptr;
      };
      const Path* los = find(direct);
      ASSERT_NE(los, nullptr) << "no direct path of " << direct << " m";
      EXPECT_NEAR(los->field, std::sqrt(kEta0 * kPower / (2 * M_PI)) / direct, 1e-5 * los->field);
      EXPECT_NE(find(std::hypot(plane, (3 - kTx[2]) + (3 - kRxHeight))), nullptr) << "ceiling";
      EXPECT_NE(find(std::hypot(plane, kTx[2] + kRxHeight)), nullptr) << "floor";
    }
  EXPECT_GE(seen, 30) << "receivers that see the transmitter";
}

// The Munich city (one flattop per building), the standard transmitter site
// at 13 m, 947 MHz, receivers every 100 m over the 1 km square around it.
TEST(TownScript, MunichCity) {
  const std::string env = MunichEnvironment();
  if (env.empty()) GTEST_SKIP() << "no " << kMunich;
  Folder f;
  f.Write("munich.dat", env);
  const std::string iso = "antenna isotropic polarisation vertical frequency 947 power 1 end\n";
  const std::string iso_rx = "antenna isotropic polarisation vertical frequency 947 end\n";
  f.Write("run.cnf", "kolvarinthe version 2 configuration ascii\n"
                     "los on\nground los on\nreflection on\nmaxreflections 2\n"
                     "diffraction vertical on\nmaxvdiffractions 1\nmaxinteractions 3\n"
                     "transmitter simple point 1281.36 1381.27 height 13\n" + iso + "end\n"
                     "receiver grid size 11 11 xmin 781 xmax 1781 ymin 881 ymax 1881 height 1.5\n" + iso_rx +
                     "end\n");
  f.Write("munich.rts", EveryKind("munich.dat"));
  const Outcome r = f.Run("munich.rts");
  EXPECT_EQ(r.status, 0) << r.err;
  const std::set<int> types = CheckResults(f.path, f.path / "munich.dat", 1, 1, 11, 11);
  EXPECT_TRUE(types.count(RPP_REFLECTION) && types.count(RPP_VDIFFRACTION)) << "reflections and diffractions";
}

// Starts tavro -r -s script in the folder, standard output to the null
// device; `prepare` runs in the child before the program starts.
pid_t Start(const Folder& f, const std::string& script, void (*prepare)(), const fs::path& err) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(f.path.c_str()) != 0) _exit(127);
    const int o = open("/dev/null", O_WRONLY);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(o, 1);
    dup2(e, 2);
    unsetenv("DISPLAY");
    if (prepare) prepare();
    execl(KOLV_TAVRO_PROGRAM, KOLV_TAVRO_PROGRAM, "-r", "-s", script.c_str(), nullptr);
    _exit(127);
  }
  return pid;
}

// A run of the town long enough to be stopped while it writes its paths
// (a receiver every 0.2 m, two reflections and two diffractions).
void LongTownRun(const Folder& f) {
  f.Write("long.cnf", "kolvarinthe version 2 configuration ascii\n"
                      "los on\nground los on\nreflection on\nmaxreflections 2\n"
                      "diffraction vertical on\nmaxvdiffractions 2\nmaxinteractions 4\n"
                      "transmitter simple point 27 22 height 15\n" + kIso + "end\n"
                      "receiver grid size 426 326 xmin -5 xmax 80 ymin -5 ymax 60 height 1.5\n" + kIsoRx +
                      "end\n");
  f.Write("long.rts", kScript + "load environment \"examples/town.dat\"\nload configuration \"long.cnf\"\n"
                                "run path\nend\n");
}

// SIGTERM, SIGINT, SIGABRT, a quit from the terminal (Ctrl-\) or a user
// signal in the middle of a run: the process dies of the signal (a shell
// reports 128 + signal), the temporary result file is gone and the result
// of an earlier run stays as it was.
TEST(TownScript, StopSignalLeavesNoTemporaryFile) {
  for (int sig : {SIGTERM, SIGINT, SIGABRT, SIGQUIT, SIGUSR1}) {
    SCOPED_TRACE(strsignal(sig));
    Folder f;
    LongTownRun(f);
    f.Write("qz.pth", "earlier run\n");
    const pid_t pid = Start(
        f, "long.rts",
        [] {
          struct rlimit none;  // a quit would dump a core
          none.rlim_cur = none.rlim_max = 0;
          setrlimit(RLIMIT_CORE, &none);
        },
        f.path / ".err");
    bool writing = false;
    for (int i = 0; i < 6000 && !writing; ++i) {
      for (const std::string& e : Entries(f.path)) writing = writing || e.rfind(".qz.pth.", 0) == 0;
      if (!writing) usleep(5000);
    }
    EXPECT_TRUE(writing) << "the run never wrote its file";
    kill(pid, sig);
    int ws = 0;
    waitpid(pid, &ws, 0);
    EXPECT_TRUE(WIFSIGNALED(ws) && WTERMSIG(ws) == sig) << "status " << ws;
    fs::remove(f.path / ".err");
    EXPECT_EQ(Entries(f.path), (std::vector<std::string>{"examples", "long.cnf", "long.rts", "qz.pth"}));
    EXPECT_EQ(Slurp(f.path / "qz.pth"), "earlier run\n");
  }
}

// A full disk (a file-size limit here: writes then fail with EFBIG, as they
// fail with ENOSPC on a full disk) fails the run at the first failed write
// with one message naming the file and the reason; nothing is published,
// the earlier result stays, the script goes on and the batch ends with
// status 1.
TEST(TownScript, FullDiskFailsTheRunWithOneMessage) {
  Folder f;
  LongTownRun(f);
  f.Write("long.rts", kScript + "load environment \"examples/town.dat\"\nload configuration \"long.cnf\"\n"
                                "run path\nrun system \"touch marker\"\nend\n");
  f.Write("qz.pth", "earlier run\n");
  const fs::path err = f.path.string() + ".err";
  const pid_t pid = Start(f, "long.rts",
                          [] {
                            signal(SIGXFSZ, SIG_IGN);
                            struct rlimit limit;
                            limit.rlim_cur = limit.rlim_max = 100000;
                            setrlimit(RLIMIT_FSIZE, &limit);
                          },
                          err);
  int ws = 0;
  waitpid(pid, &ws, 0);
  ASSERT_TRUE(WIFEXITED(ws));
  EXPECT_EQ(WEXITSTATUS(ws), 1);
  const std::string text = Slurp(err);
  EXPECT_EQ(text.substr(std::min(text.size(), text.find("cannot write"))), "cannot write qz.pth: File too large\n")
      << text;
  EXPECT_EQ(Entries(f.path), (std::vector<std::string>{"examples", "long.cnf", "long.rts", "marker", "qz.pth"}));
  EXPECT_EQ(Slurp(f.path / "qz.pth"), "earlier run\n");
  fs::remove(err);
}

// A result named /dev/full, small or large: the small file fails when it
// is closed, the large one when the stream first writes during the run;
// both are failed runs with the device's message, the script goes on and
// the batch ends with status 1 (a write failure never ends the program).
TEST(TownScript, WriteFailuresFailTheirRunAndTheScriptGoesOn) {
  Folder f;
  f.Write("full.cnf", "kolvarinthe version 2 configuration ascii\n"
                      "file name mcv \"/dev/full\"\nfile name path \"/dev/full\"\nend\n");
  f.Write("w.rts", kScript + "load environment \"examples/town.dat\"\nload configuration \"examples/town.cnf\"\n"
                             "load configuration \"examples/town4.cnf\"\n"
                             "load configuration \"full.cnf\"\nrun mcv\nrun path\n"
                             "run system \"touch marker\"\nend\n");
  const fs::path err = f.path.string() + ".err";
  const pid_t pid = Start(f, "w.rts", nullptr, err);
  int ws = 0;
  waitpid(pid, &ws, 0);
  ASSERT_TRUE(WIFEXITED(ws)) << "status " << ws;
  EXPECT_EQ(WEXITSTATUS(ws), 1);
  std::istringstream text(Slurp(err));
  std::vector<std::string> failures;
  for (std::string line; std::getline(text, line);)
    if (line.find("cannot write") != std::string::npos || line.find("FATAL") != std::string::npos)
      failures.push_back(line);
  EXPECT_EQ(failures, std::vector<std::string>(2, "cannot write /dev/full: No space left on device")) << Slurp(err);
  EXPECT_EQ(Entries(f.path), (std::vector<std::string>{"examples", "full.cnf", "marker", "w.rts"}));
  fs::remove(err);
}

// Loads whose input asks for more memory than the process may have (an
// address-space limit here): a receiver grid of relative heights (one per
// sample) in a configuration and a terrain of the documented maximum in an
// environment are failed loads with one message naming what could not be
// had; the settings and the kernel are as after a failed read of that kind,
// the script goes on and the batch ends with status 1.
TEST(TownScript, LoadsThatCannotGetTheirMemoryFailAndTheScriptGoesOn) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer cannot start under an address-space limit";
#endif
  Folder f;
  f.Write("huge.cnf", "kolvarinthe version 2 configuration ascii\n"
                      "receiver grid size 6000 6000 xmin 40 xmax 75 ymin 15 ymax 30 height 1.5 relative\n" +
                          kIsoRx + "end\n");
  std::string terrain = "kolvarinthe version 2 scene ascii\nnumber 1\n"
                        "ground { height number 512 512 point 0 0 point 1000 0 point 1000 1000 point 0 1000\n";
  for (int i = 0; i < 512 * 512; ++i) terrain += (i % 16 == 15) ? "1\n" : "1 ";
  f.Write("terrain.dat", terrain + "material 0 }\nend\n");
  f.Write("m.rts", kScript + "load environment \"examples/town.dat\"\nload configuration \"examples/town.cnf\"\n"
                             "load configuration \"huge.cnf\"\nrun system \"touch after_config\"\n"
                             "load environment \"terrain.dat\"\nrun system \"touch after_environment\"\nend\n");
  const fs::path err = f.path.string() + ".err";
  const pid_t pid = Start(f, "m.rts",
                          [] {
                            // 36,000,000 heights: 288 MB; 522,242 terrain facets: some 360 MB
                            struct rlimit limit;
                            limit.rlim_cur = limit.rlim_max = 250u << 20;
                            setrlimit(RLIMIT_AS, &limit);
                          },
                          err);
  int ws = 0;
  waitpid(pid, &ws, 0);
  ASSERT_TRUE(WIFEXITED(ws)) << "status " << ws;
  EXPECT_EQ(WEXITSTATUS(ws), 1);
  std::istringstream text(Slurp(err));
  std::vector<std::string> memory;
  for (std::string line; std::getline(text, line);)
    if (line.find("memory") != std::string::npos || line.find("FATAL") != std::string::npos)
      memory.push_back(line);
  EXPECT_EQ(memory, (std::vector<std::string>{"Not enough memory for a receiver grid of 36000000 samples.",
                                              "Not enough memory for a terrain of 262144 nodes."}))
      << Slurp(err);
  EXPECT_EQ(Entries(f.path), (std::vector<std::string>{"after_config", "after_environment", "examples",
                                                       "huge.cnf", "m.rts", "terrain.dat"}));
  fs::remove(err);
}

// Runs whose receivers need more memory than the process may have (an
// address-space limit here; power, ray paths, DOP optimisation) are failed
// runs: one message each with the run's own receiver count (the power run
// first, before any run has handed its receivers to the kernel), no
// temporary file, an earlier result kept, the script going on to its end
// and the batch ending with status 1.
TEST(TownScript, RunsThatCannotGetTheirMemoryFailAndTheScriptGoesOn) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer cannot start under an address-space limit";
#endif
  Folder f;
  f.Write("big.cnf", "kolvarinthe version 2 configuration ascii\n"
                     "file name path \"qz.pth\"\nfile name voltage \"qz.vol\"\nlos on\n"
                     "transmitter simple point 27 22 height 15\n" + kIso + "end\n"
                     "receiver grid size 4000 4000 xmin 40 xmax 75 ymin 15 ymax 30 height 1.5\n" + kIsoRx +
                     "end\n");
  f.Write("big.rts", kScript + "load environment \"examples/town.dat\"\nload configuration \"big.cnf\"\n"
                               "run power\nrun path\n"
                               "load configuration \"examples/towndopt.cnf\"\nrun dop optimize\n"
                               "run system \"touch marker\"\nend\n");
  f.Write("qz.pth", "earlier run\n");
  fs::create_directories(f.path / "out/town");  // where the example's optimisation writes
  const fs::path err = f.path.string() + ".err";
  const pid_t pid = Start(f, "big.rts",
                          [] {
                            // 16,000,000 receivers: 1.3 GB of indexed positions, 380 MB of power sums
                            struct rlimit limit;
                            limit.rlim_cur = limit.rlim_max = 300u << 20;
                            setrlimit(RLIMIT_AS, &limit);
                          },
                          err);
  int ws = 0;
  waitpid(pid, &ws, 0);
  ASSERT_TRUE(WIFEXITED(ws)) << "status " << ws;
  EXPECT_EQ(WEXITSTATUS(ws), 1);
  std::istringstream text(Slurp(err));
  std::vector<std::string> memory;
  for (std::string line; std::getline(text, line);)
    if (line.find("memory") != std::string::npos) memory.push_back(line);
  EXPECT_EQ(memory, std::vector<std::string>(3, "Not enough memory for a run over 16000000 receivers."))
      << Slurp(err);
  EXPECT_EQ(Entries(f.path), (std::vector<std::string>{"big.cnf", "big.rts", "examples", "marker", "out", "qz.pth"}));
  EXPECT_EQ(Entries(f.path / "out/town"), std::vector<std::string>{});
  EXPECT_EQ(Slurp(f.path / "qz.pth"), "earlier run\n");
  fs::remove(err);
}

}  // namespace

// The batch driver run as a process, as a user runs it: the example town,
// the indoor floor and the Munich city write every result file (the ray paths read back
// through the kernel's reader), the same run twice gives the same bytes,
// and bad input gets one clear line and an exit status, never a crash.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/munich_city.h"
#include "kernel/base/item.h"
#include "kernel/base/list.h"
#include "kernel/base/token.h"
#include "kernel/scene/city.h"
#include "kernel/scene/emitter.h"
#include "kernel/scene/file_read.h"
#include "kernel/scene/receiver.h"
#include "kernel/scene/rpp.h"
#include "tests/kernel/scene/path_testing.h"
#include "tests/kernel/scene/scene_test_util.h"

namespace {

const std::string kSource = KOLV_SOURCE_DIR;

struct Outcome {
  int status;  // exit status, or -signal
  std::string out, err;
};

std::string FileText(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Runs the driver with these arguments from the source folder.
Outcome RunDriver(const std::vector<std::string>& args) {
  char dir[] = "/tmp/kolv_run_io_XXXXXX";
  if (!mkdtemp(dir)) return {-1000, "", "mkdtemp"};
  const std::string out = std::string(dir) + "/out", err = std::string(dir) + "/err";
  const pid_t pid = fork();
  if (pid == 0) {
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(o, 1);
    dup2(e, 2);
    if (chdir(kSource.c_str()) != 0) _exit(127);
    std::vector<char*> argv{const_cast<char*>(KOLV_RUN_PROGRAM)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(KOLV_RUN_PROGRAM, argv.data());
    _exit(127);
  }
  int ws = 0;
  waitpid(pid, &ws, 0);
  Outcome r{WIFEXITED(ws) ? WEXITSTATUS(ws) : -WTERMSIG(ws), FileText(out), FileText(err)};
  unlink(out.c_str());
  unlink(err.c_str());
  rmdir(dir);
  return r;
}

// A fresh empty folder; removed with its files at the end of the test.
class Folder {
 public:
  Folder() {
    char d[] = "/tmp/kolv_run_XXXXXX";
    path_ = mkdtemp(d) ? d : "";
  }
  ~Folder() {
    for (const std::string& f : Entries()) unlink((path_ + "/" + f).c_str());
    rmdir(path_.c_str());
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  const std::string& path() const { return path_; }
  std::vector<std::string> Entries() const {
    std::vector<std::string> v;
    if (DIR* d = opendir(path_.c_str())) {
      while (dirent* e = readdir(d))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") v.push_back(e->d_name);
      closedir(d);
    }
    std::sort(v.begin(), v.end());
    return v;
  }

 private:
  std::string path_;
};

const std::vector<std::string> kFiles = {"qz.dop", "qz.em", "qz.frs", "qz.mcv", "qz.pth"};

// The number in the summary line of a run kind ("paths: 12 ray paths ...").
long long Count(const std::string& summary, const std::string& kind) {
  std::smatch m;
  if (!std::regex_search(summary, m, std::regex("\n" + kind + ": ([0-9]+) "))) return -1;
  return std::atoll(m[1].str().c_str());
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> v;
  for (std::string w; in >> w;) v.push_back(w);
  return v;
}

size_t Occurrences(const std::string& text, const std::string& word) {
  size_t n = 0;
  for (size_t p = text.find(word); p != std::string::npos; p = text.find(word, p + 1)) ++n;
  return n;
}

// The environment as the driver loads it, for the path reader's corner
// and wall indices.
void LoadEnvironmentFile(const std::string& file) {
  SceneKernelUp();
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

// Reads every record of an ASCII ray-path file through ReadPath; the sets
// give the antenna positions (ntx transmitters, a grid of nx x ny).
// Returns the number of records; each runs from a transmitter to a
// receiver through finite points, whose types are gathered in *types.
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

  // the records follow the receiver section of the header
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

// Every result kind of one invocation; the checks that do not depend on
// the environment.  Returns the summary.
std::string RunAll(const Folder& out, const std::vector<std::string>& args, int ntx, int nx, int ny) {
  std::vector<std::string> a = args;
  a.insert(a.end(), {"--run", "all", "--out", out.path()});
  const Outcome r = RunDriver(a);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(out.Entries(), kFiles) << "the five files and no temporary file";
  for (const std::string& f : kFiles) {
    const std::string text = FileText(out.path() + "/" + f);
    EXPECT_NE(r.out.find(out.path() + "/" + f + "\n"), std::string::npos) << f << " named in\n" << r.out;
    for (const char* bad : {"nan", "NAN", "inf", "INF"}) EXPECT_EQ(text.find(bad), std::string::npos) << f;
    EXPECT_EQ(Words(text).back(), "end") << f;
  }
  const int samples = nx * ny;
  EXPECT_NE(r.out.find("receivers: " + std::to_string(samples) + " (" + std::to_string(nx) + " x " +
                       std::to_string(ny) + " grid"),
            std::string::npos)
      << r.out;
  // field: one record per path (no receiver straight below a transmitter,
  // where the field has no direction); mlos: a bit per sample and transmitter;
  // dop: a record per sample
  const long long paths = Count(r.out, "paths");
  EXPECT_GT(paths, 0) << r.out;
  EXPECT_EQ(Count(r.out, "field"), paths) << r.out;
  const std::string em = FileText(out.path() + "/qz.em");
  EXPECT_EQ((long long)Occurrences(em, "\npath receiver index"), paths);
  const std::string mcv = FileText(out.path() + "/qz.mcv");
  std::vector<std::string> bits = Words(mcv.substr(mcv.find('\n', mcv.find("height", mcv.find("receiver grid")))));
  bits.pop_back();  // end
  EXPECT_EQ(bits.size(), size_t(samples * ntx));
  EXPECT_EQ(std::count(bits.begin(), bits.end(), "1") + std::count(bits.begin(), bits.end(), "0"), samples * ntx);
  EXPECT_EQ(std::count(bits.begin(), bits.end(), "1"), Count(r.out, "mlos"));
  // a DOP record: the value and four transmitter indices
  const std::string dop = FileText(out.path() + "/qz.dop");
  EXPECT_EQ(Count(r.out, "dop"), samples);
  std::vector<std::string> values = Words(dop.substr(dop.find('\n', dop.find("height", dop.find("receiver grid")))));
  values.pop_back();
  EXPECT_EQ(values.size(), size_t(5 * samples));
  const std::string frs = FileText(out.path() + "/qz.frs");
  EXPECT_EQ((long long)Occurrences(frs, "\ntransmitter index"), Count(r.out, "fresnel"));
  return r.out;
}

}  // namespace

// The example town with four transmitters and a small grid: every file is
// written, the ray paths read back through the kernel's reader (as many as
// the summary counts), a DOP is found where four transmitters are in
// sight, and the same run writes the same bytes again.
TEST(KolvRun, ExampleTownEveryKindReadsBackAndRepeats) {
  const std::vector<std::string> args = {"--env",  "examples/town.dat", "--tx",   "27,22,15",  "--tx",
                                         "46,21,20", "--tx",            "65,45,20", "--tx",    "15,55,20",
                                         "--grid", "40,15,75,30,5,1.5"};
  Folder a, b;
  const std::string summary = RunAll(a, args, 4, 8, 4);
  EXPECT_NE(summary.find("environment: " + kSource + "/examples/town.dat (outdoor"), std::string::npos) << summary;
  EXPECT_NE(summary.find("transmitters: 4 (27, 22, "), std::string::npos) << summary;
  EXPECT_NE(summary.find("interactions: los,ground,refl2,vdiff1; 900 MHz"), std::string::npos) << summary;
  EXPECT_EQ(summary.find(" 0 with a DOP"), std::string::npos) << summary;

  const std::string pth = FileText(a.path() + "/qz.pth");
  EXPECT_EQ(pth.substr(0, pth.find('\n', pth.find('\n') + 1)),
            "* Kolvarinthe v3.5.1 token file\nkolvarinthe version 2 path ascii ");
  LoadEnvironmentFile(kSource + "/examples/town.dat");
  std::set<int> types;
  EXPECT_EQ(ReadBackPaths(pth, 4, 8, 4, &types), Count(summary, "paths"));
  EXPECT_TRUE(types.count(RPP_REFLECTION) && types.count(RPP_VDIFFRACTION)) << "reflections and diffractions";
  CityClear();

  RunAll(b, args, 4, 8, 4);
  for (const std::string& f : kFiles)
    EXPECT_TRUE(FileText(a.path() + "/" + f) == FileText(b.path() + "/" + f)) << f << " differs between two runs";
}

// The indoor floor (the file says indoor): every kind runs, the floor and
// ceiling variants are among the paths.
TEST(KolvRun, IndoorFloor) {
  Folder out;
  const std::string summary = RunAll(out,
                                     {"--env", "examples/floor.dat", "--tx", "6,4,2.5", "--grid", "1,1,29,19,4,1.5",
                                      "--interactions", "los,ground,refl1"},
                                     1, 8, 5);
  EXPECT_NE(summary.find("(indoor"), std::string::npos) << summary;
  const std::string pth = FileText(out.path() + "/qz.pth");
  LoadEnvironmentFile(kSource + "/examples/floor.dat");
  std::set<int> types;
  EXPECT_EQ(ReadBackPaths(pth, 1, 8, 5, &types), Count(summary, "paths"));
  EXPECT_EQ(types, (std::set<int>{RPP_RECEIVER, RPP_TRANSMITTER, RPP_REFLECTION, RPP_GROUND, RPP_CEILING}));
  CityClear();
}

// The Munich city (converted to an environment file, one flattop per
// building), the standard transmitter site at 13 m, 947 MHz, receivers
// every 100 m over the 1 km square around it.
TEST(KolvRun, MunichCity) {
  const std::string env = MunichEnvironment();
  if (env.empty()) GTEST_SKIP() << "no " << kMunich;
  Folder data, out;
  const std::string file = data.path() + "/munich.dat";
  std::ofstream(file) << env;
  const std::string summary = RunAll(out,
                                     {"--env", file, "--tx", "1281.36,1381.27,13", "--grid", "781,881,1781,1881,100,1.5",
                                      "--freq", "947"},
                                     1, 11, 11);
  EXPECT_NE(summary.find("(outdoor, 17445 walls"), std::string::npos) << summary;
  LoadEnvironmentFile(file);
  std::set<int> types;
  EXPECT_EQ(ReadBackPaths(FileText(out.path() + "/qz.pth"), 1, 11, 11, &types), Count(summary, "paths"));
  EXPECT_TRUE(types.count(RPP_REFLECTION) && types.count(RPP_VDIFFRACTION)) << "reflections and diffractions";
  CityClear();
}

// The defaults alone make a run of the example town into out/<name>.
TEST(KolvRun, DefaultsRunTheExampleTown) {
  Folder out;
  const Outcome r = RunDriver({"--env", "examples/town.dat", "--out", out.path() + "/town"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("transmitters: 1 (27, 22, "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("receivers: 252 (18 x 14 grid from (-5, -5) every 5 m, 1.5 m above the ground)"),
            std::string::npos)
      << r.out;
  EXPECT_GT(Count(r.out, "paths"), 252) << r.out;
  EXPECT_NE(r.out.find("\nfield: "), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("\nmlos: "), std::string::npos) << r.out;
  for (const char* f : {"qz.pth", "qz.em"}) {
    EXPECT_EQ(access((out.path() + "/town/" + f).c_str(), R_OK), 0) << f;
    unlink((out.path() + "/town/" + f).c_str());
  }
  rmdir((out.path() + "/town").c_str());
}

// A transmitter that the runs skip is named: inside the tower of the town;
// the town's default transmitter on the indoor floor (outside its rooms).
TEST(KolvRun, SkippedTransmitterIsNamed) {
  Folder out;
  Outcome r = RunDriver({"--env", "examples/town.dat", "--tx", "35,5,10", "--tx", "27,22,15", "--grid",
                         "40,15,75,30,5,1.5", "--run", "paths", "--out", out.path()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Occurrences(r.out, "\n  transmitter "), 1u) << r.out;
  EXPECT_NE(r.out.find("\n  transmitter 0 (35, 5, "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(") is inside an object: the path and field runs skip it\n"), std::string::npos) << r.out;
  EXPECT_GT(Count(r.out, "paths"), 0) << r.out;
  r = RunDriver({"--env", "examples/floor.dat", "--run", "paths", "--out", out.path()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\n  transmitter 0 (27, 22, 15) is outside the rooms or not below the highest object: the "
                       "path and field runs skip it\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(Count(r.out, "paths"), 0) << r.out;
}

// Bad input: one line on standard error (the last one; a bad environment
// file is described by the kernel's own messages before it), the exit
// status, and no result file.
TEST(KolvRun, BadInputTable) {
  Folder scratch;
  const std::string bad = scratch.path() + "/bad.dat";
  {
    std::ofstream f(bad);
    f << "kolvarinthe version 2 scene ascii\nnumber 1\nflattop { number 3 point 0 0 point 1 x }\nend\n";
  }
  const std::string file = scratch.path() + "/file";
  std::ofstream(file) << "x";
  const std::string out = scratch.path() + "/out";
  const std::string town = "examples/town.dat";
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string last;  // the last line of standard error
  };
  const Case cases[] = {
      {{}, 2, "kolv-run: no environment file (--env FILE; see --help)"},
      {{"--env"}, 2, "kolv-run: option '--env' needs a value"},
      {{"--env", town, "--colour", "red"}, 2, "kolv-run: unknown option '--colour' (see --help)"},
      {{"--env", scratch.path() + "/missing.dat"},
       1,
       "kolv-run: cannot read environment file '" + scratch.path() + "/missing.dat': No such file or directory"},
      {{"--env", scratch.path()}, 1, "kolv-run: cannot read environment file '" + scratch.path() + "': not a file"},
      {{"--env", bad, "--out", out}, 1, "kolv-run: environment file '" + bad + "' not loaded (see the messages above)"},
      {{"--env", town, "--tx", "27,22"}, 2, "kolv-run: --tx wants X,Y,Z, got '27,22'"},
      {{"--env", town, "--tx", "27,2x,15"}, 2, "kolv-run: --tx: '2x' is not a finite number"},
      {{"--env", town, "--tx", "27,nan,15"}, 2, "kolv-run: --tx: 'nan' is not a finite number"},
      {{"--env", town, "--grid", "0,0,10,10,1e999,1"}, 2, "kolv-run: --grid: '1e999' is not a finite number"},
      {{"--env", town, "--grid", "0,0,10,10,0,1"}, 2, "kolv-run: --grid: STEP must be positive"},
      {{"--env", town, "--grid", "10,0,0,10,1,1"}, 2, "kolv-run: --grid: empty grid (X1 must exceed X0 and Y1 exceed Y0)"},
      {{"--env", town, "--grid", "0,0,10,3,5,1"}, 2, "kolv-run: --grid: empty grid (STEP must not exceed X1-X0 or Y1-Y0)"},
      {{"--env", town, "--grid", "0,0,1e6,1e6,0.1,1"}, 2, "kolv-run: --grid: more than 10000000 receivers"},
      {{"--env", town, "--interactions", "los,mirror"},
       2,
       "kolv-run: unknown interaction 'mirror' (los, ground, reflN, reflground, vdiffN, vdiffground, adjvdiff, "
       "adjvdiffground, roof, roofground, acrossroof, acrossroofground, scatter, diffrefl; N 1 to 10)"},
      {{"--env", town, "--interactions", "refl11"},
       2,
       "kolv-run: unknown interaction 'refl11' (los, ground, reflN, reflground, vdiffN, vdiffground, adjvdiff, "
       "adjvdiffground, roof, roofground, acrossroof, acrossroofground, scatter, diffrefl; N 1 to 10)"},
      {{"--env", town, "--run", "paths,power"}, 2, "kolv-run: unknown run kind 'power' (paths, field, mlos, dop, fresnel, all)"},
      {{"--env", town, "--freq", "0"}, 2, "kolv-run: --freq: the frequency must be positive, got '0'"},
      {{"--env", town, "--out", file + "/sub"}, 1, "kolv-run: cannot make output folder '" + file + "/sub': Not a directory"},
      {{"--env", town, "--out", file}, 1, "kolv-run: cannot make output folder '" + file + "': Not a directory"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    const Outcome r = RunDriver(c.args);
    EXPECT_EQ(r.status, c.status) << line << "\n" << r.err;
    ASSERT_FALSE(r.err.empty()) << line;
    EXPECT_EQ(r.err.back(), '\n') << line;
    const std::string err = r.err.substr(0, r.err.size() - 1);
    EXPECT_EQ(err.substr(err.rfind('\n') + 1), c.last) << line;
    EXPECT_EQ(r.out.find("paths:"), std::string::npos) << line;
  }
  // the kernel names what is wrong in the environment file
  const Outcome r = RunDriver({"--env", bad, "--out", out});
  EXPECT_NE(r.err.find("Line 3"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(bad), std::string::npos) << r.err;
  // a building far beyond any map (its squared distances overflowed the
  // sweep, which ended the run with status 255) is refused on reading
  const std::string far = scratch.path() + "/far.dat";
  std::ofstream(far) << "kolvarinthe version 2 scene ascii\n2\n"
                        "flattop { 4 0 0 20 0 20 20 0 20 height 10 material 0 }\n"
                        "flattop { 4 1e154 0 1.00000001e154 0 1.00000001e154 1e150 1e154 1e150 height 10 material 0 }\n"
                        "end\n";
  const Outcome f = RunDriver({"--env", far, "--out", out, "--interactions", "los,refl1,vdiff1"});
  EXPECT_EQ(f.status, 1);
  EXPECT_EQ(f.err, "Line 4: Number beyond +-1e8 m found.\nkolv-run: environment file '" + far +
                       "' not loaded (see the messages above)\n");
  unlink(far.c_str());
  rmdir(out.c_str());
  unlink(bad.c_str());
}

// Starts the driver from the source folder with its output to /dev/null;
// `prepare` runs in the child before the driver starts.
pid_t StartDriver(const std::vector<std::string>& args, void (*prepare)(), const std::string& err) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int o = open("/dev/null", O_WRONLY);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(o, 1);
    dup2(e, 2);
    if (chdir(kSource.c_str()) != 0) _exit(127);
    if (prepare) prepare();
    std::vector<char*> argv{const_cast<char*>(KOLV_RUN_PROGRAM)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(KOLV_RUN_PROGRAM, argv.data());
    _exit(127);
  }
  return pid;
}

// A run of the town long enough to be stopped while it writes its paths.
std::vector<std::string> LongTownRun(const std::string& out) {
  return {"--env", "examples/town.dat", "--out", out, "--grid", "-5,-5,80,60,0.2,1.5", "--interactions",
          "los,ground,refl2,vdiff2", "--run", "paths"};
}

// SIGTERM or SIGINT in the middle of a run: the process dies of the signal
// (a shell reports 128 + signal), the temporary result file is gone and
// the result of an earlier run stays as it was.
TEST(KolvRun, StopSignalLeavesNoTemporaryFile) {
  for (int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(strsignal(sig));
    Folder out;
    std::ofstream(out.path() + "/qz.pth") << "earlier run\n";
    const std::string err = out.path() + ".err";
    const pid_t pid = StartDriver(LongTownRun(out.path()), nullptr, err);
    // wait until the paths file is being written
    bool writing = false;
    for (int i = 0; i < 6000 && !writing; ++i) {
      for (const std::string& f : out.Entries()) writing = writing || f.rfind("qz.pth.", 0) == 0;
      if (!writing) usleep(5000);
    }
    EXPECT_TRUE(writing) << "the run never wrote its file";
    kill(pid, sig);
    int ws = 0;
    waitpid(pid, &ws, 0);
    EXPECT_TRUE(WIFSIGNALED(ws) && WTERMSIG(ws) == sig) << "status " << ws;
    EXPECT_EQ(out.Entries(), std::vector<std::string>{"qz.pth"});
    EXPECT_EQ(FileText(out.path() + "/qz.pth"), "earlier run\n");
    unlink(err.c_str());
  }
}

// A full disk (a file-size limit here: writes then fail with EFBIG, as
// they fail with ENOSPC on a full disk) ends the run at the first failed
// write with one message naming the file and the reason; nothing is
// published.
TEST(KolvRun, FullDiskEndsTheRunWithOneMessage) {
  Folder out;
  const std::string err = out.path() + ".err";
  const pid_t pid = StartDriver(LongTownRun(out.path()),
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
  EXPECT_EQ(WEXITSTATUS(ws), 255);
  // after the progress lines of the environment, the one message
  const std::string text = FileText(err);
  EXPECT_EQ(text.substr(std::min(text.size(), text.find("cannot write"))),
            "cannot write " + out.path() + "/qz.pth: File too large\n"
            "ZU FATAL reason: program to exit with system failure.\n")
      << text;
  EXPECT_EQ(out.Entries(), std::vector<std::string>{});
  unlink(err.c_str());
}

// --help prints the usage on standard output and succeeds.
TEST(KolvRun, Help) {
  const Outcome r = RunDriver({"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("usage: kolv-run --env FILE [options]\n", 0), 0u) << r.out;
  EXPECT_EQ(r.err, "");
}

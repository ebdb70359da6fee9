// kolv-run: one batch simulation through the kernel alone, without any
// window.  Reads an environment file, places transmitters and a receiver
// grid, switches the interactions on and runs each asked kind once (ray
// paths, field, multi-line-of-sight, DOP, Fresnel clearance), every result
// through the kernel's own writers into an output folder.
//
// The driver fills the kernel's settings the way the application does
// (the antenna block and receiver settings of uidata, then EmitterSet and
// ReceiverSet), so its files carry the same headers as the program's.  A
// run destroys its sets, so they are built afresh for every kind.
//
// Exit status: 0 done, 1 a file could not be read or written, 2 a bad
// command line.  Every refusal is one line on standard error; the kernel's
// own messages about a bad environment file come before it.
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "kernel/base/err.h"
#include "kernel/base/physics.h"
#include "kernel/base/token.h"
#include "kernel/base/v2.h"
#include "kernel/base/v3.h"
#include "kernel/propagation/compute.h"
#include "kernel/propagation/dop.h"
#include "kernel/propagation/propinit.h"
#include "kernel/scene/city.h"
#include "kernel/scene/control.h"
#include "kernel/scene/emitter.h"
#include "kernel/scene/file_read.h"
#include "kernel/scene/file_write.h"
#include "kernel/scene/qz_token.h"
#include "kernel/scene/receiver.h"
#include "kernel/scene/ui.h"

namespace fs = std::filesystem;

namespace {

constexpr int kExitFile = 1;
constexpr int kExitUsage = 2;
constexpr long long kMaxSamples = 10000000;

const char* const kUsage =
    "usage: kolv-run --env FILE [options]\n"
    "Runs one batch simulation of an environment file through the kernel and\n"
    "writes the result files into a folder.\n"
    "\n"
    "  --env FILE             environment file (outdoor or indoor; the file says which)\n"
    "  --out DIR              output folder, made when missing (default out/<name of FILE>)\n"
    "  --tx X,Y,Z             a transmitter, Z above the ground; repeat for more\n"
    "                         (default 27,22,15: the square of examples/town.dat)\n"
    "  --grid X0,Y0,X1,Y1,STEP,HEIGHT\n"
    "                         receiver grid from (X0,Y0) towards (X1,Y1) every STEP m,\n"
    "                         HEIGHT above the ground (default -5,-5,80,60,5,1.5: the town)\n"
    "  --interactions LIST    comma list of los, ground, reflN, reflground, vdiffN,\n"
    "                         vdiffground, adjvdiff, adjvdiffground, roof, roofground,\n"
    "                         acrossroof, acrossroofground, scatter, diffrefl\n"
    "                         (N: at most that many; default los,ground,refl2,vdiff1)\n"
    "  --run LIST             comma list of paths, field, mlos, dop, fresnel, or all;\n"
    "                         may be repeated (default paths,field)\n"
    "  --freq MHZ             frequency of the isotropic antennas (default 900)\n"
    "  --help                 this text\n"
    "\n"
    "Files: qz.pth ray paths, qz.em field, qz.mcv multi-line-of-sight, qz.dop DOP,\n"
    "qz.frs Fresnel clearance.  Transmitters are isotropic, vertical, 1 W.\n"
    "Exit status: 0 done, 1 a file could not be read or written, 2 bad arguments.\n";

// A refusal: one line on standard error, and the exit status.
struct Failure {
  int status;
  std::string message;
};

[[noreturn]] void Fail(int status, const std::string& message) { throw Failure{status, message}; }

// ---- command line

struct Grid {
  double x0, y0, x1, y1, step, height;
};

// One result kind: its word on the command line, its run flags, the file
// kind of its header and the file's name.
struct RunKind {
  const char* word;
  int runflags;
  int header;
  const char* file;
};
constexpr RunKind kRunKinds[] = {
    {"paths", RUNFLAG_PATHS, KIND_PATH, "qz.pth"},
    {"field", RUNFLAG_FIELD, KIND_FIELD, "qz.em"},
    {"mlos", RUNFLAG_MULTILOS, KIND_MCV, "qz.mcv"},
    {"dop", RUNFLAG_DOP | RUNFLAG_DOPRECORDS | RUNFLAG_DOPSTATS, KIND_DOP, "qz.dop"},
    {"fresnel", RUNFLAG_FRESNEL, KIND_FRESNEL, "qz.frs"},
};
constexpr int kKinds = int(sizeof kRunKinds / sizeof kRunKinds[0]);

// Interaction words: the switch each sets and, for the counted ones, the
// limit its number sets.
struct Interaction {
  const char* word;
  int TDTracecontrol::*sw;
  int TDTracecontrol::*limit;  // null: the word takes no number
};
constexpr Interaction kInteractions[] = {
    {"los", &TDTracecontrol::los, nullptr},
    {"ground", &TDTracecontrol::losground, nullptr},
    {"refl", &TDTracecontrol::reflection, &TDTracecontrol::maxreflections},
    {"reflground", &TDTracecontrol::reflectionground, nullptr},
    {"vdiff", &TDTracecontrol::vdiff, &TDTracecontrol::maxvdiffractions},
    {"vdiffground", &TDTracecontrol::vdiffground, nullptr},
    {"adjvdiff", &TDTracecontrol::adjvdiff, nullptr},
    {"adjvdiffground", &TDTracecontrol::adjvdiffground, nullptr},
    {"roof", &TDTracecontrol::roofedge, nullptr},
    {"roofground", &TDTracecontrol::roofedgeground, nullptr},
    {"acrossroof", &TDTracecontrol::acrossroof, nullptr},
    {"acrossroofground", &TDTracecontrol::acrossroofground, nullptr},
    {"scatter", &TDTracecontrol::scatterer, nullptr},
    {"diffrefl", &TDTracecontrol::diffreflection, nullptr},
};
constexpr int kMaxCount = 10;  // largest N of reflN and vdiffN

struct Options {
  std::string env;
  std::string out;
  std::vector<TDVector3> tx;
  Grid grid{-5, -5, 80, 60, 5, 1.5};
  std::string interactions = "los,ground,refl2,vdiff1";
  unsigned runs = 0;  // bit k: kRunKinds[k]
  double mhz = 900.0;
};

std::vector<std::string> Split(const std::string& s) {
  std::vector<std::string> parts;
  size_t p = 0;
  for (;;) {
    const size_t e = s.find(',', p);
    parts.push_back(s.substr(p, e == std::string::npos ? std::string::npos : e - p));
    if (e == std::string::npos) return parts;
    p = e + 1;
  }
}

// n finite numbers separated by commas.
std::vector<double> Numbers(const char* option, const std::string& value, size_t n, const char* form) {
  const std::vector<std::string> parts = Split(value);
  if (parts.size() != n) Fail(kExitUsage, std::string(option) + " wants " + form + ", got '" + value + "'");
  std::vector<double> v;
  for (const std::string& p : parts) {
    errno = 0;
    char* end = nullptr;
    const double d = std::strtod(p.c_str(), &end);
    if (p.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(d))
      Fail(kExitUsage, std::string(option) + ": '" + p + "' is not a finite number");
    v.push_back(d);
  }
  return v;
}

void AddRuns(Options* o, const std::string& value) {
  for (const std::string& w : Split(value)) {
    if (w == "all") {
      o->runs = (1u << kKinds) - 1;
      continue;
    }
    int k = 0;
    while (k < kKinds && w != kRunKinds[k].word) ++k;
    if (k == kKinds) Fail(kExitUsage, "unknown run kind '" + w + "' (paths, field, mlos, dop, fresnel, all)");
    o->runs |= 1u << k;
  }
}

// The search switches of an interaction list, on top of a cleared record.
void SetInteractions(const std::string& list, TDTracecontrol* t) {
  const int search2d = t->search2d;
  TracecontrolClear(t);
  t->search2d = search2d;
  t->maxinteractions = 0;  // no limit but the per-kind ones
  for (const std::string& w : Split(list)) {
    const Interaction* hit = nullptr;
    int count = 1;
    for (const Interaction& i : kInteractions) {
      const size_t n = std::strlen(i.word);
      if (w.compare(0, n, i.word) != 0) continue;
      if (w.size() == n) {
        hit = &i;
        break;
      }
      // reflN, vdiffN: a single digit 1..9 or 10
      const std::string digits = w.substr(n);
      if (i.limit && digits.find_first_not_of("0123456789") == std::string::npos && digits.size() <= 2) {
        count = std::atoi(digits.c_str());
        if (count >= 1 && count <= kMaxCount) {
          hit = &i;
          break;
        }
      }
    }
    if (!hit)
      Fail(kExitUsage, "unknown interaction '" + w +
                           "' (los, ground, reflN, reflground, vdiffN, vdiffground, adjvdiff, adjvdiffground, "
                           "roof, roofground, acrossroof, acrossroofground, scatter, diffrefl; N 1 to 10)");
    t->*hit->sw = 1;
    if (hit->limit) t->*hit->limit = count;
  }
  // A ground variant alone still needs its interaction to be counted.
  if (t->reflectionground && t->maxreflections == 0) t->maxreflections = 1;
  if (t->vdiffground && t->maxvdiffractions == 0) t->maxvdiffractions = 1;
}

Options Parse(int argc, char** argv) {
  Options o;
  bool runs_given = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      std::exit(0);
    }
    const char* options[] = {"--env", "--out", "--tx", "--grid", "--interactions", "--run", "--freq"};
    bool known = false;
    for (const char* name : options) known = known || a == name;
    if (!known) Fail(kExitUsage, "unknown option '" + a + "' (see --help)");
    if (i + 1 >= argc) Fail(kExitUsage, "option '" + a + "' needs a value");
    const std::string v = argv[++i];
    if (a == "--env") {
      o.env = v;
    } else if (a == "--out") {
      o.out = v;
    } else if (a == "--tx") {
      const std::vector<double> p = Numbers("--tx", v, 3, "X,Y,Z");
      o.tx.push_back({p[0], p[1], p[2]});
    } else if (a == "--grid") {
      const std::vector<double> g = Numbers("--grid", v, 6, "X0,Y0,X1,Y1,STEP,HEIGHT");
      o.grid = {g[0], g[1], g[2], g[3], g[4], g[5]};
    } else if (a == "--interactions") {
      TDTracecontrol probe{};
      SetInteractions(v, &probe);  // refuses a bad word now, before any file is touched
      o.interactions = v;
    } else if (a == "--run") {
      runs_given = true;
      AddRuns(&o, v);
    } else {
      const std::vector<double> f = Numbers("--freq", v, 1, "MHZ");
      if (!(f[0] > 0.0)) Fail(kExitUsage, "--freq: the frequency must be positive, got '" + v + "'");
      o.mhz = f[0];
    }
  }
  if (o.env.empty()) Fail(kExitUsage, "no environment file (--env FILE; see --help)");
  if (o.out.empty()) o.out = (fs::path("out") / fs::path(o.env).stem()).string();
  if (o.tx.empty()) o.tx.push_back({27, 22, 15});
  if (!runs_given) AddRuns(&o, "paths,field");
  return o;
}

// Samples along one side of the grid: from the first coordinate towards
// the second every step, the last sample at or before the second.
int Samples(double from, double to, double step) {
  const double n = std::floor((to - from) / step + 1e-9) + 1.0;
  return n > double(kMaxSamples) ? int(kMaxSamples) + 1 : int(n);
}

struct GridSize {
  int nx, ny;
};

GridSize CheckGrid(const Grid& g) {
  if (!(g.step > 0.0)) Fail(kExitUsage, "--grid: STEP must be positive");
  if (g.height < 0.0) Fail(kExitUsage, "--grid: HEIGHT must not be negative");
  if (!(g.x1 > g.x0 && g.y1 > g.y0)) Fail(kExitUsage, "--grid: empty grid (X1 must exceed X0 and Y1 exceed Y0)");
  const int nx = Samples(g.x0, g.x1, g.step), ny = Samples(g.y0, g.y1, g.step);
  if (nx < 2 || ny < 2) Fail(kExitUsage, "--grid: empty grid (STEP must not exceed X1-X0 or Y1-Y0)");
  if ((long long)nx * ny > kMaxSamples) Fail(kExitUsage, "--grid: more than 10000000 receivers");
  return {nx, ny};
}

// ---- the kernel

// The environment file into pcity; the kernel reports what is wrong with
// its contents, this function what keeps it from being read at all.
void LoadEnvironment(const std::string& name) {
  struct stat st;
  if (stat(name.c_str(), &st) != 0)
    Fail(kExitFile, "cannot read environment file '" + name + "': " + std::strerror(errno));
  if (!S_ISREG(st.st_mode)) Fail(kExitFile, "cannot read environment file '" + name + "': not a file");
  FILE* f = std::fopen(name.c_str(), "r");
  if (!f) Fail(kExitFile, "cannot read environment file '" + name + "': " + std::strerror(errno));
  TokenSetIn(0, f, name.c_str());
  TokenError();
  const int ok = ReadTokenFile(ReadCityFile);
  const uint32_t crc = TokenCrc(0);
  const int error = TokenError();
  std::fclose(f);
  TokenSetIn(0, nullptr, nullptr);
  if (!ok || error) Fail(kExitFile, "environment file '" + name + "' not loaded (see the messages above)");
  pcity->crc = crc;
  CityUpdate(0);
}

// The ground height at a plan point: the terrain's, 0 without one.
double Ground(double x, double y) {
  double h = 0.0;
  const TDVector2 p{x, y};
  if (pcity->ground && TGroundLevel(pcity->ground, pcity, &p, &h)) return h;
  return 0.0;
}

// What every run of one invocation shares.
struct Setup {
  std::vector<TDVector3> tx;  // absolute positions
  Grid grid;
  GridSize size;
  std::vector<double> heights;  // absolute z of every sample, sample order
  double mhz;
  TDTracecontrol trace;
};

// The antenna block of uidata: isotropic, vertical, 1 W for a
// transmitter, no power for the receivers.
void AntennaBlock(double mhz, int role) {
  UiInitAntenna();
  uidata.antennarole = role;
  uidata.frequency = mhz * 1e6;
  uidata.wavevalues[0] = kSpeedOfLight / uidata.frequency;
  uidata.wavevalues[1] = 2.0 * kPi / uidata.wavevalues[0];
  uidata.power = role == ANTENNA_TRANSMITTING ? 1.0 : 0.0;
  uidata.wavevalues[2] = std::sqrt(kIsotropicFactor * uidata.power);
}

// `emitter` and `receiver` as the application builds them.
void MakeSets(Setup* s) {
  AntennaBlock(s->mhz, ANTENNA_TRANSMITTING);
  for (size_t i = 0; i < s->tx.size(); ++i) {
    double* p = UiIPointsCreate(1);
    p[0] = s->tx[i].x;
    p[1] = s->tx[i].y;
    p[2] = s->tx[i].z;
    uidata.txheight = s->tx[i].z;
    EmitterSet(i == 0 ? 0 : 1);
  }
  UiIPointsDestroy();
  AntennaBlock(s->mhz, ANTENNA_RECEIVING);
  uidata.rxkind = RECEIVER_GRID;
  uidata.rxxmin = s->grid.x0;
  uidata.rxymin = s->grid.y0;
  uidata.rxxmax = s->grid.x0 + (s->size.nx - 1) * s->grid.step;
  uidata.rxymax = s->grid.y0 + (s->size.ny - 1) * s->grid.step;
  uidata.nx = s->size.nx;
  uidata.ny = s->size.ny;
  uidata.rxheight = s->grid.height;
  uidata.gridheights = s->heights.data();
  ReceiverSet(0);
  uidata.gridheights = nullptr;
}

// The transmitters that the runs will skip: inside an object outdoors;
// indoors not inside exactly one room or not below the highest object.
std::vector<int> SkippedTransmitters(Setup* s) {
  MakeSets(s);
  if (pcity->indoor)
    EmitterInsideIndoor(emitter, pcity);
  else
    EmitterInsideOutside(emitter, pcity);
  std::vector<int> skipped;
  TDAposition pos;
  for (TDAposition* t = EmitterFirst(emitter, &pos); t; t = EmitterNext(emitter, &pos))
    if (t->inside) skipped.push_back(t->index);
  emitter = EmitterDestroy(emitter);
  receiver = ReceiverDestroy(receiver);
  return skipped;
}

// Records written by the run, counted on their way to the kernel's writers.
long long records = 0;
void CountPath(TDList* path) {
  if (path) ++records;
  controlhooks.pathlistqz(path);
}
void CountBit(TDList* path) {
  if (path) ++records;
  controlhooks.pathlistmcv(path);
}
void CountField(TDField* field) {
  ++records;
  controlhooks.field(field);
}

// The largest first-zone radius over all links (at mid-link, where it is
// widest): the Fresnel scene must hold every obstacle within it.
double MaxFresnelRadius(const Setup& s) {
  const double lambda = kSpeedOfLight / (s.mhz * 1e6);
  double longest = 0.0;
  const double xs[2] = {s.grid.x0, s.grid.x0 + (s.size.nx - 1) * s.grid.step};
  const double ys[2] = {s.grid.y0, s.grid.y0 + (s.size.ny - 1) * s.grid.step};
  double zmax = 0.0, zmin = INFINITY;
  for (double z : s.heights) zmax = std::fmax(zmax, z), zmin = std::fmin(zmin, z);
  for (const TDVector3& t : s.tx)
    for (double x : xs)
      for (double y : ys) {
        const double dz = std::fmax(std::fabs(t.z - zmax), std::fabs(t.z - zmin));
        longest = std::fmax(longest, std::sqrt((t.x - x) * (t.x - x) + (t.y - y) * (t.y - y) + dz * dz));
      }
  return std::sqrt(lambda * longest / 4.0);
}

// The records of a Fresnel-clearance file (the run writes them straight
// to the file): the lines that begin with "transmitter index".
long long FresnelRecords(const std::string& file) {
  FILE* f = std::fopen(file.c_str(), "r");
  if (!f) return 0;
  long long n = 0;
  char line[512];
  bool start = true;
  while (std::fgets(line, sizeof line, f)) {
    if (start && std::strncmp(line, "transmitter index ", 18) == 0) ++n;
    start = std::strchr(line, '\n') != nullptr;
  }
  std::fclose(f);
  return n;
}

// One run of kind k into its file; returns the summary line.
std::string Run(Setup* s, int k, const fs::path& folder) {
  const RunKind& kind = kRunKinds[k];
  const std::string file = fs::absolute(folder / kind.file).lexically_normal().string();
  MakeSets(s);
  tracecontrol = s->trace;
  control.runflags = kind.runflags;
  control.pathlistfunc = nullptr;
  control.fieldfunc = nullptr;
  control.powerfunc = nullptr;
  control.drawfunc = nullptr;
  if (kind.runflags & RUNFLAG_PATHS) control.pathlistfunc = CountPath;
  if (kind.runflags & RUNFLAG_MULTILOS) control.pathlistfunc = CountBit;
  if (kind.runflags & RUNFLAG_FIELD) control.fieldfunc = CountField;
  if (kind.runflags & RUNFLAG_FRESNEL) {
    control.fresnelzone = 1;
    control.maxfresnelradius = MaxFresnelRadius(*s);
  }
  if (kind.runflags & RUNFLAG_DOP) {
    control.doptype = 0;    // GDOP
    control.dopmethod = 0;  // the best set of four, 3-D
    control.dopdelta = 0;
    DopClear();
  }
  if (!ResultFileOpen(0, file.c_str())) Fail(kExitFile, "cannot write '" + file + "'");
  WriteHeader(kind.header, HEADER_ASCII, 0);
  records = 0;
  if (kind.runflags & RUNFLAG_FRESNEL)
    ComputeFresnel();
  else
    Compute();
  PutToken(1, TOKEN_NEWLINE);
  PutToken(1, TOKEN_END);
  PutToken(1, TOKEN_NEWLINE);
  if (!ResultFileClose(0)) Fail(kExitFile, "cannot write '" + file + "'");
  char line[256];
  switch (kind.runflags) {
    case RUNFLAG_PATHS: std::snprintf(line, sizeof line, "%lld ray paths found", records); break;
    case RUNFLAG_FIELD:
      std::snprintf(line, sizeof line, "%lld field records (every surface a perfect conductor: no material file is read)",
                    records);
      break;
    case RUNFLAG_MULTILOS:
      std::snprintf(line, sizeof line, "%lld transmitter-receiver pairs in line of sight", records);
      break;
    case RUNFLAG_DOP | RUNFLAG_DOPRECORDS | RUNFLAG_DOPSTATS:
      std::snprintf(line, sizeof line, "%lld receivers, %lld with a DOP%s", dop.computed, dop.computed - dop.nodop,
                    s->tx.size() < 4 ? " (a DOP needs at least 4 transmitters in sight)" : "");
      break;
    default: std::snprintf(line, sizeof line, "%lld clear links", FresnelRecords(file)); break;
  }
  return std::string(kind.word) + ": " + line + "; written to " + file;
}

std::string Coordinates(const TDVector3& p) {
  char b[128];
  std::snprintf(b, sizeof b, "(%g, %g, %g)", p.x, p.y, p.z);
  return b;
}

int Main(int argc, char** argv) {
  Options o = Parse(argc, argv);
  Setup s;
  s.grid = o.grid;
  s.size = CheckGrid(o.grid);
  s.mhz = o.mhz;

  std::error_code ec;
  const fs::path folder(o.out);
  fs::create_directories(folder, ec);
  if (ec) Fail(kExitFile, "cannot make output folder '" + o.out + "': " + ec.message());

  KernelInit(ERR_SINK_STDERR, 4);
  UiInit();
  LoadEnvironment(o.env);

  for (const TDVector3& t : o.tx) s.tx.push_back({t.x, t.y, t.z + Ground(t.x, t.y)});
  s.heights.resize(size_t(s.size.nx) * size_t(s.size.ny));
  for (int row = 0; row < s.size.ny; ++row)
    for (int col = 0; col < s.size.nx; ++col)
      s.heights[size_t(row) * s.size.nx + col] =
          s.grid.height + Ground(s.grid.x0 + col * s.grid.step, s.grid.y0 + row * s.grid.step);
  s.trace = tracecontrol;
  SetInteractions(o.interactions, &s.trace);

  std::printf("environment: %s (%s, %d walls, %d scatterers)\n", fs::absolute(o.env).lexically_normal().c_str(),
              pcity->indoor ? "indoor" : "outdoor", pcity->nsegments, pcity->nscatterers);
  std::printf("transmitters: %zu", s.tx.size());
  for (const TDVector3& t : s.tx) std::printf(" %s", Coordinates(t).c_str());
  for (int k : SkippedTransmitters(&s))
    std::printf("\n  transmitter %d %s is %s: the path and field runs skip it", k, Coordinates(s.tx[size_t(k)]).c_str(),
                pcity->indoor ? "outside the rooms or not below the highest object" : "inside an object");
  std::printf("\nreceivers: %d (%d x %d grid from (%g, %g) every %g m, %g m above the ground)\n",
              s.size.nx * s.size.ny, s.size.nx, s.size.ny, s.grid.x0, s.grid.y0, s.grid.step, s.grid.height);
  std::printf("interactions: %s; %g MHz\n", o.interactions.c_str(), s.mhz);
  std::fflush(stdout);
  for (int k = 0; k < kKinds; ++k) {
    if (!(o.runs & (1u << k))) continue;
    const std::string line = Run(&s, k, folder);
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Main(argc, argv);
  } catch (const Failure& f) {
    std::fflush(stdout);
    std::fprintf(stderr, "kolv-run: %s\n", f.message.c_str());
    return f.status;
  }
}

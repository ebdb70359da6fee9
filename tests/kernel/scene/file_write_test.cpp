// Result-file headers and records as written, in both forms, and result
// files written through a temporary name.
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <dirent.h>
#include <random>
#include <string>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "kernel/base/item.h"
#include "kernel/base/list.h"
#include "kernel/scene/city.h"
#include "kernel/scene/control.h"
#include "kernel/scene/emitter.h"
#include "kernel/scene/igloo.h"
#include "kernel/scene/file_read.h"
#include "kernel/scene/file_write.h"
#include "kernel/scene/qz_token.h"
#include "kernel/scene/qzinit.h"
#include "kernel/scene/receiver.h"
#include "kernel/scene/rpp.h"
#include "kernel/scene/ui.h"
#include "tests/kernel/base/token_testing.h"
#include "tests/kernel/scene/path_testing.h"
#include "testsupport/restore.h"
#include "testsupport/temp_dir.h"

namespace {

const char kHead[] = "* Kolvarinthe v3.5.1 token file\nkolvarinthe version 2 ";

// Little-endian bytes built independently of the token library.
struct Bytes {
  std::string s;
  Bytes& Raw(const void* p, size_t n) {
    const unsigned char* b = static_cast<const unsigned char*>(p);
    // the machine is little-endian: checked once below
    s.append(reinterpret_cast<const char*>(b), n);
    return *this;
  }
  Bytes& I32(int32_t v) { return Raw(&v, 4); }
  Bytes& U32(uint32_t v) { return Raw(&v, 4); }
  Bytes& F64(double v) { return Raw(&v, 8); }
  Bytes& F32(float v) { return Raw(&v, 4); }
  Bytes& B(int v) {
    s.push_back(static_cast<char>(v));
    return *this;
  }
  Bytes& Text(const std::string& t) {
    s += t;
    return *this;
  }
};

bool LittleEndian() {
  const uint32_t one = 1;
  unsigned char b;
  std::memcpy(&b, &one, 1);
  return b == 1;
}

std::vector<std::string> DirEntries(const char* dir) {
  std::vector<std::string> names;
  DIR* d = opendir(dir);
  while (dirent* e = d ? readdir(d) : nullptr)
    if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..")) names.push_back(e->d_name);
  if (d) closedir(d);
  return names;
}

std::string FileText(const std::string& name) {
  FILE* f = fopen(name.c_str(), "rb");
  if (!f) return "<missing>";
  std::string s;
  char buf[256];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
  fclose(f);
  return s;
}

class FileWrite : public TokenLib {
 public:
  void SetUp() override {
    TokenLib::SetUp();
    ASSERT_TRUE(LittleEndian());
    FileWriteInit();
    saved_city = pcity;
    uidata.pathcount = 0;
  }
  void TearDown() override {
    EmitterDestroyAtExit();
    ReceiverDestroyAtExit();
    pcity = saved_city;
    controlhooks.drawraypath = nullptr;
    UiOPointsDestroy();
    TokenLib::TearDown();
  }

  // Transmitters at the given positions (a location list).
  static void Transmitters(std::initializer_list<TDVector3> xyz) {
    emitter = EmitterCreate();
    EmitterLoclist(emitter, Positions(xyz));
  }
  static void ReceiverList(std::initializer_list<TDVector3> xyz) {
    receiver = ReceiverCreate();
    ReceiverLoclist(receiver, Positions(xyz));
  }
  // A grid of nx x ny samples over (0, 0)-(20, 10) at 1.5 m.
  static TDGrid* ReceiverGrid(int nx, int ny) {
    receiver = ReceiverCreate();
    TDGrid* g = GridCreate();
    g->xmin = 0.0;
    g->xmax = 20.0;
    g->ymin = 0.0;
    g->ymax = 10.0;
    g->nx = nx;
    g->ny = ny;
    g->height = 1.5;
    EXPECT_EQ(GridCheck(g), 1);
    ::ReceiverGrid(receiver, g);
    return g;
  }
  // Everything written by `write` to a fresh output in the given form.
  template <typename F>
  std::string Written(F write, int form = HEADER_ASCII) {
    FILE* f = Out();
    if (form == HEADER_BINARY) SetBinaryFileFormatOut(0);
    write();
    return Contents(f);
  }

  SquareCity square;
  TDCity* saved_city = nullptr;
  Restore<TDControl> control_guard_{control};
  Restore<int> attenuation_guard_{tracecontrol.attenuation};
};

// Positions written by the headers below, as text.
const char kThreePositions[] =
    "point 1.000000e+00 2.000000e+00 height 3.000000e+00 point 4.000000e+00 5.000000e+00 "
    "height 6.000000e+00 point 7.000000e+00 8.000000e+00 height 9.000000e+00 \n";

}  // namespace

// The path header: transmission mode, then both sections without antennas;
// the list form with three positions (count and line break) and with one
// (simple, index 0).
TEST_F(FileWrite, PathHeaderWithListsOfThreeAndOne) {
  Transmitters({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  ReceiverList({{10, 20, 1.5}});
  const std::string text = Written([] { WriteHeader(KIND_PATH, HEADER_ASCII, 0); });
  EXPECT_EQ(text, std::string(kHead) +
                      "path ascii \n"
                      "transmode combined transmitter \n"
                      "list number 3 \n" +
                      kThreePositions +
                      "\n"
                      "end \n"
                      "receiver \n"
                      "simple index 0 point 1.000000e+01 2.000000e+01 height 1.500000e+00 \n"
                      "end \n");
}

// An empty list writes its line break and nothing more; a trajectory its
// spacing and polyline points; a grid with per-sample heights its mark in
// a path header (ASCII only).
TEST_F(FileWrite, ListOfNoneTrajectoryAndGridSections) {
  emitter = EmitterCreate();
  emitter->kind = EMITTER_LOCLIST;
  emitter->loclist = LoclistCreate();
  EXPECT_EQ(Written([] { WriteEmitter(emitter, 0); }), "transmitter \nend \n");

  receiver = ReceiverCreate();
  TDTrajectory* t = TrajectoryCreate();
  t->spacing = 2.5;
  TDTraPoint p{};
  p.x = 0;
  p.y = 0;
  TrajectoryAppend(t, &p);
  p.x = 10;
  p.y = 5;
  TrajectoryAppend(t, &p);
  t->height = 1.5;
  ReceiverTrajectory(receiver, t);
  EXPECT_EQ(Written([] { WriteReceiver(receiver, 0); }),
            "receiver trajectory delta 2.500000e+00 number 2 0.000000e+00 0.000000e+00 height 1.500000e+00 "
            "1.000000e+01 5.000000e+00 height 1.500000e+00 \nend \n");

  ReceiverDestroyAtExit();
  TDGrid* g = ReceiverGrid(3, 2);
  double heights[6] = {1, 2, 3, 4, 5, 6};
  g->gridheights = heights;
  EXPECT_EQ(Written([] { WriteReceiver(receiver, 0); }),
            "receiver grid size 3 2 \n"
            "xmin 0.000000e+00 xmax 2.000000e+01 ymin 0.000000e+00 ymax 1.000000e+01 \n"
            "height 1.500000e+00 relative \n"
            "end \n");
  g->gridheights = nullptr;
}

// Satellite and sky-dome sections: keyword (code byte in binary) and values.
TEST_F(FileWrite, SatelliteAndSkyDomeSections) {
  emitter = EmitterCreate();
  emitter->kind = EMITTER_SATELLITE;
  emitter->theta = 30.0;
  emitter->phi = 45.0;
  emitter->distance = 2e7;
  EXPECT_EQ(Written([] { WriteEmitter(emitter, 0); }),
            "transmitter satellite theta 3.000000e+01 phi 4.500000e+01 distance 2.000000e+07 end \n");

  TDIgloo* igloo = IglooCreate();
  igloo->radius = 100.0;
  igloo->elevmindeg = 10.0;
  igloo->elevmaxdeg = 20.0;
  igloo->nelevation = 1;
  igloo->nazimuth = 2;
  EmitterClear(emitter);
  EmitterIgloo(emitter, igloo);
  ASSERT_EQ(igloo->ndirections, 2);
  const TDDirection* d = igloo->dirarray;
  char want[512];
  snprintf(want, sizeof want,
           "transmitter igloo radius 1.000000e+02 number 2 theta %.6e phi %.6e theta %.6e phi %.6e end \n",
           d[0].elevation, d[0].azimuth, d[1].elevation, d[1].azimuth);
  EXPECT_EQ(Written([] { WriteEmitter(emitter, 0); }), want);
}

// Multi-line-of-sight header of a 3 x 2 grid in both forms: the stamp, the
// transmitters' positions, the grid without antenna; a stamp with the top
// bit set reads back as the unsigned CRC.
TEST_F(FileWrite, McvHeaderInBothForms) {
  square.city.crc = 0xFFFFFFFFu;
  pcity = &square.city;
  Transmitters({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  TDGrid* g = ReceiverGrid(3, 2);
  const std::string ascii = Written([] { WriteHeader(KIND_MCV, HEADER_ASCII, 0); });
  EXPECT_EQ(ascii, std::string(kHead) +
                       "mcv ascii \n"
                       "environment -1 transmitter number 3 point 1.000000e+00 2.000000e+00 height 3.000000e+00 "
                       "point 4.000000e+00 5.000000e+00 height 6.000000e+00 \n"
                       "point 7.000000e+00 8.000000e+00 height 9.000000e+00 \n"
                       "receiver grid size 3 2 \n"
                       "xmin 0.000000e+00 xmax 2.000000e+01 ymin 0.000000e+00 ymax 1.000000e+01 \n"
                       "height 1.500000e+00 \n");

  Bytes want;
  want.Text(std::string(kHead) + "mcv bin \n").U32(0xFFFFFFFFu).I32(3);
  for (double v : {1, 2, 3, 4, 5, 6, 7, 8, 9}) want.F64(v);
  want.B(4).I32(3).I32(2).F64(0).F64(20).F64(0).F64(10).F64(1.5);
  const std::string binary = Written([] { WriteHeader(KIND_MCV, HEADER_BINARY, 0); });
  EXPECT_EQ(binary, want.s);

  // the stamp as the readers take it: unsigned, in both forms
  In(binary);
  ASSERT_EQ(ReadHeader(KIND_MCV), HEADER_BINARY);
  SetBinaryFileFormatIn(0);
  EXPECT_EQ(GetUInt32(), 4294967295u);
  In(ascii);
  ASSERT_EQ(ReadHeader(KIND_MCV), HEADER_ASCII);
  EXPECT_EQ(SkipOptionalToken(TK_ENVIRONMENT), 1);
  EXPECT_EQ(GetUInt32(), 4294967295u);
  EXPECT_EQ(TokenError(), 0);
  (void)g;
}

// The DOP type and method, every cell of the table, in both forms.
TEST_F(FileWrite, DopTypeAndMethodTable) {
  Transmitters({{1, 2, 3}});
  ReceiverGrid(3, 2);
  const char* types[3] = {"gdop", "pdop", "tdop"};
  const char* methods[4] = {"minimum 3", "all 3", "minimum 2", "all 2"};
  const int method_codes[4] = {4, 1, 3, 2};
  for (int type = 0; type < 3; ++type)
    for (int method = 0; method < 4; ++method) {
      control.doptype = type;
      control.dopmethod = method;
      const std::string ascii = Written([] { WriteHeader(KIND_DOP, HEADER_ASCII, 0); });
      const std::string line = std::string("environment 0 ") + types[type] + " " + methods[method] + " \n";
      EXPECT_EQ(ascii.substr(0, std::strlen(kHead) + 11 + line.size()),
                std::string(kHead) + "dop ascii \n" + line)
          << type << " " << method;
      const std::string binary = Written([] { WriteHeader(KIND_DOP, HEADER_BINARY, 0); });
      const std::string head = std::string(kHead) + "dop bin \n";
      Bytes want;
      want.Text(head).I32(0).B(type + 1).B(method_codes[method]).I32(1).F64(1).F64(2).F64(3);
      EXPECT_EQ(binary.substr(0, want.s.size()), want.s) << type << " " << method;
    }
}

// The whole DOP header of a grid with per-sample heights: pdop all 2, and
// no height mark in either form (its readers stop at one, and a binary
// file has no form for it).
TEST_F(FileWrite, DopHeaderWritesNoHeightMark) {
  Transmitters({{1, 2, 3}, {4, 5, 6}});
  TDGrid* g = ReceiverGrid(3, 2);
  double heights[6] = {1, 2, 3, 4, 5, 6};
  g->gridheights = heights;
  control.doptype = 1;
  control.dopmethod = 3;
  EXPECT_EQ(Written([] { WriteHeader(KIND_DOP, HEADER_ASCII, 0); }),
            std::string(kHead) +
                "dop ascii \n"
                "environment 0 pdop all 2 \n"
                "transmitter number 2 point 1.000000e+00 2.000000e+00 height 3.000000e+00 point 4.000000e+00 "
                "5.000000e+00 height 6.000000e+00 \n"
                "receiver grid size 3 2 \n"
                "xmin 0.000000e+00 xmax 2.000000e+01 ymin 0.000000e+00 ymax 1.000000e+01 \n"
                "height 1.500000e+00 \n");
  Bytes want;
  want.Text(std::string(kHead) + "dop bin \n").I32(0).B(2).B(2).I32(2);
  for (double v : {1, 2, 3, 4, 5, 6}) want.F64(v);
  want.B(4).I32(3).I32(2).F64(0).F64(20).F64(0).F64(10).F64(1.5);
  EXPECT_EQ(Written([] { WriteHeader(KIND_DOP, HEADER_BINARY, 0); }), want.s);
  EXPECT_EQ(Written([] { WriteHeader(KIND_MCV, HEADER_BINARY, 0); }).find("relative"), std::string::npos);
  g->gridheights = nullptr;
}

TEST_F(FileWrite, HeaderFaultsAreFatal) {
  Transmitters({{1, 2, 3}});
  ReceiverGrid(3, 2);
  Out();
  control.doptype = 3;
  EXPECT_EXIT(WriteHeaderDopFile(), testing::ExitedWithCode(255), "in WriteHeaderDopFile\\(\\): type\\?");
  control.doptype = 0;
  control.dopmethod = 4;
  EXPECT_EXIT(WriteHeaderDopFile(), testing::ExitedWithCode(255), "in WriteHeaderDopFile\\(\\): method\\?");
  emitter->kind = 7;
  EXPECT_EXIT(WriteEmitter(emitter, 0), testing::ExitedWithCode(255), "in WriteEmitter\\(\\): emitter type\\?");
  emitter->kind = EMITTER_LOCLIST;
  TDLoclist* list = emitter->loclist;
  emitter->loclist = nullptr;
  EXPECT_EXIT(WriteHeaderMcvFile(), testing::ExitedWithCode(255), "in WriteHeaderMcvFile\\(\\): emitter type\\?");
  emitter->loclist = list;
  receiver->kind = 9;
  EXPECT_EXIT(WriteReceiver(receiver, 0), testing::ExitedWithCode(255), "in WriteReceiver\\(\\): type\\?");
  receiver->kind = RECEIVER_LOCLIST;
  EXPECT_EXIT(WriteHeaderMcvFile(), testing::ExitedWithCode(255), "in WriteHeaderMcvFile\\(\\): receiver type\\?");
  receiver->kind = RECEIVER_GRID;
  ReceiverDestroyAtExit();
  EXPECT_EXIT(WriteHeaderPathFile(), testing::ExitedWithCode(255), "in WriteHeaderPathFile\\(\\): no receivers\\?");
}

namespace {

// A transmitter-first path over every interaction kind, each written where
// the ray passes: the diffraction below its corner's top, the reflection at
// its height on the ray (not the mirror image's).
struct PathPoint {
  int type, index, material;
  double x, y, z;     // reference position
  double px, py, pz;  // where the ray passes
};
const PathPoint kPath[] = {
    {RPP_TRANSMITTER, 1, 0, 5, -5, 25, 5, -5, 25},
    {RPP_VDIFFRACTION, 1, 1, 20, 10, 15, 20, 10, 9.25},
    {RPP_ADJVDIFFRACTION, 2, 6, 20, 20, 15, 20, 20, 8.5},
    {RPP_REFLECTION, 3, 2, 10, 16, 30, 10, 16, 4.0},
    {RPP_ROOFEDGE, 2, 0, 15, 20, 15, 15, 20, 15},
    {RPP_ACROSSROOF, 0, 7, 15, 10, 15, 15, 10, 15},
    {RPP_GROUND, -1, 3, 0, 0, 0, 2, 24, 0},
    {RPP_CEILING, -1, 4, 1, 2, 3, 1, 2, 3},
    {RPP_SCATTERER, 5, 5, 30, 5, 8, 30, 5, 8},
    {RPP_RECEIVER, 2, 0, 0, 30, 1.5, 0, 30, 1.5},
};

TDList* BuildPath(SquareCity* city, bool receiver_first) {
  TDList* path = ListCreate();
  for (const PathPoint& w : kPath) {
    TDRayPathPoint* p = RayPathPointCreate();
    p->type = w.type;
    p->index = w.index;
    p->material = w.material;
    p->x = w.x;
    p->y = w.y;
    p->z = w.z;
    p->pathpos = {w.px, w.py, w.pz};
    if (w.type == RPP_VDIFFRACTION || w.type == RPP_ADJVDIFFRACTION) p->corner = &city->corner[w.index];
    if (receiver_first) ListPush(path, ItemCreate(p));
    else ListAppend(path, ItemCreate(p));
  }
  static_cast<TDRayPathPoint*>(path->first->data)->transdis = 2.75;
  return path;
}

const TDVector3 kTx[2] = {{0, 0, 30}, {5, -5, 25}};
const TDVector3 kRx[3] = {{40, 0, 1.5}, {40, 30, 2}, {0, 30, 1.5}};

}  // namespace

// The line-of-sight record, token for token.
TEST_F(FileWrite, LineOfSightRecord) {
  TDList* path = ListCreate();
  TDRayPathPoint* tx = RayPathPointCreate();
  tx->type = RPP_TRANSMITTER;
  tx->index = 0;
  tx->transdis = 5.0;  // not written while attenuation is off
  TDRayPathPoint* rx = RayPathPointCreate();
  rx->type = RPP_RECEIVER;
  rx->index = 3;
  ListAppend(path, ItemCreate(tx));
  ListAppend(path, ItemCreate(rx));
  tracecontrol.attenuation = 0;
  EXPECT_EQ(Written([&] { WritePathListQZ(path); }),
            "path receiver index 3 transmitter index 0 {\n  size 0 transdis 0.000000e+00 1 }\n");
  EXPECT_EQ(uidata.pathcount, 1);
  tracecontrol.attenuation = 0x10000;
  EXPECT_EQ(Written([&] { WritePathListQZ(path); }),
            "path receiver index 3 transmitter index 0 {\n  size 0 transdis 5.000000e+00 1 }\n");
  RayPathListDestroy(path);
}

// A record of every point kind, written in both forms and read back by the
// path reader: every point where the ray passed, value for value, from
// either end of the list.
TEST_F(FileWrite, RecordsReadBackAsThePath) {
  Transmitters({kTx[0], kTx[1]});
  ReceiverList({kRx[0], kRx[1], kRx[2]});
  pcity = &square.city;
  tracecontrol.attenuation = 1;
  for (bool receiver_first : {false, true})
    for (int form : {HEADER_ASCII, HEADER_BINARY}) {
      const std::string context = std::string(receiver_first ? "receiver first, " : "transmitter first, ") +
                                  (form == HEADER_BINARY ? "binary" : "ascii");
      TDList* path = BuildPath(&square, receiver_first);
      const std::string bytes = Written([&] { WritePathListQZ(path); }, form);
      path = RayPathListDestroy(path);

      In(bytes, "p.dat");
      if (form == HEADER_BINARY) SetBinaryFileFormatIn(0);
      TDList* read = ListCreate();
      testing::internal::CaptureStderr();
      ASSERT_EQ(ReadPath(read, &square.city, form == HEADER_BINARY), 1) << context;
      EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << context;
      ASSERT_EQ(read->count, int(std::size(kPath))) << context;
      // the reader rebuilds transmitter first; the interaction points come
      // in the order the list held them
      std::vector<const PathPoint*> want;
      want.push_back(&kPath[0]);
      const int n = int(std::size(kPath));
      for (int i = 1; i < n - 1; ++i) want.push_back(&kPath[receiver_first ? n - 1 - i : i]);
      want.push_back(&kPath[n - 1]);
      int i = 0;
      for (const TDItem* it = read->first; it; it = it->succ, ++i) {
        const TDRayPathPoint* p = static_cast<const TDRayPathPoint*>(it->data);
        const PathPoint& w = *want[i];
        const std::string at = context + ", point " + std::to_string(i);
        // one keyword stands for each pair of kinds
        int type = w.type == RPP_ADJVDIFFRACTION ? RPP_VDIFFRACTION : w.type == RPP_ACROSSROOF ? RPP_ROOFEDGE : w.type;
        EXPECT_EQ(p->type, type) << at;
        EXPECT_EQ(p->material, w.material) << at;
        if (w.type != RPP_GROUND && w.type != RPP_CEILING && w.type != RPP_SCATTERER) {
          EXPECT_EQ(p->index, w.index) << at;
        }
        EXPECT_EQ(p->pathpos.x, w.px) << at;
        EXPECT_EQ(p->pathpos.y, w.py) << at;
        EXPECT_EQ(p->pathpos.z, w.pz) << at;
      }
      EXPECT_EQ(static_cast<const TDRayPathPoint*>(read->first->data)->transdis, 2.75) << context;
      RayPathListDestroy(read);
    }
}

// A null path (ray-path and multi-line-of-sight bits asked together, the
// ray-path writer in the slot) is no record; a path without a receiver end
// is an internal error.
TEST_F(FileWrite, NullPathIsIgnored) {
  uidata.runflags = RUNFLAG_PATHS | RUNFLAG_MULTILOS;
  ControlSet();
  ASSERT_EQ(control.pathlistfunc, WritePathListQZ);
  EXPECT_EQ(Written([] { control.pathlistfunc(nullptr); }), "");
  EXPECT_EQ(uidata.pathcount, 0);
  uidata.runflags = RUNFLAG_MULTILOS;
  ControlSet();
  EXPECT_EQ(control.pathlistfunc, WritePathListMcv);
  uidata.runflags = RUNFLAG_FIELD;
  ControlSet();
  EXPECT_EQ(control.fieldfunc, WriteFieldQZ);
  uidata.runflags = 0;

  TDList* path = ListCreate();
  TDRayPathPoint* a = RayPathPointCreate();
  a->type = RPP_TRANSMITTER;
  TDRayPathPoint* b = RayPathPointCreate();
  b->type = RPP_VDIFFRACTION;
  ListAppend(path, ItemCreate(a));
  ListAppend(path, ItemCreate(b));
  Out();
  EXPECT_EXIT(WritePathListQZ(path), testing::ExitedWithCode(255), "in WritePathListQZ\\(\\): no receiver\\?");
  b->type = 3;
  EXPECT_EXIT(WriteRayPathPoint(b), testing::ExitedWithCode(255), "in WriteRayPathPoint\\(\\): not implemented\\?");
  RayPathListDestroy(path);
}

// Field-record counters and the multi-line-of-sight bits: 1, 0, 1 and the
// close make one word of 5; the count of paths runs past 32 bits.
TEST_F(FileWrite, McvBitsAndCounters) {
  TDList* path = ListCreate();
  EXPECT_EQ(Written([&] {
              WritePathListMcv(path);
              WritePathListMcv(nullptr);
              WritePathListMcv(path);
            }),
            "1 0 1 ");
  EXPECT_EQ(uidata.pathcount, 2);

  const TempDir folder("mcv");
  const std::string file = folder / "bits.mcv";
  ASSERT_NE(ResultFileOpen(1, file.c_str()), nullptr);
  SetBinaryFileFormatOut(1);
  WritePathListMcv(path);
  WritePathListMcv(nullptr);
  WritePathListMcv(path);
  ASSERT_EQ(ResultFileClose(1), 1);
  EXPECT_EQ(FileText(file), Bytes().U32(5).s);

  uidata.pathcount = INT_MAX;
  Written([&] { WritePathListQZ(nullptr); WritePathListMcv(path); });
  EXPECT_EQ(uidata.pathcount, 2147483648LL);
  uidata.progresstotal = 255LL * 2902 * 2902;
  EXPECT_EQ(uidata.progresstotal, 2147509020LL);
  ListDestroy(path);
}

// DOP records: the value as a float and four indices; ints in ASCII, bytes
// in a binary file of fewer than 256 transmitters, ints from 256; every
// value that is no DOP as -2 with indices 0.
TEST_F(FileWrite, DopRecords) {
  std::vector<TDVector3> xyz(20, TDVector3{0, 0, 0});
  emitter = EmitterCreate();
  TDLoclist* l = LoclistCreate();
  for (int i = 0; i < 20; ++i) ListAppend(l->list, ItemCreate(ApositionCreate()));
  EmitterLoclist(emitter, l);
  EXPECT_EQ(Written([] { WriteDop(1.5, 10, 11, 12, 13); }), "1.500000e+00 10 11 12 13 \n");
  EXPECT_EQ(Written([] { WriteDop(1.5, 10, 11, 12, 13); }, HEADER_BINARY),
            Bytes().F32(1.5f).B(0x0A).B(0x0B).B(0x0C).B(0x0D).s);
  const double none[] = {DBL_MAX, NAN, INFINITY, -INFINITY, -1.0, 0.0, 1e39};
  for (double v : none) {
    EXPECT_EQ(Written([&] { WriteDop(v, 1, 2, 3, 4); }), "-2.000000e+00 0 0 0 0 \n") << v;
    EXPECT_EQ(Written([&] { WriteDop(v, 1, 2, 3, 4); }, HEADER_BINARY), Bytes().F32(-2.0f).B(0).B(0).B(0).B(0).s) << v;
  }
  for (int i = 20; i < 256; ++i) ListAppend(l->list, ItemCreate(ApositionCreate()));
  LoclistSetDistances(l);
  EXPECT_EQ(Written([] { WriteDop(2.0, 255, 1, 2, 3); }, HEADER_BINARY),
            Bytes().F32(2.0f).I32(255).I32(1).I32(2).I32(3).s);
  EXPECT_EQ(Written([] { WriteDop(2.0, 255, 1, 2, 3); }), "2.000000e+00 255 1 2 3 \n");
}

// Fresnel record: transmitter first; field records come with the engine.
TEST_F(FileWrite, FresnelRecord) {
  EXPECT_EQ(Written([] { WriteFresnel(1, 7, 0.25); }),
            "transmitter index 1 receiver index 7 fresnel 2.500000e-01 \n");
  EXPECT_EQ(Written([] { WriteFresnel(1, 7, 0.25); }, HEADER_BINARY), Bytes().I32(1).I32(7).F64(0.25).s);
}

// The record of a pair without a path, and the graph dumps.
TEST_F(FileWrite, UnusedWriters) {
  EXPECT_EQ(Written([] { WritePathNoLOS(4, -1); }), "path receiver index 4 {\n  size 0 transdis 0.000000e+00 0 }\n");
  TDList* path = BuildPath(&square, true);
  EXPECT_EQ(Written([&] { WritePathListNoLOS(path); }),
            "path receiver index 2 transmitter index 1 {\n  size 0 transdis 0.000000e+00 0 }\n");
  RayPathListDestroy(path);
  EXPECT_EQ(Written([] { NodeWrite(3, 7, 2); }), "number 3 index 7 type 2 \n");
  const TDVector2 d = {0.6, 0.8};
  EXPECT_EQ(Written([&] { EdgeWrite(1, 2, 4, 12.5, 0.5, &d); }),
            "node 1 node 2 type 4 distance 1.250000e+01 phi 5.000000e-01 direction 6.000000e-01 8.000000e-01 ");
  EXPECT_EQ(Written([] { FacetWrite(nullptr); WritePowerQZ(nullptr); }), "");
}

namespace {
int draws = 0;
void CountDraw() { ++draws; }
}  // namespace

// Drawing a path leaves its plan points and types in uidata and asks the
// application once; without the application's hook it only fills them.
TEST_F(FileWrite, RayPathDrawFillsTheOutputPoints) {
  TDList* path = ListCreate();
  const double xy[4][2] = {{0, 0}, {20, 10}, {10, 16}, {0, 30}};
  const int types[4] = {RPP_TRANSMITTER, RPP_VDIFFRACTION, RPP_REFLECTION, RPP_RECEIVER};
  for (int i = 0; i < 4; ++i) {
    TDRayPathPoint* p = RayPathPointCreate();
    p->type = types[i];
    p->x = p->pathpos.x = xy[i][0];
    p->y = p->pathpos.y = xy[i][1];
    ListAppend(path, ItemCreate(p));
  }
  for (bool hook : {false, true}) {
    draws = 0;
    controlhooks.drawraypath = hook ? CountDraw : nullptr;
    RayPathDraw(path);
    ASSERT_EQ(uidata.noutpoints, 4);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(uidata.outpoints[2 * i], xy[i][0]);
      EXPECT_EQ(uidata.outpoints[2 * i + 1], xy[i][1]);
      EXPECT_EQ(uidata.outtypes[i], types[i]);
    }
    EXPECT_EQ(draws, hook ? 1 : 0);
  }
  RayPathDraw(nullptr);
  EXPECT_EQ(uidata.noutpoints, 4);
  RayPathListDestroy(path);
}

// The application's inside-power hook is called through the kernel, and
// nothing happens while it is unset; an unset power hook installs nothing.
namespace {
int inside_marked = -1;
void MarkInside(int i) { inside_marked = i; }
}  // namespace

TEST_F(FileWrite, ApplicationHooksAreNoOpsWhileUnset) {
  controlhooks.insidepower = nullptr;
  ControlMarkInsidePower(3);
  EXPECT_EQ(inside_marked, -1);
  controlhooks.insidepower = MarkInside;
  ControlMarkInsidePower(3);
  EXPECT_EQ(inside_marked, 3);
  controlhooks.insidepower = nullptr;

  TDFieldFunc power = controlhooks.power;
  controlhooks.power = nullptr;
  uidata.runflags = RUNFLAG_POWER;
  ControlSet();
  EXPECT_EQ(control.powerfunc, nullptr);
  controlhooks.power = power;
  uidata.runflags = 0;
}


// A result file replaces its target only when it was closed cleanly: until
// then the old file stands; a fatal exit in the middle of a run leaves the
// old file and no temporary file; a file that cannot be renamed into place
// is removed and reported.
TEST_F(FileWrite, ResultFilesReplaceTheirTargetOnlyWhenComplete) {
  const TempDir folder("result");
  const char* dir = folder.path.c_str();
  const std::string target = std::string(dir) + "/run.dop";
  {
    FILE* f = fopen(target.c_str(), "w");
    fputs("good old file\n", f);
    fclose(f);
  }
  ASSERT_NE(ResultFileOpen(2, target.c_str()), nullptr);
  EXPECT_EQ(TokenGetCurrentOut(), 2);
  PutToken(1, TK_DOP);
  EXPECT_EQ(FileText(target), "good old file\n");
  EXPECT_EQ(DirEntries(dir).size(), 2u);
  ASSERT_EQ(ResultFileClose(2), 1);
  EXPECT_EQ(FileText(target), "dop ");
  EXPECT_EQ(DirEntries(dir), std::vector<std::string>{"run.dop"});
  struct stat st;
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);

  // discarded: the target stays
  ASSERT_NE(ResultFileOpen(2, target.c_str()), nullptr);
  PutToken(1, TK_MCV);
  ResultFileDiscard(2);
  EXPECT_EQ(FileText(target), "dop ");
  EXPECT_EQ(DirEntries(dir), std::vector<std::string>{"run.dop"});

  // the directory vanished before the close: nothing is left, the close says so
  const std::string sub = std::string(dir) + "/gone";
  ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
  const std::string lost = sub + "/x.dop";
  ASSERT_NE(ResultFileOpen(1, lost.c_str()), nullptr);
  PutInt(1);
  const std::vector<std::string> temps = DirEntries(sub.c_str());
  ASSERT_EQ(temps.size(), 1u);
  // the temporary file is moved away from under the writer and the
  // directory removed, so the rename into place fails
  const std::string moved = std::string(dir) + "/moved";
  ASSERT_EQ(rename((sub + "/" + temps[0]).c_str(), moved.c_str()), 0);
  ASSERT_EQ(rmdir(sub.c_str()), 0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(ResultFileClose(1), 0);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot write " + lost), std::string::npos);
  unlink(moved.c_str());
  unlink(target.c_str());
  EXPECT_EQ(DirEntries(dir), std::vector<std::string>{}) << "nothing else is left";

  // a name that cannot be created
  testing::internal::CaptureStderr();
  EXPECT_EQ(ResultFileOpen(1, "/nonexistent-dir/x.dop"), nullptr);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot open /nonexistent-dir/x.dop"), std::string::npos);
}

// A new folder holding the result `name` of an earlier run ("good old
// file"); both go at the end of the test.
class EarlierResult {
 public:
  explicit EarlierResult(const char* name) : target_(folder_ / name) {
    FILE* f = fopen(target_.c_str(), "w");
    if (f) {
      fputs("good old file\n", f);
      fclose(f);
    }
  }
  const std::string& dir() const { return folder_.path; }
  const std::string& target() const { return target_; }
  // the folder holds the earlier result alone, unchanged
  void ExpectUntouched(const char* name) const {
    EXPECT_EQ(FileText(target_), "good old file\n");
    EXPECT_EQ(DirEntries(folder_.path.c_str()), std::vector<std::string>{name});
  }

 private:
  TempDir folder_{"result"};
  std::string target_;
};

// A fatal error in the middle of a run: the exit handlers of the kernel
// start-up remove the temporary file and the old result stays.
TEST(ResultFile, FatalExitDuringARunLeavesTheOldFile) {
  EarlierResult earlier("run.dop");
  const std::string& target = earlier.target();
  EXPECT_EXIT(
      {
        QZInit(ERR_SINK_STDERR, 4);
        ResultFileOpen(0, target.c_str());
        emitter = EmitterCreate();
        EmitterLoclist(emitter, Positions({{1, 2, 3}}));
        receiver = ReceiverCreate();
        TDGrid* g = GridCreate();
        ReceiverGrid(receiver, g);
        WriteHeader(KIND_DOP, HEADER_ASCII, 0);
        ZuErrorHandler(ERR_FATAL, "in Run(): stopped?");
      },
      testing::ExitedWithCode(255), "stopped");
  earlier.ExpectUntouched("run.dop");
}

// A full disk (here a file-size limit: the write fails with EFBIG, as it
// fails with ENOSPC on a full one) ends the run at the first failed write
// with one message naming the file and the reason; nothing is published,
// no temporary file stays, and the old result is kept.
TEST(ResultFile, FirstFailedWriteEndsTheRunAndPublishesNothing) {
  EarlierResult earlier("run.pth");
  const std::string& target = earlier.target();
  const std::string fresh = earlier.dir() + "/new.em";
  for (int binary : {0, 1}) {
    SCOPED_TRACE(binary ? "binary" : "ASCII");
    EXPECT_EXIT(
        {
          signal(SIGXFSZ, SIG_IGN);
          struct rlimit limit;
          limit.rlim_cur = limit.rlim_max = 20000;
          setrlimit(RLIMIT_FSIZE, &limit);
          QZInit(ERR_SINK_STDERR, 4);
          ResultFileOpen(1, fresh.c_str());  // a second pending file, also dropped
          PutInt(7);
          ResultFileOpen(0, target.c_str());
          if (binary) SetBinaryFileFormatOut(0);
          for (int i = 0; i < 1000000; ++i) PutReal(i);
          std::exit(0);
        },
        testing::ExitedWithCode(255),
        "^cannot write " + target + ": File too large\nZU FATAL reason: program to exit with system failure.\n$");
    earlier.ExpectUntouched("run.pth");
  }
}

// Every signal whose default ends the process and that comes from outside
// it (SIGTERM, SIGINT, SIGHUP, SIGABRT as after an uncaught exception,
// Ctrl-\'s SIGQUIT, the user signals, the timers, a CPU limit, ...) in the
// middle of a run: the temporary files go, the old result stays, and the
// process dies of the signal (status 128 + signal to a shell).  A signal
// the process ignores stays ignored.
TEST(ResultFile, StopSignalDiscardsPendingFiles) {
  EarlierResult earlier("run.pth");
  const std::string& target = earlier.target();
  const std::string other = earlier.dir() + "/other.em";
  const int signals[] = {SIGTERM, SIGINT,  SIGHUP,  SIGABRT, SIGQUIT, SIGUSR1,  SIGUSR2,
                         SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGPOLL, SIGPWR, SIGSTKFLT,
                         SIGRTMIN, SIGRTMIN + 1, SIGRTMAX};
  for (int sig : signals) {
    SCOPED_TRACE(strsignal(sig));
    EXPECT_EXIT(
        {
          struct rlimit no_core;  // QUIT and XCPU would dump one
          no_core.rlim_cur = no_core.rlim_max = 0;
          setrlimit(RLIMIT_CORE, &no_core);
          QZInit(ERR_SINK_STDERR, 4);
          ResultFileOpen(0, target.c_str());
          ResultFileOpen(2, other.c_str());
          for (int i = 0; i < 100000; ++i) PutReal(i);
          kill(getpid(), sig);
          std::exit(0);
        },
        testing::KilledBySignal(sig), "");
    earlier.ExpectUntouched("run.pth");
  }
  // ignored (as under nohup): the run goes on and publishes its file
  EXPECT_EXIT(
      {
        signal(SIGHUP, SIG_IGN);
        QZInit(ERR_SINK_STDERR, 4);
        ResultFileOpen(0, target.c_str());
        PutInt(5);
        kill(getpid(), SIGHUP);
        std::exit(ResultFileClose(0) ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
  EXPECT_EQ(FileText(target), "5 ");
}

// A file-size limit (`ulimit -f`) is a failed write, not the end of the
// process: SIGXFSZ, left at its default by whoever started the program,
// lets the write fail with EFBIG.  A result that exceeds the limit at its
// close is reported with the file and the reason, publishes nothing and
// leaves no temporary file; the program goes on (a SIGXFSZ sent to it
// ends nothing either).
TEST(ResultFile, FileSizeLimitFailsTheWriteAndEndsNothing) {
  EarlierResult earlier("run.pth");
  const std::string& target = earlier.target();
  EXPECT_EXIT(
      {
        signal(SIGXFSZ, SIG_DFL);
        struct rlimit limit;
        limit.rlim_cur = limit.rlim_max = 1000;
        setrlimit(RLIMIT_FSIZE, &limit);
        QZInit(ERR_SINK_STDERR, 4);
        ResultFileOpen(0, target.c_str());
        for (int i = 0; i < 1000; ++i) PutReal(i);  // some 9 kB, held in the buffer until the close
        const int closed = ResultFileClose(0);
        kill(getpid(), SIGXFSZ);
        std::exit(closed == 0 ? 7 : 1);
      },
      testing::ExitedWithCode(7), "^cannot write " + target + ": File too large\n$");
  earlier.ExpectUntouched("run.pth");
}

// The kernel start-up installs the header writers and the run writers.
TEST(ResultFile, KernelStartUpInstallsTheWriters) {
  EXPECT_EXIT(
      {
        controlhooks = TDControlHooks{};
        QZInit(ERR_SINK_STDERR, 4);
        bool ok = controlhooks.pathlistqz == WritePathListQZ && controlhooks.pathlistmcv == WritePathListMcv &&
                  controlhooks.field == WriteFieldQZ && controlhooks.draw == RayPathDraw &&
                  controlhooks.power == nullptr && controlhooks.insidepower == nullptr &&
                  controlhooks.drawraypath == nullptr;
        emitter = EmitterCreate();
        EmitterLoclist(emitter, Positions({{1, 2, 3}}));
        receiver = ReceiverCreate();
        ReceiverLoclist(receiver, Positions({{4, 5, 6}}));
        FILE* f = tmpfile();
        TokenSetOut(0, f, "p.dat");
        WriteHeader(KIND_PATH, HEADER_ASCII, 0);
        ok = ok && ftell(f) > 60;  // the header line and the records
        fclose(f);
        QZFinish();
        std::exit(ok ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

// Random paths of up to 40 interaction points, written in both forms at
// full precision and read back: every path position comes back exactly,
// however the ASCII lines break.
TEST_F(FileWrite, RandomPathsReadBackExactly) {
  Transmitters({kTx[0], kTx[1]});
  ReceiverList({kRx[0], kRx[1], kRx[2]});
  pcity = &square.city;
  TokenSetPrecision(17);
  std::mt19937 gen(2109);
  std::uniform_real_distribution<double> coord(-1e4, 1e4);
  const int kinds[] = {RPP_VDIFFRACTION, RPP_ADJVDIFFRACTION, RPP_ROOFEDGE, RPP_ACROSSROOF, RPP_REFLECTION,
                       RPP_GROUND,       RPP_CEILING,         RPP_SCATTERER};
  for (int k = 0; k < 200; ++k) {
    const int form = k % 2 ? HEADER_BINARY : HEADER_ASCII;
    const int n = int(gen() % 41);
    const int tx = int(gen() % 2), rx = int(gen() % 3);
    TDList* path = ListCreate();
    TDRayPathPoint* first = RayPathPointCreate();
    first->type = RPP_TRANSMITTER;
    first->index = tx;
    ListAppend(path, ItemCreate(first));
    for (int i = 0; i < n; ++i) {
      TDRayPathPoint* p = RayPathPointCreate();
      p->type = kinds[gen() % 8];
      p->material = int(gen() % 50);
      p->index = int(gen() % 4);
      if (p->type == RPP_VDIFFRACTION || p->type == RPP_ADJVDIFFRACTION) {
        p->corner = &square.corner[p->index];
        p->pathpos = {p->corner->x, p->corner->y, coord(gen)};
      } else {
        p->pathpos = {coord(gen), coord(gen), p->type == RPP_GROUND ? 0.0 : coord(gen)};
      }
      ListAppend(path, ItemCreate(p));
    }
    TDRayPathPoint* last = RayPathPointCreate();
    last->type = RPP_RECEIVER;
    last->index = rx;
    ListAppend(path, ItemCreate(last));

    const std::string bytes = Written([&] { WritePathListQZ(path); }, form);
    In(bytes, "p.dat");
    if (form == HEADER_BINARY) SetBinaryFileFormatIn(0);
    TDList* read = ListCreate();
    ASSERT_EQ(ReadPath(read, &square.city, form == HEADER_BINARY), 1) << k;
    ASSERT_EQ(read->count, n + 2) << k;
    const TDItem* a = path->first;
    const TDItem* b = read->first;
    EXPECT_EQ(static_cast<const TDRayPathPoint*>(read->first->data)->index, tx) << k;
    EXPECT_EQ(static_cast<const TDRayPathPoint*>(read->last->data)->index, rx) << k;
    for (int i = 0; i < n; ++i) {
      a = a->succ;
      b = b->succ;
      const TDRayPathPoint* w = static_cast<const TDRayPathPoint*>(a->data);
      const TDRayPathPoint* g = static_cast<const TDRayPathPoint*>(b->data);
      EXPECT_EQ(g->material, w->material) << k << " " << i;
      EXPECT_EQ(g->pathpos.x, w->pathpos.x) << k << " " << i;
      EXPECT_EQ(g->pathpos.y, w->pathpos.y) << k << " " << i;
      EXPECT_EQ(g->pathpos.z, w->pathpos.z) << k << " " << i;
    }
    RayPathListDestroy(read);
    RayPathListDestroy(path);
  }
}

// The explicit shut-down removes a result file still open, like the exit
// handler does, and leaves the old file.
TEST(ResultFile, ShutDownDiscardsAnOpenResultFile) {
  const TempDir folder("finish");
  const char* dir = folder.path.c_str();
  const std::string target = std::string(dir) + "/run.mcv";
  FILE* f = fopen(target.c_str(), "w");
  fputs("old\n", f);
  fclose(f);
  EXPECT_EXIT(
      {
        QZInit(ERR_SINK_STDERR, 4);
        ResultFileOpen(3, target.c_str());
        PutInt(5);
        const bool pending = DirEntries(dir).size() == 2;
        QZFinish();
        const bool gone = DirEntries(dir).size() == 1;
        _exit(pending && gone ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
  EXPECT_EQ(FileText(target), "old\n");
  unlink(target.c_str());
  EXPECT_EQ(DirEntries(dir), std::vector<std::string>{}) << "nothing else is left";
}

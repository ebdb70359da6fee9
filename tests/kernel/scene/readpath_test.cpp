// The ray-path record reader and the ray-path point records it makes.
#include <cstring>
#include <cmath>
#include <string>
#include <vector>

#include "kernel/base/item.h"
#include "kernel/base/list.h"
#include "kernel/scene/city.h"
#include "kernel/scene/emitter.h"
#include "kernel/scene/file_read.h"
#include "kernel/scene/point.h"
#include "kernel/scene/qz_token.h"
#include "kernel/scene/receiver.h"
#include "kernel/scene/rpp.h"
#include "tests/kernel/base/token_testing.h"
#include "tests/kernel/base/allocated_bytes_testing.h"
#include "tests/kernel/scene/path_testing.h"

namespace {

// What a test expects of one point of a path.
struct Want {
  int type, index, material;
  double x, y, z;
};

const TDVector3 kTx[2] = {{0, 0, 30}, {5, -5, 25}};
const TDVector3 kRx[3] = {{40, 0, 1.5}, {40, 30, 2}, {0, 30, 1.5}};

class ReadPathTest : public TokenLib {
 public:
  void SetUp() override {
    TokenLib::SetUp();
    emitter = EmitterCreate();
    EmitterLoclist(emitter, Positions({kTx[0], kTx[1]}));
    receiver = ReceiverCreate();
    ReceiverLoclist(receiver, Positions({kRx[0], kRx[1], kRx[2]}));
    list = ListCreate();
  }
  void TearDown() override {
    list = RayPathListDestroy(list);
    EmitterDestroyAtExit();
    ReceiverDestroyAtExit();
    TokenLib::TearDown();
  }

  // Reads one record of `text` (the body of an ASCII path file, no header)
  // into `list`; the messages go to `messages`, the token error to `error`.
  int ReadAscii(const std::string& text) {
    In(text, "p.dat");
    return Capture(0);
  }
  int Capture(int binary) {
    testing::internal::CaptureStderr();
    int r = ReadPath(list, &square.city, binary);
    messages = testing::internal::GetCapturedStderr();
    error = TokenError();
    return r;
  }

  std::vector<TDRayPathPoint*> Points() const {
    std::vector<TDRayPathPoint*> v;
    for (TDItem* it = list->first; it; it = it->succ) v.push_back(static_cast<TDRayPathPoint*>(it->data));
    return v;
  }
  void ExpectPath(const std::vector<Want>& want, const std::string& context) const {
    std::vector<TDRayPathPoint*> got = Points();
    ASSERT_EQ(got.size(), want.size()) << context;
    EXPECT_TRUE(ListConsistencyCheck(list));
    for (size_t i = 0; i < want.size(); ++i) {
      const TDRayPathPoint* p = got[i];
      const Want& w = want[i];
      EXPECT_EQ(p->type, w.type) << context << " point " << i;
      EXPECT_EQ(p->index, w.index) << context << " point " << i;
      EXPECT_EQ(p->material, w.material) << context << " point " << i;
      EXPECT_EQ(p->x, w.x) << context << " point " << i;
      EXPECT_EQ(p->y, w.y) << context << " point " << i;
      EXPECT_EQ(p->z, w.z) << context << " point " << i;
      EXPECT_EQ(p->pathpos.x, w.x) << context << " point " << i;
      EXPECT_EQ(p->pathpos.y, w.y) << context << " point " << i;
      EXPECT_EQ(p->pathpos.z, w.z) << context << " point " << i;
      EXPECT_EQ(p->facets, nullptr);
      EXPECT_EQ(p->edges, nullptr);
      EXPECT_EQ(p->borrowed, 0);
    }
  }

  SquareCity square;
  TDList* list = nullptr;
  std::string messages;
  int error = 0;
};

Want Tx(int i) { return {RPP_TRANSMITTER, i, 0, kTx[i].x, kTx[i].y, kTx[i].z}; }
Want Rx(int i) { return {RPP_RECEIVER, i, 0, kRx[i].x, kRx[i].y, kRx[i].z}; }

}  // namespace

// Every point kind in the ASCII form, with the labels written and left out;
// the antennas stand at their set positions, transmitter first.
TEST_F(ReadPathTest, AsciiRecordsOfEveryPointKind) {
  struct Case {
    const char* text;
    double transdis;
    std::vector<Want> path;
  };
  const Case cases[] = {
      {"path receiver index 2 transmitter index 1 { size 0 transdis 0.0 1 }\n", 0.0, {Tx(1), Rx(2)}},
      {"2 1 0 0.0 1\n", 0.0, {Tx(1), Rx(2)}},
      {"path receiver index 0 transmitter index 0 {\n size 1 transdis 3.5\n"
       " material 2 r 20.0 14.0 height 7.5 index 1\n}\n",
       3.5,
       {Tx(0), {RPP_REFLECTION, 1, 2, 20.0, 14.0, 7.5}, Rx(0)}},
      {"0 0 1 0.0 2 r 20.0 14.0 7.5 1\n", 0.0, {Tx(0), {RPP_REFLECTION, 1, 2, 20.0, 14.0, 7.5}, Rx(0)}},
      {"1 0 { 1 0.0 material 1 vd index 1 height 12.0 index 0 index 1 }\n", 0.0,
       {Tx(0), {RPP_VDIFFRACTION, 1, 1, 20.0, 10.0, 12.0}, Rx(1)}},
      {"1 0 1 0.0 1 vd 1 12.0 0 1\n", 0.0, {Tx(0), {RPP_VDIFFRACTION, 1, 1, 20.0, 10.0, 12.0}, Rx(1)}},
      {"1 1 1 0.25 material 0 hd 15.0 10.0 height 15.0 index 4 index 0\n", 0.25,
       {Tx(1), {RPP_ROOFEDGE, 0, 0, 15.0, 10.0, 15.0}, Rx(1)}},
      {"1 1 1 0.25 0 hd 15.0 10.0 15.0 4 0\n", 0.25, {Tx(1), {RPP_ROOFEDGE, 0, 0, 15.0, 10.0, 15.0}, Rx(1)}},
      {"0 1 size 1 transdis 0.0 material 3 gr 12.5 -2.5\n", 0.0, {Tx(1), {RPP_GROUND, -1, 3, 12.5, -2.5, 0.0}, Rx(0)}},
      {"0 1 1 0.0 4 cl 1.0 2.0 height 3.0\n", 0.0, {Tx(1), {RPP_CEILING, -1, 4, 1.0, 2.0, 3.0}, Rx(0)}},
      {"0 1 1 0.0 material 5 s 30.0 5.0 height 8.0\n", 0.0, {Tx(1), {RPP_SCATTERER, -1, 5, 30.0, 5.0, 8.0}, Rx(0)}},
      {"path receiver index 2 transmitter index 0 { size 3 transdis 1.5\n"
       "material 1 vd index 0 height 15.0 index 3 index 0\n"
       "material 2 r 10.0 16.0 height 4.0 index 3\n"
       "material 0 gr 2.0 24.0 }\n",
       1.5,
       {Tx(0), {RPP_VDIFFRACTION, 0, 1, 10.0, 10.0, 15.0}, {RPP_REFLECTION, 3, 2, 10.0, 16.0, 4.0},
        {RPP_GROUND, -1, 0, 2.0, 24.0, 0.0}, Rx(2)}},
  };
  for (const Case& c : cases) {
    list = RayPathListDestroy(list);
    list = ListCreate();
    ASSERT_EQ(ReadAscii(c.text), 1) << c.text << messages;
    EXPECT_EQ(messages, "") << c.text;
    EXPECT_EQ(error, 0) << c.text;
    ExpectPath(c.path, c.text);
    EXPECT_EQ(static_cast<TDRayPathPoint*>(list->first->data)->transdis, c.transdis) << c.text;
  }
}

// The geometry that the indices of a record bring from the environment:
// a corner with its neighbours and the normals of its two walls, a roof
// edge with its wall's normal and the vertical, a reflecting wall's normal.
TEST_F(ReadPathTest, IndicesFetchCornersAndWalls) {
  ASSERT_EQ(ReadAscii("0 0 3 0.0 1 vd 2 15.0 1 2\n0 hd 15.0 20.0 15.0 4 2\n2 r 10.0 12.0 3.0 3\n"), 1)
      << messages;
  std::vector<TDRayPathPoint*> p = Points();
  ASSERT_EQ(p.size(), 5u);
  const TDRayPathPoint* vd = p[1];
  EXPECT_EQ(vd->corner, &square.corner[2]);
  EXPECT_EQ(vd->x, 20.0);
  EXPECT_EQ(vd->y, 20.0);
  EXPECT_EQ(vd->prevpos.x, 20.0);
  EXPECT_EQ(vd->prevpos.y, 10.0);
  EXPECT_EQ(vd->prevpos.z, 15.0);
  EXPECT_EQ(vd->nextpos.x, 10.0);
  EXPECT_EQ(vd->nextpos.y, 20.0);
  const double n1[3] = {1, 0, 0}, n2[3] = {0, 1, 0};
  EXPECT_EQ(vd->normal1.x, n1[0]);
  EXPECT_EQ(vd->normal1.y, n1[1]);
  EXPECT_EQ(vd->normal1.z, n1[2]);
  EXPECT_EQ(vd->normal2.x, n2[0]);
  EXPECT_EQ(vd->normal2.y, n2[1]);
  EXPECT_EQ(vd->normal2.z, n2[2]);

  const TDRayPathPoint* hd = p[2];
  EXPECT_EQ(hd->index, 2);
  EXPECT_EQ(hd->normal1.y, 1.0);
  EXPECT_EQ(hd->normal2.x, 0.0);
  EXPECT_EQ(hd->normal2.z, 1.0);

  const TDRayPathPoint* r = p[3];
  EXPECT_EQ(r->type, RPP_REFLECTION);
  EXPECT_EQ(r->normal1.x, -1.0);
  EXPECT_EQ(r->normal1.y, 0.0);
  EXPECT_EQ(r->facet, nullptr);  // facets are the search's; a file has none
}

// The record of a pair without a path (size 0, closing 0) appends nothing.
TEST_F(ReadPathTest, EmptyRecordOfAPairWithoutPath) {
  ASSERT_EQ(ReadAscii("path receiver index 1 transmitter index 0 { size 0 transdis 0.0 0 }\n"), 1);
  EXPECT_EQ(messages, "");
  EXPECT_EQ(list->count, 0);
}

namespace {

// The record as the path-list writers lay it out, in either form: labels
// and braces as optional tokens, point keywords as required ones in ASCII
// and code bytes in binary.
struct RecordPoint {
  int keyword, code, material;
  std::vector<double> reals;  // in order; vd: height only
  std::vector<int> ints;      // vd: corner, then prevseg, nextseg
};

void WriteRecord(int rx, int tx, double transdis, const std::vector<RecordPoint>& points) {
  const bool binary = IsBinaryFileFormatOut();
  PutToken(0, TK_PATH);
  PutToken(0, TK_RECEIVER);
  PutToken(0, TK_INDEX);
  PutInt(rx);
  PutToken(0, TK_TRANSMITTER);
  PutToken(0, TK_INDEX);
  PutInt(tx);
  PutToken(0, TOKEN_LBRACE);
  PutToken(0, TK_SIZE);
  PutInt(int(points.size()));
  PutToken(0, TK_TRANSDIS);
  PutReal(transdis);
  for (const RecordPoint& p : points) {
    PutToken(0, TK_MATERIAL);
    PutInt(p.material);
    if (binary)
      PutByte(p.code);
    else
      PutToken(1, p.keyword);
    if (p.keyword == TK_VD) {
      PutToken(0, TK_INDEX);
      PutInt(p.ints[0]);
      PutToken(0, TK_HEIGHT);
      PutReal(p.reals[0]);
      PutToken(0, TK_INDEX);
      PutInt(p.ints[1]);
      PutToken(0, TK_INDEX);
      PutInt(p.ints[2]);
      continue;
    }
    TDVector2 xy{p.reals[0], p.reals[1]};
    PutVector2(&xy);
    if (p.reals.size() > 2) {
      PutToken(0, TK_HEIGHT);
      PutReal(p.reals[2]);
    }
    for (int i : p.ints) {
      PutToken(0, TK_INDEX);
      PutInt(i);
    }
  }
  if (points.empty()) PutInt(1);
  PutToken(0, TOKEN_RBRACE);
  PutToken(0, TOKEN_NEWLINE);
}

const std::vector<RecordPoint> kEveryKind = {
    {TK_VD, 1, 1, {12.0}, {1, 0, 1}},         {TK_HD, 2, 0, {15.0, 20.0, 15.0}, {4, 2}},
    {TK_R, 3, 2, {10.0, 12.0, 3.0}, {3}},     {TK_GR, 4, 3, {-1.0, 0.5}, {}},
    {TK_CL, 7, 4, {1.0, 2.0, 3.0}, {}},       {TK_S, 6, 5, {30.0, 5.0, 8.0}, {}},
};
const std::vector<Want> kEveryKindPath = {
    Tx(1),
    {RPP_VDIFFRACTION, 1, 1, 20.0, 10.0, 12.0},
    {RPP_ROOFEDGE, 2, 0, 15.0, 20.0, 15.0},
    {RPP_REFLECTION, 3, 2, 10.0, 12.0, 3.0},
    {RPP_GROUND, -1, 3, -1.0, 0.5, 0.0},
    {RPP_CEILING, -1, 4, 1.0, 2.0, 3.0},
    {RPP_SCATTERER, -1, 5, 30.0, 5.0, 8.0},
    Rx(2),
};

}  // namespace

// A ray-path file written by the token writers in both forms, header and
// two records, read back record by record.
TEST_F(ReadPathTest, WrittenFilesReadBackInBothForms) {
  // the header line only: the header records have their own tests
  WriteHeaderSetRecords(KIND_PATH, nullptr);
  for (int form : {HEADER_ASCII, HEADER_BINARY}) {
    FILE* f = Out();
    WriteHeader(KIND_PATH, form, 0);
    WriteRecord(2, 1, 0.75, kEveryKind);
    WriteRecord(0, 0, 0.0, {});
    if (form == HEADER_ASCII) PutToken(1, TOKEN_END);
    std::string bytes = Contents(f);
    if (form == HEADER_BINARY) {
      // code bytes stand where the ASCII form has keywords
      EXPECT_NE(bytes.find(std::string("\x01\x00\x00\x00\x01", 5)), std::string::npos);
      EXPECT_EQ(bytes.find("vd"), std::string::npos);
    }

    list = RayPathListDestroy(list);
    list = ListCreate();
    In(bytes, "p.dat");
    ASSERT_EQ(ReadHeader(KIND_PATH), form);
    if (form == HEADER_BINARY) SetBinaryFileFormatIn(0);
    const int binary = form == HEADER_BINARY;
    ASSERT_EQ(Capture(binary), 1) << messages;
    EXPECT_EQ(messages, "");
    ExpectPath(kEveryKindPath, form == HEADER_BINARY ? "binary" : "ascii");
    EXPECT_EQ(static_cast<TDRayPathPoint*>(list->first->data)->transdis, 0.75);
    ASSERT_EQ(Capture(binary), 1) << messages;
    EXPECT_EQ(list->count, 10);
    EXPECT_EQ(static_cast<TDRayPathPoint*>(list->last->data)->type, RPP_RECEIVER);
    EXPECT_EQ(static_cast<TDRayPathPoint*>(list->last->data)->index, 0);
    EXPECT_EQ(static_cast<TDRayPathPoint*>(list->last->pred->data)->index, 0);
  }
}

// Each damaged record is refused with its message and leaves the list as
// it was (here: the two points of a record read before).
TEST_F(ReadPathTest, DamagedAsciiRecordsAreRefused) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"3 0 0 0.0 1\n", "Line 1: Receiver index 3 is out of range.\n"},
      {"-1 0 0 0.0 1\n", "Line 1: Receiver index -1 is out of range.\n"},
      {"0 2 0 0.0 1\n", "Line 1: Transmitter index 2 is out of range.\n"},
      {"0 -1 0 0.0 1\n", "Line 1: Transmitter index -1 is out of range.\n"},
      {"0 0\n{ size -1 transdis 0.0 }\n", "Line 2: Ray path with a negative number of points found.\n"},
      {"0 0 1025 0.0\n", "Line 1: Ray path with more than 1024 points found.\n"},
      {"0 0 2147483647 0.0\n", "Line 1: Ray path with more than 1024 points found.\n"},
      {"0 0 0 0.0 2\n", "Line 1: Ray path of size 0 ends with 2 instead of 1.\n"},
      {"0 0 1 0.0\n0 x 1 2\n", "Line 2: Unknown ray-path point type detected.\n"},
      {"0 0 1 0.0\n0 12 1 2\n", "Line 2: Unknown ray-path point type detected.\n"},
      {"0 0 1 0.0\n0 path 1 2\n", "Line 2: Unknown ray-path point type detected.\n"},
      {"0 0 2 0.0\n0 gr 1 2\n0 vd 4 15.0 3 0\n", "Line 3: Corner index 4 is out of range.\n"},
      {"0 0 1 0.0\n0 vd -1 15.0 3 0\n", "Line 2: Corner index -1 is out of range.\n"},
      {"0 0 1 0.0\n0 vd 1 15.0 9 1\n", "Line 2: Wall index 9 is out of range.\n"},
      {"0 0 1 0.0\n0 vd 1 15.0 0 4\n", "Line 2: Wall index 4 is out of range.\n"},
      {"0 0 1 0.0\n0 r 1.0 2.0 3.0 -1\n", "Line 2: Wall index -1 is out of range.\n"},
      {"0 0 1 0.0\n0 hd 1.0 2.0 3.0 4 4\n", "Line 2: Wall index 4 is out of range.\n"},
      {"0 0 1 0.0\n0 hd 1.0 2.0 3.0 5 0\n", "Line 2: Ray path of an environment with 5 walls found.\n"},
      // numbers that are not finite
      {"0 0 1 +nan\n0 gr 1 2\n", "Line 1: Non-finite number found.\n"},
      {"0 0 1 0.0\n0 gr +inf 2\n", "Line 2: Non-finite number found.\n"},
      {"0 0 1 0.0\n0 gr 1 -1e999\n", "Line 2: Non-finite number found.\n"},
      {"0 0 1 0.0\n0 r 1.0 2.0 -NaN 0\n", "Line 2: Non-finite number found.\n"},
      {"0 0 1 0.0\n0 vd 1 -inf 0 1\n", "Line 2: Non-finite number found.\n"},
  };
  for (const Case& c : cases) {
    list = RayPathListDestroy(list);
    list = ListCreate();
    ASSERT_EQ(ReadAscii("0 1 0 0.0 1\n"), 1);
    ASSERT_EQ(list->count, 2);
    EXPECT_EQ(ReadAscii(c.text), 0) << c.text;
    EXPECT_EQ(messages, c.message) << c.text;
    EXPECT_EQ(list->count, 2) << c.text;
    EXPECT_TRUE(ListConsistencyCheck(list));
    EXPECT_EQ(static_cast<TDRayPathPoint*>(list->last->data)->type, RPP_RECEIVER);
  }
}

// A record cut short or holding a word for a number ends in the token
// library's own report and error number.
TEST_F(ReadPathTest, TruncatedRecordsLeaveTheTokenError) {
  struct Case {
    const char* text;
    int error;
    const char* message;
  };
  const Case cases[] = {
      {"0 0 1 0.0 0 vd 1 15.0\n", 3, "Line 2: Unexpected end-of-file, file p.dat.\n"},
      {"0 0 1 0.0 0 r 1.0\n", 3, "Line 2: Unexpected end-of-file, file p.dat.\n"},
      {"0 0 1 height 0 gr 1 2\n", 5, "Line 1: Unexpected token <height> in file p.dat.\n"},
      {"0\n", 3, "Line 2: Unexpected end-of-file, file p.dat.\n"},
      {"", 3, "Line 1: Unexpected end-of-file, file p.dat.\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadAscii(c.text), 0) << c.text;
    EXPECT_NE(error, 0) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
    EXPECT_NE(messages, "") << c.text;
    EXPECT_EQ(messages, c.message) << c.text;
    EXPECT_EQ(list->count, 0) << c.text;
  }
}

// Binary records: the code byte decides the kind, and an unknown one is
// reported without a line (a binary file has none).
TEST_F(ReadPathTest, DamagedBinaryRecordsAreRefused) {
  struct Case {
    int rx, code;
    const char* message;
  };
  const Case cases[] = {
      {0, 5, "Unknown ray-path point code 5 detected.\n"},
      {0, 0, "Unknown ray-path point code 0 detected.\n"},
      {0, 255, "Unknown ray-path point code 255 detected.\n"},
      {7, 4, "Receiver index 7 is out of range.\n"},
      {0, 4, "Non-finite number found.\n"},  // the ground point's x is NaN below
  };
  WriteHeaderSetRecords(KIND_PATH, nullptr);
  for (const Case& c : cases) {
    FILE* f = Out();
    WriteHeader(KIND_PATH, HEADER_BINARY, 0);
    PutInt(c.rx);
    PutInt(0);
    PutInt(1);
    PutReal(0.0);
    PutInt(0);
    PutByte(c.code);
    PutReal(c.rx == 0 && c.code == 4 ? NAN : 1.0);
    PutReal(2.0);
    std::string bytes = Contents(f);
    In(bytes, "p.dat");
    ASSERT_EQ(ReadHeader(KIND_PATH), HEADER_BINARY);
    SetBinaryFileFormatIn(0);
    EXPECT_EQ(Capture(1), 0) << c.code;
    EXPECT_EQ(messages, c.message);
    EXPECT_EQ(list->count, 0);
  }
  // cut inside the point: the token library's end-of-file report
  FILE* f = Out();
  WriteHeader(KIND_PATH, HEADER_BINARY, 0);
  PutInt(0);
  PutInt(0);
  PutInt(1);
  PutReal(0.0);
  PutInt(0);
  PutByte(3);
  PutReal(1.0);
  In(Contents(f), "p.dat");
  ASSERT_EQ(ReadHeader(KIND_PATH), HEADER_BINARY);
  SetBinaryFileFormatIn(0);
  EXPECT_EQ(Capture(1), 0);
  EXPECT_NE(error, 0);
  EXPECT_EQ(error, 2);
  // the system's text for the failure follows the report
  EXPECT_EQ(messages, "cannot read from binary file p.dat: unexpected end of file\n");
  EXPECT_EQ(list->count, 0);
}

using ReadPathDeathTest = ReadPathTest;

// Only a location list of transmitters has positions to take; any other
// transmitter set, or none, ends the program.  So does a form argument
// that does not match the input.
TEST_F(ReadPathDeathTest, TransmitterSetOtherThanAListIsFatal) {
  testing::FLAGS_gtest_death_test_style = "threadsafe";
  EmitterSatellite(emitter);
  In("path receiver index 0 transmitter index 0 { size 0 transdis 0.0 1 }\n", "p.dat");
  EXPECT_EXIT(ReadPath(list, &square.city, 0), testing::ExitedWithCode(255),
              "Line 1: in ReadPath\\(\\): transmitter type\\?");

  EmitterDestroyAtExit();
  In("0\n\n0 0 0.0 1\n", "p.dat");
  EXPECT_EXIT(ReadPath(list, &square.city, 0), testing::ExitedWithCode(255),
              "Line 3: in ReadPath\\(\\): transmitter type\\?");

  emitter = EmitterCreate();
  FILE* f = Out();
  WriteHeader(KIND_PATH, HEADER_BINARY, 0);
  PutInt(0);
  PutInt(0);
  In(Contents(f), "p.dat");
  ASSERT_EQ(ReadHeader(KIND_PATH), HEADER_BINARY);
  SetBinaryFileFormatIn(0);
  EXPECT_EXIT(ReadPath(list, &square.city, 1), testing::ExitedWithCode(255),
              "(^|\n)in ReadPath\\(\\): transmitter type\\?");
  EXPECT_EXIT(ReadPath(list, &square.city, 0), testing::ExitedWithCode(255),
              "(^|\n)in ReadPath\\(\\): file format\\?");
  EXPECT_EXIT(ReadPath(nullptr, &square.city, 1), testing::ExitedWithCode(255),
              "(^|\n)in ReadPath\\(\\): no list\\?");
}

namespace {
int released = 0;
void Release(void* data) { released += *static_cast<int*>(data); }
}  // namespace

// A point frees its own lists, and their items' data through the lists'
// callbacks; a borrowed facet list stays with its owner.
TEST(RayPathPoint, DestroyFreesOwnedListsOnly) {
  ZuMemoryInit();
  int one = 1, ten = 10;
  TDRayPathPoint* p = RayPathPointCreate();
  EXPECT_EQ(p->facets, nullptr);
  EXPECT_EQ(p->edges, nullptr);
  EXPECT_EQ(p->workfacets, nullptr);
  EXPECT_EQ(p->node, nullptr);
  EXPECT_EQ(p->edge, nullptr);
  EXPECT_EQ(p->borrowed, 0);
  EXPECT_EQ(p->clear, 0);
  p->edges = ListCreate1(Release);
  ListAppend(p->edges, ItemCreate(&one));
  p->facets = ListCreate1(Release);
  ListAppend(p->facets, ItemCreate(&ten));
  released = 0;
  EXPECT_EQ(RayPathPointDestroy(p), nullptr);
  EXPECT_EQ(released, 11);

  TDList* shared = ListCreate1(Release);
  ListAppend(shared, ItemCreate(&ten));
  p = RayPathPointCreate();
  p->facets = shared;
  p->borrowed = 1;
  released = 0;
  RayPathPointDestroy(p);
  EXPECT_EQ(released, 0);
  EXPECT_EQ(shared->count, 1);
  ListDestroy(shared);
  EXPECT_EQ(released, 10);
  EXPECT_EQ(RayPathPointDestroy(nullptr), nullptr);

  // a list that owns its points through the callback form is released
  // once by RayPathListDestroy, not twice
  TDList* path = ListCreate1(RayPathPointDestroyData);
  ListAppend(path, ItemCreate(RayPathPointCreate()));
  ListAppend(path, ItemCreate(RayPathPointCreate()));
  EXPECT_EQ(RayPathListDestroy(path), nullptr);
  EXPECT_EQ(RayPathListDestroy(nullptr), nullptr);
}

// Every read of a path file made to fail in turn (the header line, each
// line or binary value of the records): each is a clean error with the
// reason, leaves the list as it was before the record and gives back all
// the record took.
TEST_F(ReadPathTest, EveryFailedReadIsCleanAndLeavesTheListAsItWas) {
  WriteHeaderSetRecords(KIND_PATH, nullptr);
  for (int form : {HEADER_ASCII, HEADER_BINARY}) {
    SCOPED_TRACE(form == HEADER_BINARY ? "binary" : "ascii");
    FILE* out = Out();
    WriteHeader(KIND_PATH, form, 0);
    WriteRecord(2, 1, 0.75, kEveryKind);
    WriteRecord(0, 0, 0.0, {});
    WriteRecord(1, 0, 0.5, kEveryKind);
    if (form == HEADER_ASCII) PutToken(1, TOKEN_END);
    const std::string bytes = Contents(out);
    const int binary = form == HEADER_BINARY;
    // reads the header and the three records, stopping at the first failure;
    // the points in the list after each record read, -1 for a failed one
    auto read_all = [&](std::vector<int>* counts, std::string* m) {
      testing::internal::CaptureStderr();
      bool ok = ReadHeader(KIND_PATH) == form;
      if (ok && binary) SetBinaryFileFormatIn(0);
      for (int k = 0; ok && k < 3; ++k) {
        ok = ReadPath(list, &square.city, binary) == 1;
        counts->push_back(ok ? list->count : -1);
      }
      *m = testing::internal::GetCapturedStderr();
      return ok;
    };
    list = RayPathListDestroy(list);
    list = ListCreate();
    In(bytes, "p.dat");
    TokenFaultSet(0);
    std::vector<int> clean;
    std::string m;
    ASSERT_TRUE(read_all(&clean, &m)) << m;
    ASSERT_EQ(clean, (std::vector<int>{8, 10, 18}));  // the second a line-of-sight path
    const long events = TokenFaultCount();
    EXPECT_GT(events, binary ? 30 : 3);
    for (long n = 1; n <= events; ++n) {
      SCOPED_TRACE("failed event " + std::to_string(n));
      list = RayPathListDestroy(list);
      list = ListCreate();
      In(bytes, "p.dat");
      std::vector<int> counts;
      counts.reserve(3);
      const long long before = AllocatedBytes();
      bool io = false, ok = true;
      {
        TokenFaultSet(n);
        std::string text;
        ok = read_all(&counts, &text);
        TokenFaultSet(0);
        error = TokenError();
        io = text.find(binary && text.find("binary") != std::string::npos
                           ? "cannot read from binary file p.dat: Input/output error\n"
                           : "cannot read file p.dat: Input/output error\n") != std::string::npos;
      }
      EXPECT_FALSE(ok);
      EXPECT_TRUE(io);
      EXPECT_EQ(error, 2);
      // a failed record leaves the points of the records before it
      const int kept = counts.size() <= 1 ? 0 : clean[counts.size() - 2];
      EXPECT_EQ(list->count, kept);
      EXPECT_TRUE(ListConsistencyCheck(list));
      list = RayPathListDestroy(list);
      list = ListCreate();
      if (kAllocatedBytesExact) {
      EXPECT_EQ(AllocatedBytes(), before) << "nothing leaked";
    }
    }
  }
}

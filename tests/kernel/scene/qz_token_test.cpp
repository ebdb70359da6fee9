/*
 * Checks the header line of token files in both directions, along with the transmission mode that
 * can be read from such a file. ReadTokenFile takes a callback without arguments, so the tests
 * pass the expected kind in, and the reader's answer out, through file-level variables that must
 * be set before each read. Table rows pair an input text with the result, and where it matters the
 * message and the token error number. The writing test feeds its own output back to the reader.
 */
#include "kernel/scene/qz_token.h"

#include "kernel/base/token.h"
#include "tests/kernel/base/token_testing.h"

namespace {

using Header = TokenLib;

int header_result = -1;
int header_kind = 0;
// Turns the three-way answer of ReadHeader into the plain success flag for ReadTokenFile; the
// exact answer stays in header_result, where 1 is ASCII, 2 binary and 0 refused.
int ReadHeaderBody() {
  header_result = ReadHeader(header_kind);
  // a binary body follows the header line: the caller switches the input
  if (header_result == HEADER_BINARY) SetBinaryFileFormatIn(TokenGetCurrentIn());
  return header_result != 0;
}

TEST_F(Header, ChecksTheHeaderLine) {
  struct { const char* text; int kind; int result; const char* message; } rows[] = {
      {"* written by us\n* more\nkolvarinthe version 1 scene ascii\nend\n", KIND_SCENE, 1, ""},
      {"kolvarinthe version 2 dop bin\n", KIND_DOP, 2, ""},
      {"KOLV VERSION 2 conf ASCII\n", KIND_CONFIGURATION, 1, ""},
      {"kolvarinthe version 3 scene ascii\n", KIND_SCENE, 0, "Line 1: Unexpected token <3> in file h.dat.\n"},
      {"kolvarinthe version 2 field ascii\n", KIND_SCENE, 0, "Line 1: Unexpected token <field> in file h.dat.\n"},
      {"kolvarinthe version 2 scene binary\n", KIND_SCENE, 0, "Line 1: Unexpected token <binary> in file h.dat.\n"},
      {"kolvarinthe\nversion 2 scene\n", KIND_SCENE, 0, "Line 3: Unexpected token <> in file h.dat.\n"},
      {"version 2 scene ascii\n", KIND_SCENE, 0, "Line 1: Unexpected token <version> in file h.dat.\n"},
      {"kolvarinthe version 2 x ascii\n", 8, 0, "Line 1: Unexpected token <x> in file h.dat.\n"},
      {"kolvarinthe version -2 scene ascii\n", KIND_SCENE, 0, "Line 1: Unexpected token <-2> in file h.dat.\n"},
  };
  for (auto& r : rows) {
    // Each row gets its own SetUp and TearDown, besides the pair the test framework runs around
    // the whole test.
    SetUp();
    In(r.text, "h.dat");
    header_kind = r.kind;
    testing::internal::CaptureStderr();
    ReadTokenFile(ReadHeaderBody);
    std::string msg = testing::internal::GetCapturedStderr();
    EXPECT_EQ(header_result, r.result) << r.text;
    EXPECT_EQ(msg, r.message) << r.text;  // an accepted header says nothing
    EXPECT_EQ(TokenError(), r.result == 0 ? 5 : 0) << r.text;
    TearDown();
    files_.clear();
  }
}

TEST_F(Header, KindKeywords) {
  // Kind 8 inside the range, and 0, 16 and -1 around it, have no keyword and give 0.
  struct { int kind; int keyword; } rows[] = {
      {1, TK_SCENE}, {2, TK_POINT}, {3, TK_NORMAL}, {4, TK_MATERIAL}, {5, TK_PATH},
      {6, TK_FIELD}, {7, TK_CONFIGURATION}, {8, 0}, {9, TK_MCV}, {10, TK_DOP},
      {11, TK_VGRAPH}, {12, TK_VOLTAGE}, {13, TK_SCRIPT}, {14, TK_TERRAIN}, {15, TK_FRESNEL},
      {0, 0}, {16, 0}, {-1, 0},
  };
  for (auto& r : rows) EXPECT_EQ(HeaderKindKeyword(r.kind), r.keyword) << r.kind;
}

int records_written = 0;
void DopRecords() {
  ++records_written;
  PutToken(0, TK_GDOP);  // optional: left out in binary
  PutInt(7);
}

TEST_F(Header, WritesTheLineThenBinaryRecords) {
  WriteHeaderSetRecords(KIND_DOP, DopRecords);
  FILE* f = Out(2);
  WriteHeader(KIND_DOP, HEADER_BINARY, 2);
  EXPECT_EQ(records_written, 1);
  // The explicit length 4 keeps the zero bytes in the expected string. PutInt(7) gives 07 00 00
  // 00, and the optional token before it leaves no byte.
  EXPECT_EQ(Contents(f), std::string("* Kolvarinthe v3.5.1 token file\nkolvarinthe version 2 dop bin \n") +
                            std::string("\x07\0\0\0", 4));
  FILE* g = Out(1);
  WriteHeader(KIND_SCENE, HEADER_ASCII, 1);
  EXPECT_EQ(Contents(g), "* Kolvarinthe v3.5.1 token file\nkolvarinthe version 2 scene ascii \n");
  WriteHeaderSetRecords(KIND_DOP, nullptr);

  // what is written reads back, and the reader stands at the binary data
  fflush(f);
  // The stream was just written, so it must be flushed and repositioned before it can be read.
  rewind(f);
  TokenSetIn(0, f, "w.dat");
  header_kind = KIND_DOP;
  EXPECT_EQ(ReadTokenFile(ReadHeaderBody), 1);
  EXPECT_EQ(header_result, 2);
  // This gives 7 only because ReadHeaderBody switched the input to binary right after the header
  // line.
  EXPECT_EQ(GetInt(), 7);
}

int trans_binary = 0;
int trans_result = -1;
// Reports success even for a refused mode; the test judges by trans_result and TokenError instead.
int ReadTrans() {
  trans_result = ReadTransMode(trans_binary);
  return 1;
}

TEST_F(Header, ReadsTheTransmissionMode) {
  // The keyword is optional, and the mode may be a word or its number.
  struct { const char* text; int result; int error; } rows[] = {
      {"transmode combined\n", 1, 0}, {"combined\n", 1, 0}, {"transmode 1\n", 1, 0},
      {"1\n", 1, 0}, {"transmode 2\n", 0, 5}, {"simple\n", 0, 5},
  };
  for (auto& r : rows) {
    SetUp();
    In(r.text);
    testing::internal::CaptureStderr();
    ReadTokenFile(ReadTrans);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(trans_result, r.result) << r.text;
    EXPECT_EQ(TokenError(), r.error) << r.text;
    TearDown();
    files_.clear();
  }
}

using HeaderDeath = TokenLib;
TEST_F(HeaderDeath, RefusesKindsWithoutKeyword) {
  Out();
  // EXPECT_EXIT runs the statement in a child process, so the second case still runs after the
  // first has exited.
  EXPECT_EXIT(WriteHeader(8, HEADER_ASCII, 0), ::testing::ExitedWithCode(255), "in WriteHeader\\(\\): type\\?");
  EXPECT_EXIT(WriteHeader(KIND_SCRIPT, HEADER_ASCII, 0), ::testing::ExitedWithCode(255),
              "in WriteHeader\\(\\): type\\?");
}

}  // namespace

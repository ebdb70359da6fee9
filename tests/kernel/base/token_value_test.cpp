// Typed values: the written ASCII layout, the binary bytes, round trips of
// every type in both forms, and the readers' failures.
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "kernel/base/physics.h"
#include "kernel/base/sym.h"
#include "tests/kernel/base/token_testing.h"
#include "testsupport/comma_locale.h"

namespace {

using Values = TokenLib;

std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int c : b) s.push_back(static_cast<char>(c));
  return s;
}

TEST_F(Values, WritesRealsWithThePrecision) {
  struct { int precision; double value; const char* text; } rows[] = {
      {6, 1.5, "1.500000e+00 "},
      {3, 1.5, "1.500e+00 "},
      {-1, 1.5, "0x1.8p+0 "},
      {0, -2.0, "-2e+00 "},
      {6, 0.0, "0.000000e+00 "},
  };
  for (auto& r : rows) {
    FILE* f = Out();
    TokenSetPrecision(r.precision);
    PutReal(r.value);
    EXPECT_EQ(Contents(f), r.text);
  }
}

// The C library's own text of one number under the "C" locale: the form
// the files have always held.
template <class T>
std::string CText(const char* format, int precision, T v) {
  static locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
  locale_t previous = uselocale(c_locale);
  char buf[256];
  if (precision == INT_MIN) snprintf(buf, sizeof buf, format, v);
  else snprintf(buf, sizeof buf, format, precision, v);
  uselocale(previous);
  return buf;
}

// Writes each value on a line of its own and returns the lines.
template <class Put, class T>
std::vector<std::string> Written(TokenLib* lib, const std::vector<T>& values, Put put) {
  FILE* f = lib->Out();
  for (T v : values) {
    put(v);
    PutToken(1, TOKEN_NEWLINE);
  }
  std::vector<std::string> lines;
  std::string text = TokenLib::Contents(f), line;
  for (char c : text) {
    if (c != '\n') line.push_back(c);
    else lines.push_back(line), line.clear();
  }
  return lines;
}

// Reals are written with the text "%.*e " gives under the "C" locale, at
// every precision the settings allow, on the values where a formatter can
// go wrong: signed zeros, subnormals, the ends of the range, ties in the
// last digit, nines that carry into the next exponent, infinities and
// NaNs; and on random bit patterns from a fixed seed.  A negative
// precision writes "%a ".
TEST_F(Values, RealsAreWrittenAsTheCLibraryWritesThem) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<double> values = {
      0.0, -0.0, 1.0, -1.0, 0.1, 1.0 / 3.0, 2.0 / 3.0, 3.141592653589793, 6.02214076e23,
      std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::denorm_min(),
      2.2250738585072009e-308,  // largest subnormal
      std::numeric_limits<double>::min(), 1e-300, -1e-300, 1e-310, 4.9406564584124654e-320,
      std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(), 1e300, 1e23, 1e22,
      9.9999995e+99, 9.9999995e-99, 9.9999999999999995e+99, 999999.5, 9999999.0, 0.99999999,
      9.5, 2.5, 0.5, 1.5, 0.125, 0.375, 1.25, 1e15 + 0.5, 5e-324,  // ties at some precision
      123456789012345678.0, 9007199254740993.0, 0.30000000000000004, 1e-5, 1e5,
      inf, -inf, nan, -nan};
  uint64_t state = 0x9e3779b97f4a7c15ull;
  for (int i = 0; i < 400; ++i) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    uint64_t bits = state ^ (state >> 29);
    double v;
    memcpy(&v, &bits, 8);
    values.push_back(v);
  }
  std::vector<int> precisions;
  for (int p = 0; p <= 20; ++p) precisions.push_back(p);
  for (int p : {25, 30, 40, 60, 100, 119, 120, -1}) precisions.push_back(p);
  for (int precision : precisions) {
    TokenSetPrecision(precision);
    std::vector<std::string> lines = Written(this, values, [](double v) { PutReal(v); });
    ASSERT_EQ(lines.size(), values.size());
    for (size_t i = 0; i < values.size(); ++i) {
      std::string expected =
          precision < 0 ? CText("%a ", INT_MIN, values[i]) : CText("%.*e ", precision, values[i]);
      ASSERT_EQ(lines[i], expected) << "precision " << precision << ", value " << std::hexfloat << values[i];
    }
  }
  // a vector's components, a float and the precision ceiling go the same way
  TokenSetPrecision(500);
  std::vector<std::string> lines = Written(this, std::vector<double>{1e-300}, [](double v) {
    TDVector3 p{v, -v, 9.9999995e+99};
    PutVector3(&p);
    PutFloat(1.1f);
  });
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], CText("%.*e ", 120, 1e-300) + CText("%.*e ", 120, -1e-300) +
                          CText("%.*e ", 120, 9.9999995e+99) + CText("%.*e ", 120, double(1.1f)));
}

// Integers as "%d " (the 16-bit writer after its cut) and bytes as "%X ".
TEST_F(Values, IntegersAreWrittenAsTheCLibraryWritesThem) {
  std::vector<int> values = {0, 1, -1, 9, 10, 255, 256, 32767, 32768, 65535, 65536, 70000, -32768, -32769,
                             1000000007, INT_MAX, INT_MIN, INT_MIN + 1};
  std::vector<std::string> ints = Written(this, values, [](int v) { PutInt(v); });
  std::vector<std::string> shorts = Written(this, values, [](int v) { PutInt16(v); });
  std::vector<std::string> bytes = Written(this, values, [](int v) { PutByte(v); });
  std::vector<std::string> bits = Written(this, values, [](int v) { PutBit(v); });
  for (size_t i = 0; i < values.size(); ++i) {
    const int v = values[i];
    EXPECT_EQ(ints[i], CText("%d ", INT_MIN, v)) << v;
    EXPECT_EQ(shorts[i], CText("%d ", INT_MIN, int(int16_t(uint16_t(v))))) << v;
    EXPECT_EQ(bytes[i], CText("%X ", INT_MIN, unsigned(static_cast<unsigned char>(v)))) << v;
    EXPECT_EQ(bits[i], CText("%d ", INT_MIN, v)) << v;
  }
}

TEST_F(Values, LaysOutBlocksAndLongLines) {
  FILE* f = Out();
  TDVector3 p{1, 2, 3};
  TokenSetPrecision(1);
  PutToken(0, TK_RECEIVER);
  PutToken(0, TOKEN_LBRACE);
  PutToken(1, TK_POINT);
  PutVector3(&p);
  PutToken(1, TOKEN_RBRACE);
  // "}" ends its line but does not begin one
  EXPECT_EQ(Contents(f), "receiver {\n  point 1.0e+00 2.0e+00 3.0e+00 }\n");
  // with a line end before it, the brace stands on its own line, indented at
  // the depth of the block it closes
  FILE* g = Out();
  PutToken(0, TK_RECEIVER);
  PutToken(0, TOKEN_LBRACE);
  PutToken(1, TK_POINT);
  PutVector3(&p);
  PutToken(0, TOKEN_NEWLINE);
  PutToken(1, TOKEN_RBRACE);
  EXPECT_EQ(Contents(g), "receiver {\n  point 1.0e+00 2.0e+00 3.0e+00 \n  }\n");
}

TEST_F(Values, GoldenLayout) {
  FILE* f = Out();
  TDVector3 v{1, 2, 3};
  PutToken(1, TK_RECEIVER);
  PutToken(1, TOKEN_LBRACE);
  PutToken(1, TK_POINT);
  TokenSetPrecision(0);
  PutVector3(&v);
  PutToken(1, TOKEN_NEWLINE);
  PutToken(1, TOKEN_RBRACE);
  // sixteen integers inside a block: the 16th starts an indented line
  PutToken(1, TOKEN_LBRACE);
  for (int i = 1; i <= 16; ++i) PutInt(i);
  PutToken(1, TOKEN_NEWLINE);
  // 13 tokens, then a vector crosses the limit and stays on the line
  for (int i = 0; i < 13; ++i) PutInt(0);
  PutVector3(&v);
  PutInt(7);
  PutToken(1, TOKEN_NEWLINE);
  PutToken(1, TOKEN_NEWLINE);  // an empty line in a block holds the indent
  PutPoint(1, 2);              // never indented
  PutToken(1, TOKEN_END);      // "end" closes the block like "}"
  PutToken(1, TOKEN_RBRACE);   // depth never drops below 0
  PutComment("note");
  PutUsrToken("Hello World");
  PutString("bare");
  PutByte(255);
  PutOnOff(1);
  PutOnOff(0);
  PutBit(1);
  PutInt16(70000);
  PutFloat(0.5f);
  PutToken(1, TOKEN_NEWLINE);
  const char* expected =
      "receiver {\n"
      "  point 1e+00 2e+00 3e+00 \n"
      "  }\n"
      "{\n"
      "  1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 \n"
      "  16 \n"
      "  0 0 0 0 0 0 0 0 0 0 0 0 0 1e+00 2e+00 3e+00 \n"
      "  7 \n"
      "  \n"
      "1e+00 2e+00 end \n"
      "}\n"
      "* note\n"
      "\"Hello World\" bare FF on off 1 4464 5e-01 \n";
  EXPECT_EQ(Contents(f), expected);
  EXPECT_EQ(TokenError(), 0);
}

// Keywords, braces and numbers lay out alike: indented at the start of a
// line by the blocks open around it (a point never), the fifteenth token
// ending its line, a brace ending its own.
TEST_F(Values, TokensOfEveryKindEndAndIndentLinesAlike) {
  FILE* f = Out();
  TokenSetPrecision(1);
  PutToken(0, TOKEN_LBRACE);
  for (int i = 0; i < 16; ++i) PutToken(0, i % 2 ? TK_RECEIVER : TK_PATH);
  PutInt(1);
  PutToken(0, TK_INDEX);
  PutToken(0, TOKEN_RBRACE);
  PutToken(0, TK_PATH);
  PutToken(0, TOKEN_LBRACE);
  PutToken(0, TOKEN_LBRACE);
  PutInt(5);
  PutToken(0, TOKEN_NEWLINE);
  PutReal(2);
  PutToken(0, TOKEN_NEWLINE);
  PutPoint(1, 2);
  PutToken(0, TOKEN_RBRACE);
  PutToken(0, TOKEN_RBRACE);
  std::string line;
  for (int i = 0; i < 15; ++i) line += i % 2 ? "receiver " : "path ";
  EXPECT_EQ(Contents(f), "{\n  " + line + "\n  receiver 1 index }\npath {\n  {\n    5 \n    2.0e+00 \n"
                         "1.0e+00 2.0e+00 }\n  }\n");
}

// A run of labels writes what its tokens one by one write, wherever on the
// line it starts: at the start of an indented line, in the middle, across
// the line's end; with a code among them that is no keyword; in binary
// nothing.
TEST_F(Values, TokenRunsWriteAsTokensOneByOne) {
  static const int labels[] = {TK_PATH, TK_RECEIVER, TK_INDEX};
  static const int mixed[] = {TK_FIELD, TOKEN_END, TK_PHI};
  for (const int* codes : {labels, mixed}) {
    for (int before = 0; before <= 14; ++before) {
      auto write = [&](bool run) {
        FILE* f = Out();
        PutToken(0, TOKEN_LBRACE);
        for (int i = 0; i < before; ++i) PutInt(i);
        if (run) PutTokens(codes, 3);
        else
          for (int i = 0; i < 3; ++i) PutToken(0, codes[i]);
        PutInt(7);
        return Contents(f);
      };
      EXPECT_EQ(write(true), write(false)) << before << " tokens before";
    }
  }
  FILE* f = Out();
  SetBinaryFileFormatOut(0);
  PutTokens(labels, 3);
  EXPECT_EQ(Contents(f), "");
}

TEST_F(Values, MatrixCountsAllItsNumbers) {
  FILE* f = Out();
  TokenSetPrecision(0);
  double m2[4] = {1, 2, 3, 4};
  for (int i = 0; i < 10; ++i) PutInt(0);
  PutMatrix2(m2);  // 14 tokens: the line goes on
  PutInt(5);       // 15th
  PutInt(6);
  EXPECT_EQ(Contents(f), "0 0 0 0 0 0 0 0 0 0 1e+00 2e+00 3e+00 4e+00 5 \n6 ");
}

// Every writer in binary, byte for byte.
TEST_F(Values, BinaryBytes) {
  FILE* f = Out();
  SetBinaryFileFormatOut(0);
  TDVector2 v2{1.0, -2.0};
  TDVector3 v3{0.5, 0.0, 2.0};
  TDComplex c{1.0, 0.0};
  double m2[4] = {1, 0, 0, 0};
  PutToken(0, TK_POINT);  // optional: nothing
  PutToken(0, TOKEN_LBRACE);
  PutComment("no comments in binary");
  PutInt(-2);
  PutInt16(0x12345);
  PutReal(1.0);
  PutDouble(-2.0);
  PutFloat(1.0f);
  PutVector2(&v2);
  PutVector3(&v3);
  PutComplex(&c);
  PutMatrix2(m2);
  PutPoint(1.0, 2.0);
  PutNormal(0.0, 0.0);
  Put3DNormal(0, 0, 1.0);
  double m3[9] = {0, 0, 0, 0, 0, 0, 0, 0, -2.0};
  PutMatrix3(m3);
  PutByte(255);
  PutOnOff(7);
  PutOnOff(0);
  PutString("ab");
  PutBit(1);
  PutBit(0);
  PutBit(1);
  PutBits();
  PutBits();  // nothing pending: nothing written
  std::string expected = Bytes({0xFE, 0xFF, 0xFF, 0xFF, 0x45, 0x23});
  auto real = [&](double d) {
    unsigned char b[8];
    uint64_t u;
    memcpy(&u, &d, 8);
    for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(u >> (8 * i));
    expected.append(reinterpret_cast<char*>(b), 8);
  };
  real(1.0);
  expected += Bytes({0, 0, 0, 0, 0, 0, 0, 0xC0});  // -2.0
  expected += Bytes({0, 0, 0x80, 0x3F});           // 1.0f
  for (double d : {1.0, -2.0, 0.5, 0.0, 2.0, 1.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 2.0, 0.0, 0.0, 0.0, 0.0, 1.0})
    real(d);
  for (int i = 0; i < 8; ++i) real(0.0);
  expected += Bytes({0, 0, 0, 0, 0, 0, 0, 0xC0});  // matrix element -2.0
  expected += Bytes({0xFF, 1, 0, 'a', 'b', 0, 5, 0, 0, 0});
  EXPECT_EQ(Contents(f), expected);
  EXPECT_EQ(std::string(expected.substr(6, 8)), Bytes({0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
}

TEST_F(Values, ThirtyTwoBitsMakeOneWord) {
  FILE* f = Out();
  SetBinaryFileFormatOut(0);
  for (int i = 0; i < 32; ++i) PutBit(i == 0 || i == 31);
  PutBits();
  EXPECT_EQ(Contents(f), Bytes({1, 0, 0, 0x80}));
}

// Everything written is read back the same, in both forms.
TEST_F(Values, RoundTripsEveryType) {
  for (int binary : {0, 1}) {
    for (int precision : {6, -1}) {
      FILE* f = Out();
      if (binary) SetBinaryFileFormatOut(0);
      TokenSetPrecision(precision);
      TDVector2 v2{0.1, -1e300};
      TDVector3 v3{kPi, -0.0, 6.02e23};
      TDComplex c{-1.25, 3e-310};
      double m3[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9.5};
      PutInt(-2147483647 - 1);
      PutInt(2147483647);
      PutInt(-1);  // read back as unsigned
      PutInt(123);
      PutInt16(77);
      PutVector3(&v3);
      PutInt16(-32768);
      PutReal(1.0 / 3.0);
      PutDouble(-1e-5);
      PutFloat(0.1f);
      PutVector2(&v2);
      PutVector3(&v3);
      PutComplex(&c);
      PutMatrix3(m3);
      PutByte(0xA7);
      PutOnOff(1);
      PutOnOff(0);
      for (int i = 0; i < 40; ++i) PutBit(i % 3 == 0);
      PutBits();
      PutInt(42);
      fflush(f);
      rewind(f);
      TokenSetIn(0, f, "rt");
      if (binary) SetBinaryFileFormatIn(0);
      SCOPED_TRACE(binary ? "binary" : "ascii");
      EXPECT_EQ(GetInt(), -2147483647 - 1);
      EXPECT_EQ(GetInt(), 2147483647);
      EXPECT_EQ(GetUInt32(), 4294967295u);
      EXPECT_EQ(GetPosInt(), 123);
      EXPECT_EQ(GetPosInt16(), 77);
      TDVector3 w;
      EXPECT_EQ(GetVector3(&w), 1);
      EXPECT_TRUE(std::signbit(w.y));
      EXPECT_EQ(GetInt16(), -32768);
      // six digits in ASCII, exact with %a and in binary
      double third = GetReal();
      if (binary || precision < 0) EXPECT_EQ(third, 1.0 / 3.0);
      else EXPECT_EQ(third, 3.333333e-01);
      EXPECT_DOUBLE_EQ(GetDouble(), -1e-5);
      EXPECT_EQ(GetFloat(), 0.1f);
      // exact in binary and with %a; six digits after the point otherwise
      auto same = [&](double a, double b) {
        return binary || precision < 0 ? a == b : std::fabs(a - b) <= 5e-7 * std::fabs(b);
      };
      TDVector2 r2;
      TDVector3 r3;
      TDComplex rc;
      double rm[9];
      EXPECT_EQ(GetVector2(&r2), 1);
      EXPECT_PRED2(same, r2.x, 0.1);
      EXPECT_PRED2(same, r2.y, -1e300);
      EXPECT_EQ(GetPoint3(&r3), 1);
      EXPECT_PRED2(same, r3.x, kPi);
      EXPECT_TRUE(std::signbit(r3.y));
      EXPECT_PRED2(same, r3.z, 6.02e23);
      EXPECT_EQ(GetComplex(&rc), 1);
      EXPECT_EQ(rc.re, -1.25);
      EXPECT_NEAR(rc.im, 3e-310, 1e-315);
      EXPECT_EQ(GetMatrix3(rm), 1);
      for (int i = 0; i < 9; ++i) EXPECT_EQ(rm[i], m3[i]);
      if (binary) {
        EXPECT_EQ(GetByte(), 0xA7);
      } else {
        EXPECT_EQ(NextToken(), TOKEN_WORD);  // bytes are read from binary files only
        EXPECT_STREQ(ZuGetToken(), "a7");
      }
      EXPECT_EQ(GetOnOff(), 1);
      EXPECT_EQ(GetOnOff(), 0);
      for (int i = 0; i < 40; ++i) EXPECT_EQ(GetBit(), i % 3 == 0 ? 1 : 0) << i;
      GotBits();
      EXPECT_EQ(GetInt(), 42);
      EXPECT_EQ(TokenError(), 0);
      files_.pop_back();
      fclose(f);
    }
  }
}

TEST_F(Values, SkipsValues) {
  In("1.5 $undefined 2 3 4 x 7\n");
  SkipReal();
  SkipDouble();  // a $ word is not looked up
  SkipVector3();
  EXPECT_EQ(TokenError(), 0);
  SkipFloat();
  EXPECT_EQ(TokenError(), 5);
  EXPECT_EQ(GetInt(), 7);
  SkipReal();
  EXPECT_EQ(TokenError(), 5);  // the end of the file too
}

TEST_F(Values, SkipsOptionalLabels) {
  In("height 5 6 { 7 end\n");
  EXPECT_EQ(SkipOptionalToken(TK_HEIGHT), 1);
  EXPECT_EQ(GetInt(), 5);
  EXPECT_EQ(SkipOptionalToken(TK_HEIGHT), 0);  // left out
  EXPECT_EQ(GetInt(), 6);
  EXPECT_EQ(SkipToToken(TOKEN_END), TOKEN_END);
  EXPECT_EQ(SkipToToken(TOKEN_END), 0);
  EXPECT_EQ(TokenError(), 3);
}

// The integer and real readers on ASCII text: value and error number.
TEST_F(Values, ReadsTextAsValues) {
  TDSymbol* sym;
  SymbolPoolCreate();
  sym = SymbolInsert(4, nullptr, "$n", 2);
  SymbolPutStringValue(sym, "-12", 3);
  struct { const char* text; int (*read)(); int value; int error; } ints[] = {
      {"0012", GetInt, 12, 0},
      {"-0", GetInt, 0, 0},
      {"+", GetInt, 0, 0},  // a lone sign reads as 0
      {"1.5", GetInt, 0, 5},
      {"12abc", GetInt, 0, 5},
      {"4294967297", GetInt, 0, 5},  // out of range, not wrapped
      {"2147483648", GetInt, 0, 5},
      {"-2147483648", GetInt, -2147483647 - 1, 0},
      {"$n", GetInt, -12, 0},
      {"$m", GetInt, 0, 10},
      {"word", GetInt, 0, 5},
      {"", GetInt, 0, 3},
      {"-3", GetPosInt, 0, 5},
      {"3", GetPosInt, 3, 0},
      {"$n", GetPosInt, 0, 5},
      {"70000", GetInt16, 4464, 0},
      {"-1", GetPosInt16, 0, 5},
      {"-65536", GetPosInt16, 0, 5},
      {"40000", GetPosInt16, 0, 5},
      {"on", GetOnOff, 1, 0},
      {"off", GetOnOff, 0, 0},
      {"1", GetOnOff, 1, 0},
      {"7", GetOnOff, 1, 0},
      {"0", GetOnOff, 0, 0},
      {"maybe", GetOnOff, 0, 5},
      {"5", GetBit, 5, 0},
  };
  for (auto& r : ints) {
    In(std::string(r.text) + "\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(r.read(), r.value) << r.text;
    std::string msg = testing::internal::GetCapturedStderr();
    EXPECT_EQ(TokenError(), r.error) << r.text;
    EXPECT_EQ(msg.empty(), r.error == 0) << r.text << msg;
  }
  struct { const char* text; uint32_t value; int error; } u32[] = {
      {"4294967295", 4294967295u, 0}, {"-1", 4294967295u, 0}, {"4294967296", 0, 5}, {"-2147483649", 0, 5}};
  for (auto& r : u32) {
    In(std::string(r.text) + "\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(GetUInt32(), r.value) << r.text;
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(TokenError(), r.error) << r.text;
  }
  struct { const char* text; double value; int error; } reals[] = {
      {"12abc", 12.0, 0}, {"-1.5e3", -1500.0, 0}, {".", 0.0, 0}, {"$n", -12.0, 0},
      {"$x", 0.0, 10}, {"\"1\"", 0.0, 5}, {"", 0.0, 3}, {"0x1.8p+0", 1.5, 0}};
  for (auto& r : reals) {
    In(std::string(r.text) + "\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(GetReal(), r.value) << r.text;
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(TokenError(), r.error) << r.text;
  }
  SymbolPoolDestroy();
}

TEST_F(Values, ReadErrorsNameLineAndFile) {
  In("\n\n 1 x\n", "v.dat");
  GetInt();
  testing::internal::CaptureStderr();
  GetReal();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Line 3: Unexpected token <x> in file v.dat.\n");
  testing::internal::CaptureStderr();
  GetInt();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Line 4: Unexpected end-of-file, file v.dat.\n");
  EXPECT_EQ(TokenError(), 3);
}

TEST_F(Values, HugeRealsNarrowToInfiniteFloats) {
  In("1e300 -1e300 1e-60\n");
  EXPECT_EQ(GetFloat(), INFINITY);
  EXPECT_EQ(GetFloat(), -INFINITY);
  EXPECT_EQ(GetFloat(), 0.0f);
}

// The finite readers refuse what the plain ones narrow to an infinity or
// pass through: each refusal is an unexpected value (error 9) and reads 0.
TEST_F(Values, FiniteReadersRefuseInfinitiesAndNaNs) {
  struct Case {
    const char* text;
    bool float_ok, double_ok;
  } cases[] = {{"1e39", false, true},  {"-1e39", false, true}, {"1e999", false, false},
               {"+inf", false, false}, {"-nan", false, false}, {"3.4e38", true, true},
               {"-2.5", true, true}};
  for (const Case& c : cases) {
    for (int single = 0; single < 2; ++single) {
      In(std::string(c.text) + "\n", "f.dat");
      testing::internal::CaptureStderr();
      const double v = single ? double(GetFiniteFloat()) : GetFiniteDouble();
      const std::string err = testing::internal::GetCapturedStderr();
      const bool ok = single ? c.float_ok : c.double_ok;
      EXPECT_EQ(TokenError(), ok ? 0 : 9) << c.text << (single ? " float" : " double");
      if (ok) {
        EXPECT_EQ(v, single ? double(float(std::strtod(c.text, nullptr))) : std::strtod(c.text, nullptr));
      } else {
        EXPECT_EQ(v, 0) << c.text;
        EXPECT_NE(err.find("Unexpected value"), std::string::npos) << err;
      }
    }
  }
}

TEST_F(Values, VectorKeepsComponentsReadBeforeAFailure) {
  In("1 2 x\n");
  TDVector3 v{9, 9, 9};
  testing::internal::CaptureStderr();
  EXPECT_EQ(GetVector3(&v), 0);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(v.x, 1);
  EXPECT_EQ(v.y, 2);
  EXPECT_EQ(v.z, 0);
  EXPECT_EQ(TokenError(), 5);
}

// A corrupt or truncated binary file is an input error, never the end of
// the program.
TEST_F(Values, BadBinaryInputIsReportedNotFatal) {
  In(Bytes({0xFF, 0xFF, 0xFF, 0xFF, 1, 2}), "r.bin");
  SetBinaryFileFormatIn(0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(GetPosInt(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unexpected value <-1> in binary file r.bin\n");
  EXPECT_EQ(TokenError(), 9);
  testing::internal::CaptureStderr();
  EXPECT_EQ(GetInt(), 0);  // short read: the value is 0, not the bytes that were there
  EXPECT_EQ(GetReal(), 0.0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "cannot read from binary file r.bin: unexpected end of file\n"
            "cannot read from binary file r.bin: unexpected end of file\n");
  EXPECT_EQ(TokenError(), 2);
  EXPECT_EQ(GetBit(), 0);
  EXPECT_EQ(TokenError(), 2);
}

// Every binary reader given fewer bytes than its value needs: error 2 and
// the result 0.
TEST_F(Values, ShortBinaryReadsGiveZero) {
  struct { const char* name; double (*read)(); int have; } rows[] = {
      {"GetInt", [] { return double(GetInt()); }, 3},
      {"GetPosInt", [] { return double(GetPosInt()); }, 3},
      {"GetInt16", [] { return double(GetInt16()); }, 1},
      {"GetPosInt16", [] { return double(GetPosInt16()); }, 1},
      {"GetUInt32", [] { return double(GetUInt32()); }, 3},
      {"GetReal", [] { return GetReal(); }, 7},
      {"GetFloat", [] { return double(GetFloat()); }, 3},
      {"GetByte", [] { return double(GetByte()); }, 0},
      {"GetOnOff", [] { return double(GetOnOff()); }, 0},
      {"GetBit", [] { return double(GetBit()); }, 3},
  };
  for (auto& r : rows) {
    In(std::string(static_cast<size_t>(r.have), '\x11'), "s.bin");
    SetBinaryFileFormatIn(0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(r.read(), 0.0) << r.name;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "cannot read from binary file s.bin: unexpected end of file\n")
        << r.name;
    EXPECT_EQ(TokenError(), 2) << r.name;
  }
}

// Writers put their text straight into the file's buffer where it has
// room and through the C library where it has not: the same records come
// out whatever the buffer (every small size, so that texts straddle its
// end at every offset; none; a stream in memory).
TEST_F(Values, TextIsTheSameWhateverTheFilesBuffer) {
  auto records = [] {
    for (int i = 0; i < 40; ++i) {
      PutToken(0, TK_PATH);
      PutToken(0, TOKEN_LBRACE);
      PutInt(i * 7919 - 100000);
      PutUsrToken(i % 2 ? "a quoted name" : "");
      PutString(std::string(static_cast<size_t>(i * 3), 'w').c_str());
      TDVector3 v{i * 1.25, -1.0 / (i + 1), 1e-300 * i};
      PutVector3(&v);
      PutByte(i * 11);
      PutToken(0, TK_MATERIAL);
      PutToken(0, TOKEN_END);
    }
  };
  TokenSetPrecision(6);
  FILE* plain = Out();
  records();
  const std::string expected = Contents(plain);
  for (int size = 1; size <= 80; ++size) {
    // the buffer is followed by bytes that no write may touch
    std::vector<char> buffer(static_cast<size_t>(size) + 64, '#');
    FILE* f = tmpfile();
    setvbuf(f, buffer.data(), _IOFBF, static_cast<size_t>(size));
    TokenSetOut(0, f, "small");
    records();
    EXPECT_EQ(Contents(f), expected) << "buffer of " << size;
    fclose(f);
    EXPECT_EQ(std::string(buffer.begin() + size, buffer.end()), std::string(64, '#')) << "buffer of " << size;
  }
  FILE* unbuffered = Out();
  setvbuf(unbuffered, nullptr, _IONBF, 0);
  TokenSetOut(0, unbuffered, "unbuffered");
  records();
  EXPECT_EQ(Contents(unbuffered), expected);
  char* text = nullptr;
  size_t length = 0;
  FILE* memory = open_memstream(&text, &length);
  TokenSetOut(0, memory, "memory");
  records();
  fclose(memory);
  EXPECT_EQ(std::string(text, length), expected);
  free(text);
}

// Keywords are copied from a table of fixed slots; a word longer than a
// slot (no keyword of this system's table is) is written whole all the same.
TEST_F(Values, KeywordsOfEveryLengthAreWrittenWhole) {
  static const char* const table[] = {"a", "keyword", "twentythreecharacters_x", "twentyfourcharacters_xyz",
                                      "w_word_of_far_more_than_forty_characters_in_all"};
  TokenDestroy();
  TokenCreate(2, 4, 0, table, 5);
  FILE* f = Out();
  for (int code = -1; code >= -5; --code) PutToken(1, code);
  PutToken(1, TOKEN_END);
  EXPECT_EQ(Contents(f), "a keyword twentythreecharacters_x twentyfourcharacters_xyz "
                         "w_word_of_far_more_than_forty_characters_in_all end \n");
}

TEST_F(Values, FailedWritesAreErrorOne) {
  // a file open for reading refuses every write at once
  FILE* ro = tmpfile();
  FILE* f = fdopen(dup(fileno(ro)), "r");
  fclose(ro);
  files_.push_back(f);
  TokenSetOut(0, f, "ro");
  TDVector3 v{1, 2, 3};
  // the layout's own blanks and line ends are level-3 messages
  testing::internal::CaptureStderr();
  PutToken(1, TOKEN_LBRACE);
  PutInt(1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "cannot write to file: Bad file descriptor\n"
            "cannot write NEW_LINE to file\n"
            "cannot write BLANK to file\n"
            "cannot write to file: Bad file descriptor\n");
  EXPECT_EQ(TokenError(), 1);
  for (int binary : {0, 1}) {
    if (binary) SetBinaryFileFormatOut(0);
    testing::internal::CaptureStderr();
    PutVector3(&v);  // reported like every other writer, not fatal
    std::string msg = testing::internal::GetCapturedStderr();
    EXPECT_EQ(msg.substr(0, binary ? 27 : 20), binary ? "cannot write to binary file" : "cannot write to file");
    EXPECT_EQ(TokenError(), 1);
  }
}

using ValuesDeath = TokenLib;
TEST_F(ValuesDeath, MisuseEndsTheProcess) {
  Out();
  EXPECT_EXIT(PutToken(1, 0), ::testing::ExitedWithCode(255), "in PutToken\\(\\): any token\\?");
  EXPECT_EXIT(PutToken(1, -188), ::testing::ExitedWithCode(255), "in PutToken\\(\\): any token\\?");
  EXPECT_EXIT(PutToken(1, INT32_MIN), ::testing::ExitedWithCode(255), "in PutToken\\(\\): any token\\?");
  SetBinaryFileFormatOut(0);
  EXPECT_EXIT(PutToken(1, TOKEN_END), ::testing::ExitedWithCode(255),
              "in PutToken\\(\\): binary but required token: end\\?");
  EXPECT_EXIT(PutToken(1, TOKEN_LBRACE), ::testing::ExitedWithCode(255),
              "in PutToken\\(\\): binary but required token: no-string\\?");
  In("1\n");
  EXPECT_EXIT(GetByte(), ::testing::ExitedWithCode(255), "in GetByte\\(\\): file format\\?");
}

}  // namespace

namespace {

using ValuesLocaleDeathTest = TokenLib;
TEST_F(ValuesLocaleDeathTest, DecimalPointUnderACommaLocale) {
  const char* name = CommaLocale();
  if (!name) GTEST_SKIP() << "no locale with a decimal comma available";
  FILE* f = Out();
  auto child = [&] {
    if (!setlocale(LC_ALL, name)) exit(3);
    char buf[16];
    snprintf(buf, sizeof buf, "%.1f", 1.5);
    if (strcmp(buf, "1,5") != 0) exit(5);  // the comma locale is really in force
    TokenSetPrecision(1);
    PutReal(1.5);
    fflush(f);
    rewind(f);
    TokenSetIn(0, f, "c");
    double back = GetReal();
    exit(Contents(f) == "1.5e+00 " && back == 1.5 ? 0 : 4);
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

}  // namespace

namespace {

// A vector or complex reader that fails part-way keeps the components read
// before the failure and sets the failed one and every later one to 0,
// never leaving what the memory held; in ASCII (a word where a number
// belongs) and in binary (a record cut short).
TEST_F(Values, FailedVectorReadsZeroTheRest) {
  struct Row {
    const char* name;
    int parts;
    int (*read)(double* out);
  };
  const Row rows[] = {
      {"GetVector2", 2, [](double* o) { TDVector2 v{7, 7}; int r = GetVector2(&v); o[0] = v.x, o[1] = v.y; return r; }},
      {"GetVector3", 3,
       [](double* o) { TDVector3 v{7, 7, 7}; int r = GetVector3(&v); o[0] = v.x, o[1] = v.y, o[2] = v.z; return r; }},
      {"GetPoint3", 3,
       [](double* o) { TDVector3 v{7, 7, 7}; int r = GetPoint3(&v); o[0] = v.x, o[1] = v.y, o[2] = v.z; return r; }},
      {"GetComplex", 2, [](double* o) { TDComplex c{7, 7}; int r = GetComplex(&c); o[0] = c.re, o[1] = c.im; return r; }},
  };
  for (const Row& row : rows) {
    for (int good = 0; good < row.parts; ++good) {
      for (bool binary : {false, true}) {
        SCOPED_TRACE(std::string(row.name) + (binary ? " binary, " : " ascii, ") + std::to_string(good) + " read");
        std::string text;
        if (binary) {
          for (int i = 0; i < good; ++i) {
            double v = 1.5 + i;
            text.append(reinterpret_cast<const char*>(&v), 8);
          }
          text.append("\x01\x02", 2);  // the next value cut short
        } else {
          for (int i = 0; i < good; ++i) text += std::to_string(1.5 + i) + " ";
          text += "word 9 9\n";
        }
        In(text, "v.dat");
        if (binary) SetBinaryFileFormatIn(0);
        testing::internal::CaptureStderr();
        double got[3] = {-1, -1, -1};
        EXPECT_EQ(row.read(got), 0);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(TokenError(), binary ? 2 : 5);
        for (int i = 0; i < row.parts; ++i) EXPECT_EQ(got[i], i < good ? 1.5 + i : 0.0) << "component " << i;
      }
    }
  }
}

}  // namespace

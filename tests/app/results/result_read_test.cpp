// The checks shared by the result readers: header kind and form, announced
// counts against the file's size, finite values, the extremes' text and
// the one-transmitter section with point and area records.
#include "app/results/result_read.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <string>

#include "app/domain/Qel_Transmitter.h"
#include "kernel/base/token.h"
#include "kernel/scene/qz_token.h"
#include "tests/app/framework/app_testing.h"

namespace {

// Runs the checks that the result readers share on token text held in memory. A TokenInput makes
// its text the current input, and the check under test then works on that without being handed a
// file. A refusal shows as 0, false or null, together with either a message in the MessageLog or
// an error code taken with TokenError().
class ResultChecks : public ::testing::Test {
 protected:
  void SetUp() override { AppKernelUp(); }
};

TEST_F(ResultChecks, HeaderKindAndForm) {
  struct Case {
    const char* text;
    // The message for a binary header that is to be refused; null where binary is accepted.
    const char* binary_refused;
    // 0 for a refused header, 1 for ASCII, 2 for binary.
    int form;
    std::vector<std::string> messages;
    // A refused binary header must leave the input in ASCII mode, as the third row checks.
    bool binary_after;
  } cases[] = {
      {"kolvarinthe version 2 voltage ascii\n", "no binary", 1, {}, false},
      {"kolvarinthe version 2 dop ascii\n", "no binary", 0, {"unknown"}, false},
      {"kolvarinthe version 2 voltage bin\n", "no binary", 0, {"no binary"}, false},
      {"kolvarinthe version 2 voltage bin\n", nullptr, 2, {}, true},
      {"", nullptr, 0, {"unknown"}, false},
  };
  for (const Case& c : cases) {
    TokenInput in(c.text, "h.vol");
    MessageLog log;
    testing::internal::CaptureStderr();
    EXPECT_EQ(ResultReadHeader(KIND_VOLTAGE, "unknown", c.binary_refused), c.form) << c.text;
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.Texts(), c.messages) << c.text;
    EXPECT_EQ(IsBinaryFileFormatIn() != 0, c.binary_after) << c.text;
    TokenError();
  }
}

// Counts are held to the whole file: 8 bytes per binary value, at least 2
// per ASCII number; a count beyond is the end of the file, reported before
// anything is allocated.
TEST_F(ResultChecks, AnnouncedCountsMustFitTheFile) {
  const std::string text(100, ' ');  // a file of 100 bytes
  TokenInput in(text, "c.dat");
  // 50 numbers at 2 bytes are exactly the 100 bytes, so the limit itself still fits; 51 would need
  // 102.
  EXPECT_TRUE(ResultCountFits(50, kResultAsciiNumber, 8));
  EXPECT_EQ(TokenError(), 0);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(ResultCountFits(51, kResultAsciiNumber, 8));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Unexpected end-of-file"), std::string::npos);
  EXPECT_EQ(TokenError(), TOKEN_ERR_EOF);
  // sizes in 64 bits: a product beyond 32 bits is not wrapped
  testing::internal::CaptureStderr();
  // 2^40 numbers at 2 bytes are 2^41 bytes, whose low 32 bits are all zero: cut to 32 bits, the
  // product would seem to fit.
  EXPECT_FALSE(ResultCountFits(uint64_t(1) << 40, kResultAsciiNumber, 8));
  EXPECT_FALSE(ResultCountFits(UINT64_MAX, kResultAsciiNumber, 8));
  testing::internal::GetCapturedStderr();
  TokenError();
  // From here a count is measured in binary values: 12 of 8 bytes take 96 and fit, 13 take 104 and
  // do not.
  SetBinaryFileFormatIn(0);
  EXPECT_TRUE(ResultCountFits(12, kResultAsciiNumber, 8));
  testing::internal::CaptureStderr();
  EXPECT_FALSE(ResultCountFits(13, kResultAsciiNumber, 8));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(TokenError(), TOKEN_ERR_EOF);
}

TEST_F(ResultChecks, ComputedValuesMustBeFinite) {
  TokenInput in("x\n", "f.dat");
  EXPECT_TRUE(ResultFinite(-DBL_MAX));
  EXPECT_EQ(TokenError(), 0);
  // The last product overflows a double and becomes infinity, as a computed value can.
  for (double v : {double(INFINITY), -double(INFINITY), double(NAN), 1e200 * 1e200}) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ResultFinite(v));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(TokenError(), TOKEN_ERR_VALUE) << v;
  }
}

TEST_F(ResultChecks, ExtremesOfAnEmptySetReadAsNone) {
  // A search for the lowest value starts at DBL_MAX and one for the highest at -DBL_MAX; where the
  // start value is still there, no value was found.
  EXPECT_EQ(ResultExtreme(DBL_MAX), "none");
  EXPECT_EQ(ResultExtreme(-DBL_MAX), "none");
  EXPECT_EQ(ResultExtreme(-50), "-50");
  EXPECT_EQ(ResultExtreme(1e300), "1e+300");
}

TEST_F(ResultChecks, OneTransmitterSection) {
  {
    // The text starts after the word "transmitter". The words index, frequency and power may be
    // left out, as this text and the next show.
    TokenInput in("simple index 4 point 1 2 height 30 antenna isotropic vertical 900 1 end end");
    std::unique_ptr<Qel_Transmitter_Point> t(ResultTransmitterRead("not simple"));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Type(), 0);
    EXPECT_EQ(t->index, 4);
    EXPECT_EQ(t->x, 1);
    EXPECT_EQ(t->height, 30);
  }
  {
    TokenInput in("simple 7 area 0 0 10 20 point 5 6 height 9 antenna isotropic vertical 900 1 end");
    std::unique_ptr<Qel_Transmitter_Point> t(ResultTransmitterRead("not simple"));
    ASSERT_NE(t, nullptr);
    // The cast below is valid only for an area, so another type has to end the test here.
    ASSERT_EQ(t->Type(), 1);
    const auto& a = static_cast<const Qel_Transmitter_Area&>(*t);
    EXPECT_EQ(a.index, 7);
    EXPECT_EQ(a.ymax, 20);
    EXPECT_EQ(a.y, 6);
  }
  {
    TokenInput in("list 1 point 0 0 height 1 end");
    MessageLog log;
    EXPECT_EQ(ResultTransmitterRead("not simple"), nullptr);
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"not simple"});
  }
  {
    // With -3 as the index the failure comes as null with a token error set, where the list above
    // gave the caller's message.
    TokenInput in("simple -3 point 0 0 height 1 end");
    testing::internal::CaptureStderr();
    EXPECT_EQ(ResultTransmitterRead("not simple"), nullptr);
    testing::internal::GetCapturedStderr();
    EXPECT_NE(TokenError(), 0);
  }
}

}  // namespace

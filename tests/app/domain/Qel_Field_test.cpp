// The field record: a field-file record as read (labels and braces
// optional, delay to length) and a kernel record's angles.
#include "app/domain/Qel_Field.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "kernel/propagation/field/field.h"
#include "tests/app/framework/app_testing.h"

namespace {

class FieldRecord : public ::testing::Test {
 protected:
  void SetUp() override { AppKernelUp(); }

  // Reads one record from `text`; the token after it in `next`.
  static bool Read(const std::string& text, Qel_Field& f, int* next = nullptr) {
    TokenInput in(text + " end", "qz.em");
    testing::internal::CaptureStderr();
    const bool ok = f.Read();
    testing::internal::GetCapturedStderr();
    const int error = TokenError();
    if (next) *next = ok ? NextToken() : 0;
    return ok && error == 0;
  }
};

void ExpectSame(const Qel_Field& a, const Qel_Field& b) {
  EXPECT_EQ(a.rxindex, b.rxindex);
  EXPECT_EQ(a.txindex, b.txindex);
  EXPECT_EQ(a.field.first.re, b.field.first.re);
  EXPECT_EQ(a.field.first.im, b.field.first.im);
  EXPECT_EQ(a.field.second.re, b.field.second.re);
  EXPECT_EQ(a.field.second.im, b.field.second.im);
  EXPECT_EQ(a.length, b.length);
  EXPECT_EQ(a.rxphi, b.rxphi);
  EXPECT_EQ(a.rxtheta, b.rxtheta);
  EXPECT_EQ(a.txphi, b.txphi);
  EXPECT_EQ(a.txtheta, b.txtheta);
}

TEST_F(FieldRecord, LabelledBareAndBracelessFormsReadTheSame) {
  const char* labelled =
      "path receiver index 3 transmitter index 1 { field theta 1.5e-3 -2.5e-4 "
      "field phi 7e-5 8e-6 delay 1e-6 phi 0.25 theta 1.5 phi -2.75 theta 0.5 }";
  const char* forms[] = {
      "3 1 1.5e-3 -2.5e-4 7e-5 8e-6 1e-6 0.25 1.5 -2.75 0.5",
      "path receiver index 3 transmitter index 1 field theta 1.5e-3 -2.5e-4 "
      "field phi 7e-5 8e-6 delay 1e-6 phi 0.25 theta 1.5 phi -2.75 theta 0.5",
      "3 1 { 1.5e-3 -2.5e-4 7e-5 8e-6 1e-6 0.25 1.5 -2.75 0.5 }",
      "index 3 index 1 { theta 1.5e-3 -2.5e-4 phi 7e-5 8e-6 1e-6 0.25 1.5 -2.75 0.5 }",
  };
  Qel_Field full;
  int next = 0;
  ASSERT_TRUE(Read(labelled, full, &next));
  EXPECT_EQ(next, TOKEN_END);  // the whole record consumed, the closing brace too
  EXPECT_EQ(full.rxindex, 3);
  EXPECT_EQ(full.txindex, 1);
  EXPECT_EQ(full.field.first.re, 1.5e-3);
  EXPECT_EQ(full.field.first.im, -2.5e-4);
  EXPECT_EQ(full.field.second.re, 7e-5);
  EXPECT_EQ(full.field.second.im, 8e-6);
  // the file's order is arrival phi, arrival theta, departure phi, departure theta
  EXPECT_EQ(full.rxphi, 0.25);
  EXPECT_EQ(full.rxtheta, 1.5);
  EXPECT_EQ(full.txphi, -2.75);
  EXPECT_EQ(full.txtheta, 0.5);
  EXPECT_DOUBLE_EQ(full.length, 299.792458);
  for (const char* form : forms) {
    SCOPED_TRACE(form);
    Qel_Field f;
    ASSERT_TRUE(Read(form, f, &next));
    EXPECT_EQ(next, TOKEN_END);
    ExpectSame(f, full);
  }
}

TEST_F(FieldRecord, MalformedRecordsFailWithTheirErrorLeft) {
  const char* bad[] = {
      "3 1 { field theta 1 0 field phi 0 0 delay 1e-6 phi 0 theta 0 phi 0 }",  // one angle short
      "3 x 1 0 0 0 1e-6 0 0 0 0",                                              // word for an index
      "3 1 1 0 0 0 1e999 0 0 0 0",                                             // delay beyond a double
      "3",                                                                     // cut short
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    Qel_Field f;
    TokenInput in(text, "qz.em");
    testing::internal::CaptureStderr();
    const bool ok = f.Read();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(ok);
    EXPECT_NE(TokenError(), 0);  // left for the file handle's report
    EXPECT_NE(err.find("qz.em"), std::string::npos) << err;
  }
}

// A kernel record keeps cosines; the angle is formed from the cosine alone
// and must stay a number when rounding pushes the cosine past +-1.
TEST_F(FieldRecord, KernelRecordAnglesFromTheirCosines) {
  const double pi = std::acos(-1.0);
  struct Case {
    double c, angle;
  } cases[] = {
      {-1.0, pi}, {1.0, 0.0}, {1.0 + 1e-15, 0.0}, {-1.0 - 1e-15, pi}, {0.0, pi / 2}, {0.5, pi / 3},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.c);
    TDField f{};
    f.field.first = {1e-3, -2e-3};
    f.field.second = {3e-4, 4e-4};
    f.rxcosphi = k.c;
    f.rxcostheta = k.c;
    f.txcosphi = k.c;
    f.txcostheta = k.c;
    // the sines say nothing here: only the cosine counts
    f.rxsinphi = f.rxsintheta = f.txsinphi = f.txsintheta = -0.3;
    f.length = 123.5;
    f.rxindex = 7;
    f.txindex = 2;
    Qel_Field q(f);
    EXPECT_NEAR(q.rxphi, k.angle, 1e-12);
    EXPECT_NEAR(q.rxtheta, k.angle, 1e-12);
    EXPECT_NEAR(q.txphi, k.angle, 1e-12);
    EXPECT_NEAR(q.txtheta, k.angle, 1e-12);
    EXPECT_EQ(q.field.first.re, 1e-3);
    EXPECT_EQ(q.field.first.im, -2e-3);
    EXPECT_EQ(q.field.second.re, 3e-4);
    EXPECT_EQ(q.field.second.im, 4e-4);
    EXPECT_EQ(q.length, 123.5);
    EXPECT_EQ(q.rxindex, 7);
    EXPECT_EQ(q.txindex, 2);
  }
}

// The power hook's record: the arrival end exactly as the full conversion
// makes it (four different cosines, so that no angle can stand in for
// another), nothing of the departure; no arrival angles when none are asked for.
TEST_F(FieldRecord, ArrivalEndOfAKernelRecord) {
  TDField f{};
  f.field.first = {1e-3, -2e-3};
  f.field.second = {3e-4, 4e-4};
  f.rxcostheta = 0.25;
  f.rxcosphi = -0.75;
  f.txcostheta = 0.5;
  f.txcosphi = 1.0 + 1e-15;
  f.length = 123.5;
  f.rxindex = 7;
  f.txindex = 2;
  const Qel_Field full(f);
  Qel_Field expected = full;
  expected.txtheta = expected.txphi = 0.0;
  ExpectSame(Qel_Field::Arrival(f, true), expected);
  EXPECT_NE(full.rxtheta, full.rxphi);
  expected.rxtheta = expected.rxphi = 0.0;
  ExpectSame(Qel_Field::Arrival(f, false), expected);
}

}  // namespace

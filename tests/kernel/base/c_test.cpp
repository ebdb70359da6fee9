/*
 * Checks the complex arithmetic on TDComplex: sums, products, quotients, roots, polar products and
 * printing. Functions that write to a separate result are compared with those that overwrite an
 * operand, as both have to give the same values. Signed zeros and zero divisors get their own
 * table, since an ordinary comparison does not see the sign of a zero.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include "kernel/base/c.h"
#include "kernel/base/err.h"
#include "kernel/base/physics.h"

// A tolerance of 0 asks for equal values, though 0.0 and -0.0 still count as equal.
static void ExpectC(const TDComplex& c, double re, double im, double tol = 1e-15) {
  EXPECT_NEAR(c.re, re, tol);
  EXPECT_NEAR(c.im, im, tol);
}

TEST(Complex, ArithmeticInAndOutOfPlace) {
  const TDComplex a = {1, 2}, b = {3, -4};
  TDComplex out, t;
  cadd3(&a, &b, &out); ExpectC(out, 4, -2, 0);
  t = b; cadd2(&a, &t); ExpectC(t, 4, -2, 0);
  csub3(&a, &b, &out); ExpectC(out, -2, 6, 0);
  // The first operand is subtracted from the second, the reverse of csub3: (3 - 4j) - (1 + 2j) = 2
  // - 6j.
  t = b; csub2(&a, &t); ExpectC(t, 2, -6, 0);
  cmul3(&a, &b, &out); ExpectC(out, 11, 2, 0);  // (1+2j)(3-4j) = 3 + 8 + j(-4 + 6)
  t = b; cmul2(&a, &t); ExpectC(t, 11, 2, 0);
  // (1 + 2j) squared is -3 + 4j. Storing the real part before the imaginary one is computed would
  // spoil it: -3 * 2 + 2 * -3 = -12 instead of 4.
  t = a; cmul2(&t, &t); ExpectC(t, -3, 4, 0);  // aliasing of both operands
  crmul3(2, &a, &out); ExpectC(out, 2, 4, 0);
  t = a; crmul2(-1, &t); ExpectC(t, -1, -2, 0);
  cdivr3(4, &a, &out); ExpectC(out, 0.25, 0.5, 0);
  t = a; cdivr2(2, &t); ExpectC(t, 0.5, 1, 0);
  cradd3(5, &a, &out); ExpectC(out, 6, 2, 0);
  // Here the real number comes first, 5 - a; csubr3 takes it away from a, so the signs are
  // opposite.
  crsub3(5, &a, &out); ExpectC(out, 4, -2, 0);
  csubr3(&a, 5, &out); ExpectC(out, -4, 2, 0);
  cneg2(&a, &out); ExpectC(out, -1, -2, 0);
  t = a; cneg1(&t); ExpectC(t, -1, -2, 0);
  cconj2(&a, &out); ExpectC(out, 1, -2, 0);
  t = a; cconj1(&t); ExpectC(t, 1, -2, 0);
  ccpy2(&b, &out); ExpectC(out, 3, -4, 0);
  cinit2(7, &out); ExpectC(out, 7, 7, 0);  // both parts, as callers expect
  cinit3(7, -8, &out); ExpectC(out, 7, -8, 0);
  EXPECT_EQ(cmod1(&b), 5.0);
  EXPECT_EQ(cmodsq1(&b), 25.0);
  EXPECT_DOUBLE_EQ(carg1(&b), atan2(-4.0, 3.0));
  const TDComplex z = {0, 0}, nz = {0, 1e-300};
  EXPECT_EQ(cnull1(&z), 1);
  // The test for zero is exact. It cannot go by the squared modulus, as 1e-300 squared underflows
  // to 0.
  EXPECT_EQ(cnull1(&nz), 0);
}

TEST(Complex, Division) {
  const TDComplex a = {1, 2}, b = {3, -4};
  TDComplex out;
  // (1 + 2j)(3 + 4j) / 25 = (-5 + 10j) / 25.
  cdiv3(&a, &b, &out);
  ExpectC(out, -0.2, 0.4);
  TDComplex t = a;
  cdiv2(&b, &t);  // t = a / b
  ExpectC(t, -0.2, 0.4);
  // the division undoes the product
  cmul3(&a, &b, &out);
  cdiv2(&b, &out);
  ExpectC(out, 1, 2, 1e-15);
}

// The signs of zero results and the infinities of a real zero divisor, bit
// for bit: the field computation's branches (the square root's half-plane
// above all) follow them.  Results written over an operand on purpose.
TEST(Complex, SignedZerosAndZeroDivisors) {
  const double inf = INFINITY;
  struct Case {
    const char* what;
    // Takes its operand by value, so the in-place functions change a copy and the table stays as
    // it is.
    TDComplex (*op)(TDComplex);
    TDComplex in;
    double re, im;
  };
  const Case cases[] = {
      {"neg 0", [](TDComplex c) { cneg1(&c); return c; }, {0.0, -0.0}, -0.0, 0.0},
      {"conj real", [](TDComplex c) { cconj1(&c); return c; }, {1.0, 0.0}, 1.0, -0.0},
      {"x - c", [](TDComplex c) { crsub3(0.0, &c, &c); return c; }, {0.0, 0.0}, 0.0, -0.0},
      {"c - x", [](TDComplex c) { csubr3(&c, 0.0, &c); return c; }, {-0.0, -0.0}, -0.0, -0.0},
      {"c + x", [](TDComplex c) { cradd3(-0.0, &c, &c); return c; }, {-0.0, -0.0}, -0.0, -0.0},
      {"c - c", [](TDComplex c) { csub3(&c, &c, &c); return c; }, {-0.0, 2.0}, 0.0, 0.0},
      {"c + c", [](TDComplex c) { cadd2(&c, &c); return c; }, {-0.0, 0.0}, -0.0, 0.0},
      {"-0 times 1", [](TDComplex c) { const TDComplex a = {1.0, 0.0}; cmul2(&a, &c); return c; },
       {-0.0, 0.0}, -0.0, 0.0},
      {"times -1", [](TDComplex c) { crmul2(-1.0, &c); return c; }, {0.0, -0.0}, -0.0, 0.0},
      {"by +0", [](TDComplex c) { cdivr2(0.0, &c); return c; }, {1.0, -2.0}, inf, -inf},
      {"by -0", [](TDComplex c) { cdivr3(-0.0, &c, &c); return c; }, {1.0, -2.0}, -inf, inf},
      {"0 by c", [](TDComplex c) { const TDComplex z = {0.0, 0.0}; cdiv3(&z, &c, &c); return c; },
       {-2.0, 0.0}, 0.0, -0.0},
      {"exp(j 0) c", [](TDComplex c) { cexpmul2(0.0, &c); return c; }, {-0.0, 0.0}, -0.0, 0.0},
      // a negative real just above and just below the cut
      {"root of -4 + 0j", [](TDComplex c) { csqrt1(&c); return c; }, {-4.0, 0.0},
       2.0 * cos(kPi / 2), 2.0},
      {"root of -4 - 0j", [](TDComplex c) { csqrt1(&c); return c; }, {-4.0, -0.0},
       2.0 * cos(-kPi / 2), -2.0},
      {"root of -0", [](TDComplex c) { csqrt1(&c); return c; }, {-0.0, 0.0}, 0.0, 0.0},
  };
  for (const Case& k : cases) {
    const TDComplex out = k.op(k.in);
    EXPECT_EQ(out.re, k.re) << k.what;
    EXPECT_EQ(out.im, k.im) << k.what;
    // EXPECT_EQ takes -0.0 and 0.0 as equal, so the signs are compared separately. They matter for
    // the root of -4: an imaginary part of 0.0 gives +2j, one of -0.0 gives -2j.
    EXPECT_EQ(std::signbit(out.re), std::signbit(k.re)) << k.what;
    EXPECT_EQ(std::signbit(out.im), std::signbit(k.im)) << k.what;
  }
}

TEST(ComplexDeathTest, DivisionByExactZero) {
  const TDComplex a = {1, 2}, z = {0, 0};
  TDComplex out;
  // The death tests match their pattern against the child's stderr, so the error text has to be
  // sent there.
  ErrorInit(1, ERR_SINK_STDERR, -1, nullptr);
  EXPECT_EXIT(cdiv3(&a, &z, &out), ::testing::ExitedWithCode(255), "in cdiv3\\(\\): division by zero");
  EXPECT_EXIT(cdiv2(&z, &out), ::testing::ExitedWithCode(255), "in cdiv2\\(\\): division by zero");
}

TEST(Complex, ExponentialAndSquareRoot) {
  TDComplex e;
  cexp2(kPi / 2, &e);
  // The cosine of the rounded kPi / 2 is about 6e-17 rather than 0, hence a small tolerance.
  ExpectC(e, 0, 1, 1e-16);
  TDComplex c = {2, 0};
  cexpmul2(kPi, &c);
  ExpectC(c, -2, 0, 1e-15);

  // The expected root is the one whose real part is not negative: (2 + j) squared is 3 + 4j, so 3
  // + 4j gives 2 + j and not -2 - j.
  struct Case { TDComplex in; double re, im; };
  const Case cases[] = {
      {{-4, 0}, 0, 2},
      {{0, -4}, sqrt(2.0), -sqrt(2.0)},  // negative imaginary part: positive real root
      {{4, 0}, 2, 0},
      {{3, 4}, 2, 1},
      {{0, 0}, 0, 0},
  };
  for (const Case& k : cases) {
    TDComplex out;
    csqrt2(&k.in, &out);
    ExpectC(out, k.re, k.im, 1e-15);
    TDComplex in = k.in;
    csqrt1(&in);
    // Both forms have to agree to the last bit, so there is no tolerance here.
    EXPECT_EQ(in.re, out.re);
    EXPECT_EQ(in.im, out.im);
  }
}

// In polar form `re` holds the modulus and `im` the angle. Moduli multiply, 2 * 3 = 6, and angles
// add, 5 + 2 = 7, which is more than a full turn and comes back as about 0.717.
TEST(Complex, PolarProduct) {
  const TDComplex a = {2, 5}, b = {3, 2};
  TDComplex out;
  cpmul3(&a, &b, &out);
  EXPECT_EQ(cpmod1(&out), 6.0);
  EXPECT_DOUBLE_EQ(cparg1(&out), 7 - 2 * kPi);
  TDComplex t = b;
  cpmul2(&a, &t);
  EXPECT_EQ(t.re, 6.0);
  EXPECT_DOUBLE_EQ(t.im, 7 - 2 * kPi);
  EXPECT_EQ(t.re, out.re);
  EXPECT_EQ(t.im, out.im);
  const TDComplex n1 = {1, -1}, n2 = {1, 0.5};
  cpmul3(&n1, &n2, &out);  // negative sum wraps up once
  // -1 + 0.5 = -0.5 comes out as about 5.783: a negative angle is raised by one turn, not kept.
  EXPECT_DOUBLE_EQ(out.im, -0.5 + 2 * kPi);
}

TEST(Complex, PrintsInCLocale) {
  const TDComplex a = {1.5, -0.25};
  testing::internal::CaptureStdout();
  cprint1(&a);
  std::string s = testing::internal::GetCapturedStdout();
  // The first number is right-aligned in ten columns, the second in eleven counting the blank
  // between them.
  EXPECT_EQ(s, "       1.5      -0.25\n");
}


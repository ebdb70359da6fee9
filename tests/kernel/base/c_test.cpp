#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include "kernel/base/c.h"
#include "kernel/base/cv2.h"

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
  t = b; csub2(&a, &t); ExpectC(t, 2, -6, 0);
  cmul3(&a, &b, &out); ExpectC(out, 11, 2, 0);  // (1+2j)(3-4j) = 3 + 8 + j(-4 + 6)
  t = b; cmul2(&a, &t); ExpectC(t, 11, 2, 0);
  t = a; cmul2(&t, &t); ExpectC(t, -3, 4, 0);  // aliasing of both operands
  crmul3(2, &a, &out); ExpectC(out, 2, 4, 0);
  t = a; crmul2(-1, &t); ExpectC(t, -1, -2, 0);
  cdivr3(4, &a, &out); ExpectC(out, 0.25, 0.5, 0);
  t = a; cdivr2(2, &t); ExpectC(t, 0.5, 1, 0);
  cradd3(5, &a, &out); ExpectC(out, 6, 2, 0);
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
  EXPECT_EQ(cnull1(&nz), 0);
}

TEST(Complex, Division) {
  const TDComplex a = {1, 2}, b = {3, -4};
  TDComplex out;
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

TEST(ComplexDeathTest, DivisionByExactZero) {
  const TDComplex a = {1, 2}, z = {0, 0};
  TDComplex out;
  EXPECT_EXIT(cdiv3(&a, &z, &out), ::testing::ExitedWithCode(255), "in cdiv3\\(\\): division by zero");
  EXPECT_EXIT(cdiv2(&z, &out), ::testing::ExitedWithCode(255), "in cdiv2\\(\\): division by zero");
}

TEST(Complex, ExponentialAndSquareRoot) {
  TDComplex e;
  cexp2(M_PI / 2, &e);
  ExpectC(e, 0, 1, 1e-16);
  TDComplex c = {2, 0};
  cexpmul2(M_PI, &c);
  ExpectC(c, -2, 0, 1e-15);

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
    EXPECT_EQ(in.re, out.re);
    EXPECT_EQ(in.im, out.im);
  }
}

TEST(Complex, PolarProduct) {
  const TDComplex a = {2, 5}, b = {3, 2};
  TDComplex out;
  cpmul3(&a, &b, &out);
  EXPECT_EQ(cpmod1(&out), 6.0);
  EXPECT_DOUBLE_EQ(cparg1(&out), 7 - 2 * M_PI);
  TDComplex t = b;
  cpmul2(&a, &t);
  EXPECT_EQ(t.re, out.re);
  EXPECT_EQ(t.im, out.im);
  const TDComplex n1 = {1, -1}, n2 = {1, 0.5};
  cpmul3(&n1, &n2, &out);  // negative sum wraps up once
  EXPECT_DOUBLE_EQ(out.im, -0.5 + 2 * M_PI);
}

TEST(Complex, PrintsInCLocale) {
  const TDComplex a = {1.5, -0.25};
  testing::internal::CaptureStdout();
  cprint1(&a);
  TDCVector2 v = {{1, 2}, {3e-7, 123456789}};
  cv2print1(&v);
  std::string s = testing::internal::GetCapturedStdout();
  EXPECT_EQ(s, "       1.5      -0.25\n         1          2\n     3e-07 1.23457e+08\n");
}

static void ExpectV(const TDCVector2& v, double a, double b, double c, double d, double tol = 0) {
  EXPECT_NEAR(v.first.re, a, tol);
  EXPECT_NEAR(v.first.im, b, tol);
  EXPECT_NEAR(v.second.re, c, tol);
  EXPECT_NEAR(v.second.im, d, tol);
}

TEST(ComplexVector, Arithmetic) {
  TDCVector2 u, v, out, t;
  cv2init5(1, 2, 3, 4, &u);
  ExpectV(u, 1, 2, 3, 4);
  const TDComplex c0 = {0, 1}, c1 = {2, 0};
  cv2init3(&c0, &c1, &v);
  ExpectV(v, 0, 1, 2, 0);
  cv2init2(&c0, &t);
  ExpectV(t, 0, 1, 0, 1);
  cv2add3(&u, &v, &out); ExpectV(out, 1, 3, 5, 4);
  t = v; cv2add2(&u, &t); ExpectV(t, 1, 3, 5, 4);
  cv2sub3(&u, &v, &out); ExpectV(out, 1, 1, 1, 4);
  t = v; cv2sub2(&u, &t); ExpectV(t, -1, -1, -1, -4);
  t = v; cv2isub2(&u, &t); ExpectV(t, 1, 1, 1, 4);
  cv2neg2(&u, &out); ExpectV(out, -1, -2, -3, -4);
  t = u; cv2neg1(&t); ExpectV(t, -1, -2, -3, -4);
  cv2cpy2(&u, &out); ExpectV(out, 1, 2, 3, 4);
  t = u; cv2mul2(&c0, &t); ExpectV(t, -2, 1, -4, 3);   // j (1+2j), j (3+4j)
  t = u; cv2mul3(&c0, &c1, &t); ExpectV(t, -2, 1, 6, 8);
  cv2mul4(&c0, &c1, &u, &out); ExpectV(out, -2, 1, 6, 8);
  t = u; cv2mul2(&t.first, &t); ExpectV(t, -3, 4, -5, 10);  // factor aliases the pair
  t = u; cv2rmul2(2, &t); ExpectV(t, 2, 4, 6, 8);
  cv2rmul3(-1, &u, &out); ExpectV(out, -1, -2, -3, -4);
  t = u; cv2hada2(&v, &t); ExpectV(t, -2, 1, 6, 8);
  cv2hada3(&u, &v, &out); ExpectV(out, -2, 1, 6, 8);
  TDComplex d;
  cv2dot3(&u, &v, &d);  // (1+2j) j + (3+4j) 2, no conjugation
  ExpectC(d, 4, 9, 0);
  cv2dot2(&u, &d);  // (1+2j)^2 + (3+4j)^2 = (-3+4j) + (-7+24j)
  ExpectC(d, -10, 28, 0);
  EXPECT_EQ(cv2null1(&u), 0);
  cv2init5(0, 0, 0, 0, &t);
  EXPECT_EQ(cv2null1(&t), 1);
  t.second.im = 1e-300;
  EXPECT_EQ(cv2null1(&t), 0);
}

TEST(ComplexVector, Rotations) {
  TDCVector2 v, out;
  cv2init5(1, 2, 3, 4, &v);
  cv2rot3(M_PI / 2, &v, &out);  // (second, -first)
  ExpectV(out, 3, 4, -1, -2, 1e-15);
  cv2rotinv3(M_PI / 2, &v, &out);  // (-second, first)
  ExpectV(out, -3, -4, 1, 2, 1e-15);
  for (double phi : {0.3, -2.0, 5.5}) {
    TDCVector2 t = v;
    cv2rotinv2(phi, &t);
    cv2rot2(phi, &t);
    ExpectV(t, 1, 2, 3, 4, 1e-14);
  }
}

TEST(ComplexVectorDeathTest, ModulusNotProvided) {
  TDCVector2 v = {{1, 0}, {0, 1}};
  EXPECT_EXIT(cv2mod1(&v), ::testing::ExitedWithCode(255), "in cv2mod1\\(\\): not implemented");
}

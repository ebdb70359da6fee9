/*
 * Checks arithmetic, rotation and printing of pairs of complex numbers against results that can be
 * worked out by hand. The arithmetic starts from u = (1+2j, 3+4j) and v = (j, 2), and in-place
 * forms work on a fresh copy in t so that u and v stay intact for the next case. Small integers
 * make those results exact, while rotations need a tolerance.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include "kernel/base/cv2.h"
#include "kernel/base/err.h"
#include "kernel/base/physics.h"

static void ExpectC(const TDComplex& c, double re, double im) {
  EXPECT_EQ(c.re, re);
  EXPECT_EQ(c.im, im);
}

// With the default tolerance 0 the parts must be equal.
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
  // The in-place difference is t - u, here 0-1 and 1-2 in the first element; cv2isub2 below gives
  // the opposite sign, u - t.
  t = v; cv2sub2(&u, &t); ExpectV(t, -1, -1, -1, -4);
  t = v; cv2isub2(&u, &t); ExpectV(t, 1, 1, 1, 4);
  cv2neg2(&u, &out); ExpectV(out, -1, -2, -3, -4);
  t = u; cv2neg1(&t); ExpectV(t, -1, -2, -3, -4);
  cv2cpy2(&u, &out); ExpectV(out, 1, 2, 3, 4);
  t = u; cv2mul2(&c0, &t); ExpectV(t, -2, 1, -4, 3);   // j (1+2j), j (3+4j)
  t = u; cv2mul3(&c0, &c1, &t); ExpectV(t, -2, 1, 6, 8);
  cv2mul4(&c0, &c1, &u, &out); ExpectV(out, -2, 1, 6, 8);
  // The factor must be read before the first element is overwritten: (1+2j)(3+4j) = -5+10j,
  // whereas the already squared -3+4j would give -25.
  t = u; cv2mul2(&t.first, &t); ExpectV(t, -3, 4, -5, 10);  // factor aliases the pair
  t = u; cv2rmul2(2, &t); ExpectV(t, 2, 4, 6, 8);
  cv2rmul3(-1, &u, &out); ExpectV(out, -1, -2, -3, -4);
  t = u; cv2hada2(&v, &t); ExpectV(t, -2, 1, 6, 8);
  cv2hada3(&u, &v, &out); ExpectV(out, -2, 1, 6, 8);
  TDComplex d;
  cv2dot3(&u, &v, &d);  // (1+2j) j + (3+4j) 2, no conjugation
  ExpectC(d, 4, 9);
  cv2dot2(&u, &d);  // (1+2j)^2 + (3+4j)^2 = (-3+4j) + (-7+24j)
  ExpectC(d, -10, 28);
  EXPECT_EQ(cv2null1(&u), 0);
  cv2init5(0, 0, 0, 0, &t);
  EXPECT_EQ(cv2null1(&t), 1);
  // The null test is exact: a tolerance, or a squared modulus that underflows to 0, would miss
  // this value.
  t.second.im = 1e-300;
  EXPECT_EQ(cv2null1(&t), 0);
}

TEST(ComplexVector, Rotations) {
  TDCVector2 v, out;
  cv2init5(1, 2, 3, 4, &v);
  // kPi / 2 is rounded, so its cosine is not exactly 0 and the swapped elements need a tolerance.
  cv2rot3(kPi / 2, &v, &out);  // (second, -first)
  ExpectV(out, 3, 4, -1, -2, 1e-15);
  cv2rotinv3(kPi / 2, &v, &out);  // (-second, first)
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
  ErrorInit(1, ERR_SINK_STDERR, -1, nullptr);
  EXPECT_EXIT(cv2mod1(&v), ::testing::ExitedWithCode(255), "in cv2mod1\\(\\): not implemented");
}

TEST(ComplexVector, Print) {
  // The width of 10 is a minimum: 1.23457e+08 takes 11 characters and is not cut.
  TDCVector2 v = {{1, 2}, {3e-7, 123456789}};
  testing::internal::CaptureStdout();
  cv2print1(&v);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "         1          2\n     3e-07 1.23457e+08\n");
}

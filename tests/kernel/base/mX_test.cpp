/*
 * Checks the matrix routines for arbitrary sizes, on flat arrays in row order. Sizes are passed
 * with the column count before the row count, so a 3 by 2 matrix goes in as 2, 3. ZuMemoryInit
 * runs before the inverse and the products.
 */
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>
#include "kernel/base/mX.h"
#include "kernel/base/zumem.h"

TEST(MatrixX, InverseOfRandomMatrices) {
  ZuMemoryInit();
  std::mt19937 gen(5);
  std::uniform_real_distribution<double> u(-1, 1);
  for (size_t n : {1, 2, 5, 9}) {
    std::vector<double> a(n * n), inv(n * n), p(n * n);
    for (double& e : a) e = u(gen);
    mXinv2(n, n, a.data(), inv.data());
    mXrmul3(n, n, n, n, a.data(), inv.data(), p.data());
    for (size_t i = 0; i < n; ++i)
      for (size_t j = 0; j < n; ++j) EXPECT_NEAR(p[i * n + j], i == j ? 1.0 : 0.0, 1e-10);
  }
}

TEST(MatrixX, ProductsTransposeTrace) {
  ZuMemoryInit();
  const double a[6] = {1, 0, 0, 1, 1, 1};  // 3 by 2
  double out[4] = {9, 9, 9, 9};
  // Gives the transpose of a times a and must overwrite the 9s.
  mXlTmul2(2, 3, a, out);
  EXPECT_TRUE(out[0] == 2 && out[1] == 1 && out[2] == 1 && out[3] == 2);
  double t[6];
  mXtrans2(2, 3, a, t);  // 2 by 3
  const double tt[6] = {1, 0, 1, 0, 1, 1};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(t[i], tt[i]);
  // (2 by 3) (3 by 2), out cleared first
  double p[4] = {9, 9, 9, 9};
  mXrmul3(3, 2, 2, 3, t, a, p);
  EXPECT_TRUE(p[0] == 2 && p[1] == 1 && p[2] == 1 && p[3] == 2);
  // (3 by 2) (2 by 3) gives 3 by 3
  double q[9];
  mXrmul3(2, 3, 3, 2, a, t, q);
  const double qq[9] = {1, 0, 1, 0, 1, 1, 1, 1, 2};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(q[i], qq[i]);
  EXPECT_EQ(mXtrace1(3, 0, q), 4.0);
  // The end index is exclusive: entries 0 and 1 give 1 + 1 = 2, leaving out the last 2.
  EXPECT_EQ(mXtrace2(3, 0, 2, q), 2.0);
  const double wide[8] = {1, 9, 9, 9, 9, 2, 9, 9};  // 2 by 4, the leading 2 by 2 block
  // With rows of four, entry (1, 1) is at index 5, so the sum is 1 + 2.
  EXPECT_EQ(mXtrace2(4, 0, 2, wide), 3.0);
  testing::internal::CaptureStdout();
  mXprint1(2, 3, a);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "  1.00000  0.00000\n  0.00000  1.00000\n  1.00000  1.00000\n");
}

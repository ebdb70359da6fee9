// The matrix template: construction, element order, the resampling and
// block copies, reductions, value-semantics assignment and the extended
// matrix's kept extremes.
#include "app/domain/Qel_Matrix.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<double> Elements(const Qel_Matrix& m) {
  std::vector<double> v;
  for (unsigned i = 0; i < m.Count(); ++i) v.push_back(m[i]);
  return v;
}

Qel_Matrix Filled(unsigned rows, unsigned columns, std::vector<double> values) {
  Qel_Matrix m(rows, columns, false);
  for (unsigned i = 0; i < m.Count(); ++i) m[i] = values[i];
  return m;
}

TEST(Matrix, ConstructionIdentityAndElementOrder) {
  EXPECT_EQ(Elements(Qel_Matrix(3, 2, true, 0)), std::vector<double>(6, 0.0));
  EXPECT_EQ(Elements(Qel_Matrix(3, 2, true, 2.5)), std::vector<double>(6, 2.5));
  Qel_Matrix id(2, 3, true, 7);
  id.Identity();
  EXPECT_EQ(Elements(id), (std::vector<double>{1, 0, 0, 0, 1, 0}));
  // (x, y) is column x of row y
  Qel_Matrix m(2, 3, true, 0);
  m(2, 1) = 5;
  EXPECT_EQ(m[5], 5);
}

TEST(Matrix, SamplingAndBlocks) {
  Qel_Matrix src(4, 4, false);
  for (unsigned i = 0; i < 16; ++i) src[i] = i;
  Qel_Matrix small(2, 2, true, 0);
  small.MapBySampling(src);
  EXPECT_EQ(Elements(small), (std::vector<double>{0, 2, 8, 10}));  // rows and columns 0 and 2

  const Qel_Matrix two = Filled(2, 2, {1, 2, 3, 4});
  Qel_Matrix block(3, 2, true, -1);
  block.MapBlock(two, 1, 0, 3, 3);  // columns 1..2, rows 0..2
  EXPECT_EQ(Elements(block), (std::vector<double>{2, 0, 4, 0, 0, 0}));
  // a target of another size takes the block's size instead of being overrun
  Qel_Matrix tiny(1, 1, true, 0);
  tiny.MapBlock(two, 1, 0, 3, 3);
  EXPECT_EQ(tiny.Rows(), 3u);
  EXPECT_EQ(tiny.Columns(), 2u);
  EXPECT_EQ(Elements(tiny), (std::vector<double>{2, 0, 4, 0, 0, 0}));
}

TEST(Matrix, Reductions) {
  const Qel_Matrix m = Filled(2, 2, {-1, 0, 3, 2});
  EXPECT_EQ(m.MinimumStrictlyPositive(), 2);
  EXPECT_EQ(Filled(1, 2, {-1, 0}).MinimumStrictlyPositive(), 0);
  EXPECT_EQ(m.Maximum(), 3);
  EXPECT_EQ(m.Minimum(), -1);
  EXPECT_EQ(m.Sum(), 4);
  double lo, hi;
  m.MinMax(lo, hi);
  EXPECT_EQ(lo, -1);
  EXPECT_EQ(hi, 3);
}

TEST(Matrix, ArithmeticAndComparison) {
  const Qel_Matrix a = Filled(1, 3, {1, 2, 3}), b = Filled(1, 3, {4, 5, 6});
  EXPECT_EQ(Elements(a + b), (std::vector<double>{5, 7, 9}));
  EXPECT_EQ(Elements(b - a), (std::vector<double>{3, 3, 3}));
  EXPECT_EQ(Elements(-a), (std::vector<double>{-1, -2, -3}));
  EXPECT_EQ(Elements(a * 2.0), (std::vector<double>{2, 4, 6}));
  EXPECT_EQ(Elements(b / 2.0), (std::vector<double>{2, 2.5, 3}));
  EXPECT_TRUE(a == a);
  EXPECT_TRUE(a != b);
  EXPECT_TRUE(a.Equal(Filled(1, 3, {1.05, 2, 2.95}), 0.1));
  EXPECT_FALSE(a.Equal(Filled(1, 3, {1.2, 2, 3}), 0.1));
  // the product is not provided: a message and no change
  Qel_Matrix c = a;
  testing::internal::CaptureStdout();
  c.Mul(a, b);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "oops, ... not implemented\n");
  EXPECT_TRUE(c == a);
  // matrices of another size change nothing
  Qel_Matrix d = a;
  d.Add(Qel_Matrix(2, 2, true, 1));
  EXPECT_TRUE(d == a);
}

// Assigning a larger matrix once wrote its whole count into the smaller
// one's storage (the sanitizer build sees any such write).
TEST(Matrix, AssignmentTakesTheSizeAndValues) {
  Qel_Matrix small(1, 2, true, 0);
  const Qel_Matrix large(30, 40, true, 1.5);
  small = large;
  EXPECT_EQ(small.Rows(), 30u);
  EXPECT_EQ(small.Columns(), 40u);
  EXPECT_TRUE(small == large);
  small[0] = 9;
  EXPECT_EQ(large[0], 1.5);  // own storage
  Qel_Matrix back(5, 5, true, 0);
  back = Qel_Matrix(1, 1, true, 4);
  EXPECT_EQ(back.Count(), 1u);
  EXPECT_EQ(back[0], 4);
}

TEST(Matrix, OversizedIsRefused) {
  Qel_Matrix m(65536, 65536, false);
  EXPECT_EQ(m.Count(), 0u);
  EXPECT_EQ(m.Rows(), 0u);
  EXPECT_FALSE(m.Resize(100000, 100000, true));
  EXPECT_TRUE(m.Resize(2, 3, true));
  EXPECT_EQ(m.Count(), 6u);
}

// The kept extremes and sum once described the matrix as it was at the
// first query whatever was written later.
TEST(ExtMatrix, WritesDropTheKeptValues) {
  Qel_ExtMatrix m(2, 2, true);
  m[0] = 1;
  m[3] = 5;
  EXPECT_EQ(m.Maximum(), 5);
  EXPECT_EQ(m.Minimum(), 0);
  EXPECT_EQ(m.Sum(), 6);
  m(1, 0) = 9;  // column 1 of row 0
  EXPECT_EQ(m.Maximum(), 9);
  EXPECT_EQ(m.Sum(), 15);
  m.Mul(-1.0);
  EXPECT_EQ(m.Minimum(), -9);
  EXPECT_EQ(m.Maximum(), 0);
  m = Qel_ExtMatrix(1, 1, true);
  EXPECT_EQ(m.Sum(), 0);
  // reading does not drop them: a const view sees the kept values
  const Qel_ExtMatrix& view = m;
  EXPECT_EQ(view[0], 0);
  EXPECT_EQ(view.Maximum(), 0);
}

TEST(MatrixHack, CreateSetFinish) {
  matrix_hack_create(2, 3);
  matrix_hack_set(2, 1, 4.0);
  matrix_hack_set(7, 7, 1.0);  // outside: nothing
  EXPECT_EQ(matrix_hack_finish(nullptr), 0);
}

}  // namespace

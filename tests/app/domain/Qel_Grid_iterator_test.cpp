// The grid's walks: row-major, spiral, line, border, block and blocks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "app/domain/Qel_Grid.h"

namespace {

using Cells = std::vector<std::pair<unsigned, unsigned>>;

template <typename It>
Cells Walk(It it, size_t cap = 10000) {
  Cells out;
  for (; !it.Last() && out.size() < cap; it++) out.push_back({it.X(), it.Y()});
  return out;
}

TEST(GridIterator, RowMajorVisitsEveryIndexInOrder) {
  const Qel_Grid g(0, 1, 0, 1, 3, 2, 0);
  Qel_Grid::iterator it(g);
  for (int i = 0; i < 6; ++i, it++) {
    ASSERT_FALSE(it.Last());
    EXPECT_EQ(it.Index(), i);
    EXPECT_EQ(int(it.X() + 3 * it.Y()), i);
  }
  EXPECT_TRUE(it.Last());
  EXPECT_TRUE(it == Qel_Grid::iterator(g, true));
  it++;  // past the end: nothing moves
  EXPECT_TRUE(it == Qel_Grid::iterator(g, true));
}

TEST(GridIterator, Lines) {
  const Qel_Grid g(0, 10, 0, 10, 11, 11, 0);
  EXPECT_EQ(Walk(Qel_Grid::iterator_line(g, 4u, 5u, 4u, 5u)), (Cells{{4, 5}}));
  EXPECT_EQ(Walk(Qel_Grid::iterator_line(g, 1u, 1u, 4u, 4u)),
            (Cells{{1, 1}, {2, 2}, {3, 3}, {4, 4}}));
  EXPECT_EQ(Walk(Qel_Grid::iterator_line(g, 4u, 4u, 1u, 7u)),
            (Cells{{4, 4}, {3, 5}, {2, 6}, {1, 7}}));
  // a shallow line: one sample per column, rows rounded (zero decision
  // takes the minor step)
  EXPECT_EQ(Walk(Qel_Grid::iterator_line(g, 0u, 0u, 4u, 2u)),
            (Cells{{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}));
  EXPECT_EQ(Walk(Qel_Grid::iterator_line(g, 2u, 0u, 2u, 3u)),
            (Cells{{2, 0}, {2, 1}, {2, 2}, {2, 3}}));
  // by indices and by points
  EXPECT_EQ(Walk(Qel_Grid::iterator_line(g, 0, 24)), (Cells{{0, 0}, {1, 1}, {2, 2}}));
  EXPECT_EQ(Walk(Qel_Grid::iterator_line(g, leda::point(-3, 0.4), leda::point(2.2, 2))),
            (Cells{{0, 0}, {1, 1}, {2, 2}}));
}

TEST(GridIterator, BorderAndBlocks) {
  const Qel_Grid g(0, 10, 0, 10, 11, 11, 0);
  EXPECT_EQ(Walk(Qel_Grid::iterator_border(g, 2u, 3u, 4u, 4u)),
            (Cells{{2, 3}, {3, 3}, {4, 3}, {4, 4}, {3, 4}, {2, 4}}));
  EXPECT_EQ(Walk(Qel_Grid::iterator_border(g, 1u, 1u, 3u, 3u)).size(), 8u);
  // one sample wide or high: each sample once
  EXPECT_EQ(Walk(Qel_Grid::iterator_border(g, 2u, 3u, 2u, 5u)), (Cells{{2, 3}, {2, 4}, {2, 5}}));
  EXPECT_EQ(Walk(Qel_Grid::iterator_border(g, 2u, 3u, 4u, 3u)), (Cells{{2, 3}, {3, 3}, {4, 3}}));
  EXPECT_EQ(Walk(Qel_Grid::iterator_border(g, 2u, 3u, 2u, 3u)), (Cells{{2, 3}}));
  EXPECT_EQ(Walk(Qel_Grid::iterator_block(g, 1u, 1u, 2u, 2u)),
            (Cells{{1, 1}, {2, 1}, {1, 2}, {2, 2}}));
  // 2 x 2 blocks, 2 per row, 1 block row, from column 8 of an 11-wide
  // grid: the second block is cut to one column by the edge
  const Qel_Grid small(0, 4, 0, 4, 5, 5, 0);
  EXPECT_EQ(Walk(Qel_Grid::iterator_blocks(small, 1, 0, 2, 2, 2, 2)),
            (Cells{{1, 0}, {2, 0}, {1, 1}, {2, 1}, {3, 0}, {4, 0}, {3, 1}, {4, 1},
                   {1, 2}, {2, 2}, {1, 3}, {2, 3}, {3, 2}, {4, 2}, {3, 3}, {4, 3}}));
  EXPECT_EQ(Walk(Qel_Grid::iterator_blocks(g, 8, 0, 2, 2, 1, 2)),
            (Cells{{8, 0}, {9, 0}, {8, 1}, {9, 1}, {10, 0}, {10, 1}}));
}

TEST(GridIterator, SnailBeginsAsTheRingOrderSays) {
  const Qel_Grid g(0, 10, 0, 10, 11, 11, 0);
  const Cells first = Walk(Qel_Grid::iterator_snail(g, 5u, 5u), 11);
  EXPECT_EQ(first, (Cells{{5, 5}, {5, 4}, {6, 4}, {6, 5}, {6, 6}, {5, 6}, {4, 6}, {4, 5},
                          {4, 4}, {4, 3}, {5, 3}}));
}

// From every start sample the spiral visits each sample exactly once and
// never leaves the grid; the neighbours it names were visited before.
TEST(GridIterator, SnailCoversEveryGridFromEveryStart) {
  const std::pair<unsigned, unsigned> sizes[] = {{1, 1}, {1, 5}, {5, 1}, {5, 4}, {7, 3}};
  for (auto [nx, ny] : sizes) {
    const Qel_Grid g(0, nx, 0, ny, nx, ny, 0);
    for (unsigned s = 0; s < g.n; ++s) {
      SCOPED_TRACE(testing::Message() << nx << " x " << ny << " from " << s);
      Qel_Grid::iterator_snail it(g, int(s));
      std::vector<int> order(g.n, -1);
      int step = 0;
      for (; !it.Last() && step <= int(g.n); it++, ++step) {
        ASSERT_LT(it.X(), nx);
        ASSERT_LT(it.Y(), ny);
        ASSERT_EQ(order[size_t(it.Index())], -1) << "visited twice";
        order[size_t(it.Index())] = step;
        leda::point p1, p2;
        int i1 = -1, i2 = -1;
        const int k = it.Neighbors(p1, i1, p2, i2);
        if (k >= 1) {
          ASSERT_GE(order[size_t(i1)], 0);
          EXPECT_EQ(p1, g.Position(i1));
          const int d1 = std::max(std::abs(int(i1 % nx) - int(s % nx)),
                                  std::abs(int(i1 / nx) - int(s / nx)));
          const int d = std::max(std::abs(int(it.X()) - int(s % nx)),
                                 std::abs(int(it.Y()) - int(s / nx)));
          EXPECT_EQ(d1, d - 1);
        }
        if (k == 2) { ASSERT_GE(order[size_t(i2)], 0); }
      }
      EXPECT_EQ(step, int(g.n));
      EXPECT_TRUE(it.Last());
    }
  }
}

}  // namespace

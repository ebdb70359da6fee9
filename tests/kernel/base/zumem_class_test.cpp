#include <gtest/gtest.h>
#include "kernel/base/zumem.h"

TEST(ZuMemClass, SizesToClasses) {
  struct Case { size_t bytes; int cls; };
  const Case cases[] = {{0, 0}, {8, 0}, {9, 1}, {16, 1}, {17, 2},
                        {ZU_MEM_MAX_CLASS_BYTES, 19}, {ZU_MEM_MAX_CLASS_BYTES + 1, -1}};
  for (const Case& c : cases) EXPECT_EQ(ZuMemClass(c.bytes), c.cls) << c.bytes;
}

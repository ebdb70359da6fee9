#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "kernel/base/err.h"
#include "kernel/base/zumem.h"

namespace {

#ifdef ZUMEM_SYSTEM_ALLOC
constexpr bool kSystemAlloc = true;
#define SKIP_IN_SYSTEM_ALLOC() GTEST_SKIP() << "blocks come from the system allocator"
#else
constexpr bool kSystemAlloc = false;
#define SKIP_IN_SYSTEM_ALLOC() (void)0
#endif

constexpr size_t kMiB4 = ZU_MEM_MAX_CLASS_BYTES;

char* At(void* p) { return static_cast<char*>(p); }

// Every test starts on a fresh allocator.
class ZuMemTest : public testing::Test {
 protected:
  void SetUp() override {
    ZuMemoryDestroy();
    ZuMemoryInit();
  }
};
using ZuMemDeathTest = ZuMemTest;

std::vector<int> FreeCounts() {
  std::vector<int> counts;
  for (int k = 0; k < ZU_MEM_CLASSES; ++k) counts.push_back(ZuMemFreeCount(k));
  return counts;
}

// The free lists after the first request of class k on a fresh allocator:
// one 4 MiB block cut down to k, one free half left in each class k..18.
std::vector<int> AfterFirstRequest(int k) {
  std::vector<int> counts(ZU_MEM_CLASSES, 0);
  for (int j = k; j < ZU_MEM_CLASSES - 1; ++j) counts[j] = 1;
  return counts;
}

struct Rec24 { void* next; void* prev; double value; };
struct Rec16 { void* next; int a, b; };
static_assert(ZuSlotClass<Rec16>() == 1 && ZuSlotClass<Rec24>() == 2);
static_assert(ZuSlotClass<char[kMiB4]>() == 19);

TEST(ZuMemClass, SizesToClasses) {
  struct Case { size_t bytes; int cls; };
  const Case cases[] = {{0, 0}, {1, 0}, {8, 0}, {9, 1}, {16, 1}, {17, 2}, {24, 2}, {33, 3},
                        {kMiB4 / 2 + 1, 19}, {kMiB4, 19}, {kMiB4 + 1, -1}, {SIZE_MAX, -1}};
  for (const Case& c : cases) EXPECT_EQ(ZuMemClass(c.bytes), c.cls) << c.bytes;
}

TEST_F(ZuMemTest, FirstRequestCutsOneSystemBlock) {
  SKIP_IN_SYSTEM_ALLOC();
  struct Case { size_t bytes; int cls; };
  const Case cases[] = {{0, 0}, {8, 0}, {9, 1}, {16, 1}, {17, 2}, {kMiB4, 19}};
  for (const Case& c : cases) {
    ZuMemoryDestroy();
    ZuMemoryInit();
    void* p = ZuMemAlloc(c.bytes);
    EXPECT_EQ(FreeCounts(), AfterFirstRequest(c.cls)) << c.bytes;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % kMiB4, 0u) << c.bytes;
    ZuMemFree(p, c.bytes);
    std::vector<int> back = AfterFirstRequest(c.cls);
    ++back[c.cls];
    EXPECT_EQ(FreeCounts(), back) << c.bytes;
    EXPECT_EQ(ZuMemOversizeCount(), 0);
  }
}

TEST_F(ZuMemTest, LastFreedFirstReused) {
  SKIP_IN_SYSTEM_ALLOC();
  void* a = ZuMemAlloc(24);
  void* b = ZuMemAllocArray(3, 8);
  ZuMemFree(a, 24);
  ZuMemFreeArray(b, 3, 8);
  EXPECT_EQ(ZuMemAlloc(20), b);  // 20 bytes is class 2 as well
  EXPECT_EQ(ZuNew<Rec24>(), a);
  Rec16* r = ZuNew<Rec16>();
  ZuDelete(r);
  EXPECT_EQ(ZuMemAlloc(9), static_cast<void*>(r));
}

// After the first 8-byte request the free half of class k lies 8 * 2^k
// bytes above it; a cut block hands out its lower half first.
TEST_F(ZuMemTest, CutBlocksLowerHalfFirst) {
  SKIP_IN_SYSTEM_ALLOC();
  char* first = At(ZuMemAlloc(8));
  EXPECT_EQ(At(ZuMemAlloc(8)), first + 8);
  for (int k = 1; k < ZU_MEM_CLASSES - 1; ++k)
    EXPECT_EQ(At(ZuMemAllocSlot(0, k)), first + ZuMemClassBytes(k)) << k;
  // every class is empty now: the next 8 bytes come from a new system block
  char* second = At(ZuMemAlloc(8));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(second) % kMiB4, 0u);
  EXPECT_EQ(At(ZuMemAlloc(8)), second + 8);
}

// A cut keeps its upper half unwritten until it is handed out (a fresh
// huge page is cleared by the kernel at its first write): after a 4 MiB
// block full of a pattern is cut down to 8 bytes, every kept half still
// holds the pattern, and comes out in the same order as before.
TEST_F(ZuMemTest, CutWritesNothingIntoTheHalvesItKeeps) {
  SKIP_IN_SYSTEM_ALLOC();
  char* block = At(ZuMemAllocSlot(0, ZU_MEM_CLASSES - 1));
  memset(block, 0xab, kMiB4);
  ZuMemFreeSlot(block, 0, ZU_MEM_CLASSES - 1);
  EXPECT_EQ(At(ZuMemAlloc(8)), block);
  const std::vector<unsigned char> pattern(8, 0xab);
  for (int k = 0; k < ZU_MEM_CLASSES - 1; ++k)
    EXPECT_EQ(memcmp(block + ZuMemClassBytes(k), pattern.data(), 8), 0) << k;
  for (int k = ZU_MEM_CLASSES - 2; k >= 0; --k)
    EXPECT_EQ(At(ZuMemAllocSlot(0, k)), block + ZuMemClassBytes(k)) << k;
}

// Mixed sizes in a random order from a fixed seed: every block lies on a
// multiple of its class size and no two live blocks overlap.
TEST_F(ZuMemTest, BlocksAlignedToTheirSize) {
  SKIP_IN_SYSTEM_ALLOC();
  std::mt19937 gen(7);
  std::uniform_int_distribution<int> cls(0, 12), op(0, 2);
  struct Live { char* p; size_t bytes; };
  std::vector<Live> live;
  for (int i = 0; i < 20000; ++i) {
    if (!live.empty() && op(gen) == 0) {
      size_t j = gen() % live.size();
      ZuMemFree(live[j].p, live[j].bytes);
      live[j] = live.back();
      live.pop_back();
      continue;
    }
    size_t bytes = ZuMemClassBytes(cls(gen)) - gen() % 4;
    char* p = At(ZuMemAlloc(bytes));
    ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % ZuMemClassBytes(ZuMemClass(bytes)), 0u);
    live.push_back({p, bytes});
  }
  std::sort(live.begin(), live.end(), [](const Live& a, const Live& b) { return a.p < b.p; });
  for (size_t i = 1; i < live.size(); ++i)
    ASSERT_LE(live[i - 1].p + live[i - 1].bytes, live[i].p);
}

TEST_F(ZuMemTest, OversizeGoesToSystemAndBack) {
  void* big = ZuMemAlloc(kMiB4 + 1);
  void* arr = ZuMemAllocArray(3, kMiB4);
  At(big)[kMiB4] = 1;
  At(arr)[3 * kMiB4 - 1] = 1;
  if (!kSystemAlloc) {
    EXPECT_EQ(ZuMemOversizeCount(), 2);
    EXPECT_EQ(FreeCounts(), std::vector<int>(ZU_MEM_CLASSES, 0));  // no class block cut
  }
  ZuMemFree(big, kMiB4 + 1);
  ZuMemFreeArray(arr, 3, kMiB4);
  EXPECT_EQ(ZuMemOversizeCount(), 0);
  if (!kSystemAlloc) ZuMemFree(big, kMiB4 + 1);  // second free: not found, nothing happens
  EXPECT_EQ(ZuMemOversizeCount(), 0);
}

// Beyond 64 oversize blocks at once a block is handed out untracked, with
// a warning; its free then finds nothing, and the tracked ones still go back.
TEST_F(ZuMemTest, OversizeTableFull) {
  SKIP_IN_SYSTEM_ALLOC();
  ErrorInit(1, ERR_SINK_STDERR, -1, nullptr);
  std::vector<void*> big;
  for (int i = 0; i < 64; ++i) big.push_back(ZuMemAlloc(kMiB4 + 1));
  EXPECT_EQ(ZuMemOversizeCount(), 64);
  testing::internal::CaptureStderr();
  void* extra = ZuMemAlloc(kMiB4 + 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "in BlockMalloc(): large block list overflow ...\n");
  ZuMemFree(extra, kMiB4 + 1);
  EXPECT_EQ(ZuMemOversizeCount(), 64);
  for (void* p : big) ZuMemFree(p, kMiB4 + 1);
  EXPECT_EQ(ZuMemOversizeCount(), 0);
  free(extra);  // untracked: the allocator never releases it
  ErrorFinish();
}

TEST_F(ZuMemTest, DestroyIgnoresLaterFreesAndInitStartsFresh) {
  EXPECT_EQ(ZuHaveMemory(), 1);
  ZuMemoryInit();  // a second call does nothing
  EXPECT_EQ(ZuHaveMemory(), 1);
  void* small = ZuMemAlloc(24);
  void* slot = ZuNew<Rec16>();
  void* big = ZuMemAlloc(kMiB4 + 1);
  ZuMemoryDestroy();
  EXPECT_EQ(ZuHaveMemory(), 0);
  ZuMemFree(small, 24);
  ZuDelete(static_cast<Rec16*>(slot));
  ZuMemFree(big, kMiB4 + 1);
  ZuMemFreeArray(small, 3, 8);
  ZuMemoryDestroy();  // a second call does nothing
  EXPECT_EQ(FreeCounts(), std::vector<int>(ZU_MEM_CLASSES, 0));
  EXPECT_EQ(ZuMemOversizeCount(), 0);
  ZuMemoryInit();
  EXPECT_EQ(ZuHaveMemory(), 1);
  ZuMemAlloc(8);
  if (!kSystemAlloc) {
    EXPECT_EQ(FreeCounts(), AfterFirstRequest(0));
  }
}

TEST_F(ZuMemTest, NullFreesDoNothing) {
  ZuMemFree(nullptr, 24);
  ZuMemFreeArray(nullptr, 3, 8);
  ZuMemFreeSlot(nullptr, 16, 1);
  ZuDelete<Rec24>(nullptr);
  EXPECT_EQ(FreeCounts(), std::vector<int>(ZU_MEM_CLASSES, 0));
}

// The checked allocation for arrays the input sizes: what the system
// refuses, or a size that overflows, comes back as null and the process
// goes on; what it grants is a tracked block that goes back as usual.
TEST_F(ZuMemTest, CheckedArrayAnswersNullInsteadOfEnding) {
  EXPECT_EQ(ZuMemTryAllocArray(SIZE_MAX / 2 + 1, 2), nullptr);
  EXPECT_EQ(ZuMemTryAllocArray(size_t(1) << 33, size_t(1) << 31), nullptr);
  if (!kSystemAlloc) {  // the sanitizer's allocator aborts on its own for this size
    EXPECT_EQ(ZuMemTryAllocArray(size_t(1) << 59, 8), nullptr);
  }
  void* arr = ZuMemTryAllocArray(3, kMiB4);
  ASSERT_NE(arr, nullptr);
  At(arr)[3 * kMiB4 - 1] = 1;
  if (!kSystemAlloc) {
    EXPECT_EQ(ZuMemOversizeCount(), 1);
  }
  ZuMemFreeArray(arr, 3, kMiB4);
  EXPECT_EQ(ZuMemOversizeCount(), 0);
}

TEST_F(ZuMemDeathTest, ExhaustedAndBrokenRequestsAreFatal) {
  ErrorInit(1, ERR_SINK_STDERR, -1, nullptr);
  const std::string exhausted =
      "^memory exhausted\nZU FATAL reason: program to exit with user failure\\.\n$";
  EXPECT_EXIT(ZuMemAlloc(SIZE_MAX), testing::ExitedWithCode(255), exhausted);
  EXPECT_EXIT(ZuMemAlloc(SIZE_MAX / 2 + 1), testing::ExitedWithCode(255), exhausted);
  EXPECT_EXIT(ZuMemAllocArray(SIZE_MAX / 2 + 1, 2), testing::ExitedWithCode(255), exhausted);
  EXPECT_EXIT(ZuMemAllocArray(size_t(1) << 33, size_t(1) << 31), testing::ExitedWithCode(255),
              exhausted);
  if (!kSystemAlloc) {  // the sanitizer's allocator aborts on its own for this size
    EXPECT_EXIT(ZuMemAlloc(size_t(1) << 62), testing::ExitedWithCode(255), exhausted);
  }
  EXPECT_EXIT(ZuMemAllocSlot(8, ZU_MEM_CLASSES), testing::ExitedWithCode(255),
              "^in ZuMemAllocSlot\\(\\): class\\?\n");
  EXPECT_EXIT(ZuMemAllocSlot(17, 1), testing::ExitedWithCode(255),
              "^in ZuMemAllocSlot\\(\\): class\\?\n");
  char block[8];
  EXPECT_EXIT(ZuMemFreeSlot(block, 8, -1), testing::ExitedWithCode(255),
              "^in ZuMemFreeSlot\\(\\): class\\?\n");
  ErrorFinish();
}

}  // namespace

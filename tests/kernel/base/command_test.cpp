// Command scopes: the allocator's refusal is a std::bad_alloc inside a
// command and the fatal "memory exhausted" outside every command; the
// refusal that a test injects (ZuMemFaultSet) takes the same way; what a
// function holds goes back only when a failure passes.
#include "kernel/base/command.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

#include "kernel/base/err.h"
#include "kernel/base/item.h"
#include "kernel/base/list.h"
#include "kernel/base/zumem.h"
#include "tests/kernel/base/allocated_bytes_testing.h"

namespace {

class Command : public testing::Test {
 protected:
  void SetUp() override { ZuMemoryInit(); }
  void TearDown() override { ZuMemFaultSet(-1); }
};
using CommandDeathTest = Command;

TEST_F(Command, ScopesNest) {
  EXPECT_FALSE(CommandActive());
  {
    CommandScope outer;
    EXPECT_TRUE(CommandActive());
    {
      CommandScope inner;
      EXPECT_TRUE(CommandActive());
    }
    EXPECT_TRUE(CommandActive());
  }
  EXPECT_FALSE(CommandActive());
}

// Request n of each allocation kind refused inside a command: the kinds
// that end as a refused request throw std::bad_alloc, the checked array
// answers null; the requests before and after n are served.
TEST_F(Command, TheRefusedRequestFailsTheCommand) {
  struct Kind {
    const char* name;
    void* (*take)();
    void (*give)(void*);
    bool throws;
  };
  const Kind kinds[] = {
      {"block", [] { return ZuMemAlloc(40); }, [](void* p) { ZuMemFree(p, 40); }, true},
      {"array", [] { return ZuMemAllocArray(5, 8); }, [](void* p) { ZuMemFreeArray(p, 5, 8); }, true},
      {"slot", [] { return ZuMemAllocSlot(24, 2); }, [](void* p) { ZuMemFreeSlot(p, 24, 2); }, true},
      {"checked array", [] { return ZuMemTryAllocArray(5, 8); }, [](void* p) { ZuMemFreeArray(p, 5, 8); },
       false},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    CommandScope scope;
    ZuMemFaultSet(3);
    void* served[2] = {k.take(), k.take()};
    if (k.throws) {
      EXPECT_THROW(k.take(), std::bad_alloc);
    } else {
      EXPECT_EQ(k.take(), nullptr);
    }
    void* after = k.take();
    EXPECT_EQ(ZuMemFaultCount(), 4);
    ZuMemFaultSet(-1);
    for (void* p : {served[0], served[1], after}) {
      EXPECT_NE(p, nullptr);
      k.give(p);
    }
  }
}

// Counting only (n 0) refuses nothing; switched off, nothing is counted.
TEST_F(Command, FaultInjectionCountsRequests) {
  ZuMemFaultSet(0);
  void* a = ZuMemAlloc(8);
  void* b = ZuMemAllocArray(2, 16);
  EXPECT_EQ(ZuMemFaultCount(), 2);
  ZuMemFaultSet(-1);
  ZuMemFree(a, 8);
  ZuMemFreeArray(b, 2, 16);
  void* c = ZuMemAlloc(8);
  EXPECT_EQ(ZuMemFaultCount(), 0);
  ZuMemFree(c, 8);
}

// Outside every command the refusal ends the process, as it always did.
TEST_F(CommandDeathTest, ARefusalOutsideACommandIsFatal) {
  ErrorInit(1, ERR_SINK_STDERR, -1, nullptr);
  EXPECT_EXIT(
      {
        ZuMemFaultSet(1);
        ZuMemAlloc(8);
      },
      testing::ExitedWithCode(255), "^memory exhausted\nZU FATAL reason: program to exit with user failure\\.\n$");
  EXPECT_EXIT(CommandMemoryExhausted(), testing::ExitedWithCode(255), "^memory exhausted\n");
  ErrorFinish();
}

// A failure's text is kept in place; a refusal that knows what it was for
// says so.
TEST_F(Command, FailuresCarryTheirMessage) {
  const CommandFailure write(COMMAND_WRITE, "cannot write %s: %s", "qz.pth", "No space left on device");
  EXPECT_EQ(write.Kind(), COMMAND_WRITE);
  EXPECT_STREQ(write.what(), "cannot write qz.pth: No space left on device");
  CommandScope scope;
  try {
    CommandMemoryFor("a receiver grid of 36000000 samples", [] { throw std::bad_alloc(); });
    ADD_FAILURE() << "no failure";
  } catch (const CommandFailure& f) {
    EXPECT_EQ(f.Kind(), COMMAND_MEMORY);
    EXPECT_STREQ(f.what(), "Not enough memory for a receiver grid of 36000000 samples.");
  }
  EXPECT_EQ(CommandMemoryFor("nothing", [] { return 7; }), 7);
}

// A release runs when a failure passes its scope, and only then.
TEST_F(Command, ReleaseRunsOnlyWhenAFailurePasses) {
  int released = 0;
  {
    CommandRelease release([&] { ++released; });
  }
  EXPECT_EQ(released, 0);
  try {
    CommandRelease release([&] { ++released; });
    throw std::bad_alloc();
  } catch (const std::bad_alloc&) {
  }
  EXPECT_EQ(released, 1);
  // a scope opened while a failure passes (in a destructor) counts from
  // there
  struct Unwinding {
    int* count;
    ~Unwinding() {
      CommandRelease release([this] { ++*count; });
    }
  };
  try {
    Unwinding u{&released};
    throw std::bad_alloc();
  } catch (const std::bad_alloc&) {
  }
  EXPECT_EQ(released, 1);
}

// A record on its way into a list that owns its data is not lost when the
// list's item is refused.
TEST_F(Command, AListThatOwnsItsDataKeepsNothingHalfway) {
  static int destroyed = 0;
  destroyed = 0;
  TDList* owning = ListCreate1([](void* p) {
    ++destroyed;
    ZuMemFree(p, 16);
  });
  CommandScope scope;
  ItemGarbageDestroy();  // the item must come from the allocator
  const long long before = AllocatedBytes();
  void* data = ZuMemAlloc(16);
  ZuMemFaultSet(1);
  EXPECT_THROW(ListAppendData(owning, data), std::bad_alloc);
  ZuMemFaultSet(-1);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(owning->count, 0);
  if (kAllocatedBytesExact) {
    EXPECT_EQ(AllocatedBytes(), before);
  }
  ListAppendData(owning, ZuMemAlloc(16));
  EXPECT_EQ(owning->count, 1);
  ListDestroy(owning);
  EXPECT_EQ(destroyed, 2);
}

}  // namespace

// Block memory allocator of the kernel.
//
// Design: kernel records are small (list items of 16-32 bytes, points of a
// few hundred) and taken and released by the hundred thousand during a
// search, while the total stays within a few hundred MiB.  So there is no
// per-block header and no coalescing: each of the twenty power-of-two
// classes (8 bytes to 4 MiB) keeps a LIFO free list threaded through the
// first word of its free blocks, and an empty list is refilled by cutting
// one block of the class above into two halves, down from 4 MiB system
// blocks.  Invariants: a class-k block lies at an offset that is a multiple
// of 8 * 2^k inside its system block (system blocks are aligned to 4 MiB,
// so the block address itself is); the first half of a cut block is handed
// out first.  Class memory goes back to the system only in ZuMemoryDestroy.
// System blocks are offered for huge pages, and the first write to a 2 MiB
// page has the kernel clear all of it: so a cut writes nothing into its
// upper half, which waits untouched as its class's `fresh` block (the tail
// of the free list, taken after every block freed since) until it is handed
// out.  A load that cuts a 4 MiB block for a few small records then clears
// one huge page, not two.
// Requests above 4 MiB get a system block of their own, tracked in a small
// table and released when freed.
//
// With ZUMEM_SYSTEM_ALLOC defined (the sanitizer build) every request goes
// to malloc/free directly, so the sanitizers see every block.
#include "kernel/base/zumem.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>

#include "kernel/base/command.h"
#include "kernel/base/err.h"

namespace {

int mem_init = 0;

// Fault injection (ZuMemFaultSet): counting while on, request fault_at
// refused.
bool fault_on = false;
long fault_at = 0;
long fault_count = 0;

// True when this request is the one to refuse.
inline bool FaultHit() { return __builtin_expect(fault_on, 0) && ++fault_count == fault_at; }

// Inside a command the command ends (std::bad_alloc); outside, the
// process.
[[noreturn]] void Exhausted() { CommandMemoryExhausted(); }

// Byte count of `count` elements of `size` bytes; an overflow cannot be
// served and is reported as exhaustion.
size_t ArrayBytes(size_t count, size_t size) {
  size_t bytes;
  if (__builtin_mul_overflow(count, size, &bytes)) Exhausted();
  return bytes;
}

[[noreturn]] void BadClass(const char* where) {
  ZuErrorHandler(ERR_FATAL, "in %s(): class?", where);
  abort();
}

// Byte count of an array being freed; no block of an overflowing size was
// ever handed out, so one names a broken caller.
size_t FreedArrayBytes(size_t count, size_t size) {
  size_t bytes;
  if (__builtin_mul_overflow(count, size, &bytes)) {
    ZuErrorHandler(ERR_FATAL, "in ZuMemFreeArray(): size?");
    abort();
  }
  return bytes;
}

#ifndef ZUMEM_SYSTEM_ALLOC

constexpr int kTopClass = ZU_MEM_CLASSES - 1;
constexpr size_t kMaxSystemBlocks = 512;
constexpr size_t kMaxOversize = 64;
constexpr size_t kOversizeAlign = 4096;

void* memtab[ZU_MEM_CLASSES];           // free-list heads
void* fresh[ZU_MEM_CLASSES];            // a free block never written, or null
void* memblocks[kMaxSystemBlocks];      // 4 MiB system blocks, in order taken
size_t blocks = 0;
void* largeblocks[kMaxOversize];        // oversize blocks handed out

void* NextFree(void* block) {
  void* next;
  memcpy(&next, block, sizeof next);
  return next;
}
void SetNextFree(void* block, void* next) { memcpy(block, &next, sizeof next); }

// Takes a system block of `bytes` (a class-19 block when exactly 4 MiB,
// else oversize) and tracks it while the tables have room; null when the
// system refuses it.
void* TryBlockMalloc(size_t bytes) {
  bool oversize = bytes > ZU_MEM_MAX_CLASS_BYTES;
  if (bytes > size_t(PTRDIFF_MAX)) return nullptr;
  void* block = nullptr;
  if (posix_memalign(&block, oversize ? kOversizeAlign : ZU_MEM_MAX_CLASS_BYTES, bytes) != 0 ||
      !block)
    return nullptr;
  if (oversize) {
    for (void*& slot : largeblocks)
      if (!slot) {
        slot = block;
        return block;
      }
    ZuErrorHandler(ERR_WARNING, "in BlockMalloc(): large block list overflow ...");
    return block;
  }
  // the block is cut and filled page by page: in huge pages it costs two
  // faults instead of a thousand (a hint; refused, it changes nothing)
  madvise(block, bytes, MADV_HUGEPAGE);
  if (blocks < kMaxSystemBlocks) memblocks[blocks++] = block;
  else ZuErrorHandler(ERR_WARNING, "in BlockMalloc(): block list overflow ...");
  return block;
}

void* BlockMalloc(size_t bytes) {
  void* block = TryBlockMalloc(bytes);
  if (!block) Exhausted();
  return block;
}

void* ClassAlloc(int k);

// A block of class k when its free list is empty: its fresh block, else
// the lower half of a block of class k+1 (a new system block for the top
// class), whose upper half becomes the class's fresh block unwritten.
void* ClassRefill(int k) {
  void* block = fresh[k];
  if (block) {
    fresh[k] = nullptr;
    return block;
  }
  if (k == kTopClass) return BlockMalloc(ZU_MEM_MAX_CLASS_BYTES);
  char* parent = static_cast<char*>(ClassAlloc(k + 1));
  fresh[k] = parent + ZuMemClassBytes(k);
  return parent;
}

void* ClassAlloc(int k) {
  void* block = memtab[k];
  if (!block) return ClassRefill(k);
  memtab[k] = NextFree(block);
  return block;
}

void ClassFree(void* block, int k) {
  SetNextFree(block, memtab[k]);
  memtab[k] = block;
}

void* Alloc(size_t bytes) {
  int k = ZuMemClass(bytes);
  if (k >= 0) return ClassAlloc(k);
  // whole 4-byte words, as the class rule counts them
  if (bytes > SIZE_MAX - 3) Exhausted();
  return BlockMalloc((bytes + 3) & ~size_t(3));
}

void Free(void* block, size_t bytes) {
  if (!mem_init || !block) return;
  int k = ZuMemClass(bytes);
  if (k >= 0) {
    ClassFree(block, k);
    return;
  }
  for (void*& slot : largeblocks)
    if (slot == block) {
      free(block);
      slot = nullptr;
      return;
    }
}

#else  // ZUMEM_SYSTEM_ALLOC

void* SystemAlloc(size_t bytes) {
  if (bytes > size_t(PTRDIFF_MAX)) Exhausted();
  void* block = malloc(bytes ? bytes : 1);
  if (!block) Exhausted();
  return block;
}

#endif

}  // namespace

void ZuMemoryInit() {
  if (mem_init) return;
  mem_init = 1;
#ifndef ZUMEM_SYSTEM_ALLOC
  for (void*& head : memtab) head = nullptr;
  for (void*& block : fresh) block = nullptr;
#endif
}

void ZuMemoryDestroy() {
  mem_init = 0;
#ifndef ZUMEM_SYSTEM_ALLOC
  for (size_t i = 0; i < blocks; ++i) free(memblocks[i]);
  blocks = 0;
  for (void*& slot : largeblocks) {
    free(slot);
    slot = nullptr;
  }
  for (void*& head : memtab) head = nullptr;
  for (void*& block : fresh) block = nullptr;
#endif
}

int ZuHaveMemory() { return mem_init; }

void ZuMemFaultSet(long n) {
  fault_on = n >= 0;
  fault_at = n > 0 ? n : 0;
  fault_count = 0;
}

long ZuMemFaultCount() { return fault_count; }

#ifndef ZUMEM_SYSTEM_ALLOC

void* ZuMemAlloc(size_t bytes) {
  if (FaultHit()) Exhausted();
  return Alloc(bytes);
}

void* ZuMemAllocArray(size_t count, size_t size) {
  if (FaultHit()) Exhausted();
  return Alloc(ArrayBytes(count, size));
}

void* ZuMemTryAllocArray(size_t count, size_t size) {
  if (FaultHit()) return nullptr;
  size_t bytes;
  if (__builtin_mul_overflow(count, size, &bytes) || bytes > SIZE_MAX - 3) return nullptr;
  if (ZuMemClass(bytes) >= 0) return Alloc(bytes);
  return TryBlockMalloc((bytes + 3) & ~size_t(3));
}

void* ZuMemAllocSlot(size_t size, int cls) {
  if (cls < 0 || cls >= ZU_MEM_CLASSES || size > ZuMemClassBytes(cls)) BadClass("ZuMemAllocSlot");
  if (FaultHit()) Exhausted();
  return ClassAlloc(cls);
}

void ZuMemFree(void* block, size_t bytes) { Free(block, bytes); }

void ZuMemFreeArray(void* block, size_t count, size_t size) {
  if (!mem_init || !block) return;
  Free(block, FreedArrayBytes(count, size));
}

void ZuMemFreeSlot(void* block, size_t, int cls) {
  if (!mem_init || !block) return;
  if (cls < 0 || cls >= ZU_MEM_CLASSES) BadClass("ZuMemFreeSlot");
  ClassFree(block, cls);
}

int ZuMemFreeCount(int cls) {
  if (cls < 0 || cls >= ZU_MEM_CLASSES) return 0;
  int n = fresh[cls] != nullptr;
  for (void* b = memtab[cls]; b; b = NextFree(b)) ++n;
  return n;
}

int ZuMemOversizeCount() {
  int n = 0;
  for (void* slot : largeblocks) n += slot != nullptr;
  return n;
}

#else  // ZUMEM_SYSTEM_ALLOC

void* ZuMemAlloc(size_t bytes) {
  if (FaultHit()) Exhausted();
  return SystemAlloc(bytes);
}

void* ZuMemAllocArray(size_t count, size_t size) {
  if (FaultHit()) Exhausted();
  return SystemAlloc(ArrayBytes(count, size));
}

void* ZuMemTryAllocArray(size_t count, size_t size) {
  if (FaultHit()) return nullptr;
  size_t bytes;
  if (__builtin_mul_overflow(count, size, &bytes) || bytes > size_t(PTRDIFF_MAX)) return nullptr;
  return malloc(bytes ? bytes : 1);
}

void* ZuMemAllocSlot(size_t size, int cls) {
  if (cls < 0 || cls >= ZU_MEM_CLASSES || size > ZuMemClassBytes(cls)) BadClass("ZuMemAllocSlot");
  if (FaultHit()) Exhausted();
  return SystemAlloc(size ? size : ZuMemClassBytes(cls));
}

void ZuMemFree(void* block, size_t) {
  if (mem_init) free(block);
}

void ZuMemFreeArray(void* block, size_t count, size_t size) {
  if (!mem_init || !block) return;
  FreedArrayBytes(count, size);
  free(block);
}

void ZuMemFreeSlot(void* block, size_t, int cls) {
  if (!mem_init || !block) return;
  if (cls < 0 || cls >= ZU_MEM_CLASSES) BadClass("ZuMemFreeSlot");
  free(block);
}

int ZuMemFreeCount(int) { return 0; }
int ZuMemOversizeCount() { return 0; }

#endif

// Block memory allocator of the kernel: power-of-two size classes of 8 bytes
// to 4 MiB cut from 4 MiB system blocks; blocks carry no header, so every
// free names the size or class again.
#pragma once
#include <bit>
#include <cstddef>

constexpr int ZU_MEM_CLASSES = 20;
constexpr size_t ZU_MEM_MAX_CLASS_BYTES = size_t(4) << 20;  // class 19

// The class of a request of n bytes: the smallest k with n <= 8 * 2^k,
// or -1 when the request is oversize (more than 4 MiB).
constexpr int ZuMemClass(size_t n) {
  size_t words = n / 4 + (n % 4 != 0);  // cannot overflow, unlike (n + 3) / 4
  if (words <= 2) return 0;
  int k = int(std::bit_width(words - 1)) - 1;
  return k < ZU_MEM_CLASSES ? k : -1;
}
constexpr size_t ZuMemClassBytes(int k) { return size_t(8) << k; }

// The slot class of a record type, derived from its size at compile time.
template <class T>
constexpr int ZuSlotClass() {
  constexpr int k = ZuMemClass(sizeof(T));
  static_assert(k >= 0 && sizeof(T) <= ZuMemClassBytes(k), "record does not fit a slot class");
  return k;
}

// Lifecycle
// Initialises once (empty free lists); a second call does nothing.
void ZuMemoryInit();
// Returns every system block, class and oversize, to the system; blocks
// handed out become invalid and frees of them are ignored from now on.
void ZuMemoryDestroy();
// 1 while initialised; layers above skip their kernel frees once it is 0.
int ZuHaveMemory();

// Allocation; a refused or overflowing request is the fatal "memory
// exhausted", or std::bad_alloc while a command scope is open (command.h):
// only the command fails then.  Blocks are not cleared.  A block goes back with the same
// size (or count and size, or class) it was taken with.
void* ZuMemAlloc(size_t bytes);
void* ZuMemAllocArray(size_t count, size_t size);
// For arrays whose size the input sets (one entry per receiver): null
// instead of the fatal exit when the system refuses a block of its own
// (above 4 MiB) or the size overflows; freed as ZuMemAllocArray's.
void* ZuMemTryAllocArray(size_t count, size_t size);
// A block of class `cls`; `size` is the record size, which must fit.
void* ZuMemAllocSlot(size_t size, int cls);
void ZuMemFree(void* block, size_t bytes);
void ZuMemFreeArray(void* block, size_t count, size_t size);
void ZuMemFreeSlot(void* block, size_t size, int cls);

// Typed helpers for records that always live in their own slot class.
template <class T>
T* ZuNew() { return static_cast<T*>(ZuMemAllocSlot(sizeof(T), ZuSlotClass<T>())); }
template <class T>
void ZuDelete(T* p) { if (p) ZuMemFreeSlot(p, sizeof(T), ZuSlotClass<T>()); }

// Fault injection for the tests of the failure paths.  From the call on
// every allocation request (ZuMemAlloc, ZuMemAllocArray, ZuMemTryAllocArray,
// ZuMemAllocSlot) counts as one event; event n (from 1) is refused as the
// system would refuse it: ZuMemTryAllocArray answers null, the others end
// as a refused request does.  n 0 only counts; a negative n switches
// counting off (the default).
void ZuMemFaultSet(long n);
// Events counted since the last ZuMemFaultSet.
long ZuMemFaultCount();

// Diagnostics
// Number of blocks on the free list of class `cls` (0 when the requests go
// straight to the system allocator).
int ZuMemFreeCount(int cls);
// Number of oversize blocks handed out and tracked.
int ZuMemOversizeCount();

// Bytes the process holds from the system allocator, for tests that check
// that a failed operation gives back what it took.  Exact in the sanitizer
// build, where every kernel allocation goes to the system allocator; in the
// normal build the block allocator and its pools keep what they were given,
// so the figure says nothing there (kAllocatedBytesExact is false).
#pragma once
#include <malloc.h>

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define KOLV_ALLOCATIONS_COUNTED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KOLV_ALLOCATIONS_COUNTED 1
#endif
#endif
#if defined(KOLV_ALLOCATIONS_COUNTED)
// the sanitizer runtime's own count (its header is not always installed)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
inline long long AllocatedBytes() { return static_cast<long long>(__sanitizer_get_current_allocated_bytes()); }
constexpr bool kAllocatedBytesExact = true;
#else
inline long long AllocatedBytes() { return static_cast<long long>(mallinfo2().uordblks); }
constexpr bool kAllocatedBytesExact = false;
#endif

/*
 * Replaces the C library's allocation functions for the whole binary: each replacement adds one to
 * a process-wide counter and hands the request to the library's own allocator. A caller takes a
 * reading before and after a stretch of work and subtracts.
 */
#include "bench/game/AllocationCount.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>

// The C library's own allocator under its internal names, so the replacements below only count.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
}

namespace {
// Constant-initialised, so allocations made before static constructors run are counted too.
// Relaxed order is enough because the number publishes no other data.
std::atomic<uint64_t> gAllocations{0};
void Count() { gAllocations.fetch_add(1, std::memory_order_relaxed); }
}  // namespace

namespace bench {
uint64_t AllocationCount() { return gAllocations.load(std::memory_order_relaxed); }
}  // namespace bench

extern "C" {
void* malloc(size_t size) noexcept {
  Count();
  return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) noexcept {
  Count();
  return __libc_calloc(count, size);
}
void* realloc(void* p, size_t size) noexcept {
  Count();
  return __libc_realloc(p, size);
}
void* memalign(size_t alignment, size_t size) noexcept {
  Count();
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) noexcept {
  Count();
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) noexcept {
  Count();
  void* p = __libc_memalign(alignment, size);
  // The error is the return value, and *out stays untouched on failure.
  if (!p) return 12;  // ENOMEM
  *out = p;
  return 0;
}
}

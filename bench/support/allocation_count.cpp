/*
 * Counts heap requests by replacing the plain and array operator new and delete with malloc and
 * free; a benchmark reads the running total before and after its loop and takes the difference.
 */
#include "support/allocation_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<size_t> allocations{0};  // worker threads (the path service's) allocate too
}  // namespace

size_t eh::bench::AllocationCount() { return allocations.load(std::memory_order_relaxed); }

void* operator new(size_t bytes) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would look like exhausted memory here, so a zero-byte request
  // asks for one byte.
  if (void* p = std::malloc(bytes ? bytes : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t bytes) { return operator new(bytes); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

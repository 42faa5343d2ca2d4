/*
 * Replaces the plain and array operator new and delete with malloc and free and keeps a running
 * total of requests, so a caller can subtract two readings.
 */
#include "allocation_count.h"

#include <cstdlib>
#include <new>

namespace {
size_t allocations = 0;  // the benchmarks run on one thread
}  // namespace

size_t eh::bench::AllocationCount() { return allocations; }

void* operator new(size_t bytes) {
  ++allocations;
  if (void* p = std::malloc(bytes ? bytes : 1)) return p;
  throw std::bad_alloc();
}
// Forwards to the scalar form, which counts the request once.
void* operator new[](size_t bytes) { return operator new(bytes); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

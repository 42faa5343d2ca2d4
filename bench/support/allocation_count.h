#pragma once
// Heap allocations made by the program so far, on any thread. allocation_count.cpp replaces the
// global operator new to count them, in a file of its own so the compiler cannot see malloc and
// free pair up across the replacement.
#include <cstddef>

namespace eh::bench {
size_t AllocationCount();
}

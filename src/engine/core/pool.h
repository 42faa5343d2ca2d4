#pragma once
// Size-class pools for scene objects and components. Objects made one after the other sit side
// by side in memory, so the per-frame walk over thousands of components stays in cache lines
// the prefetcher can follow. Main thread only, like everything that touches a scene.
#include <cstddef>

namespace eh::pool {

// Memory for `bytes` (rounded up to 16); sizes above the largest class go to the heap.
void* Allocate(size_t bytes);
// Returns memory from Allocate; `bytes` must be the size it was asked for.
void Free(void* p, size_t bytes);

}  // namespace eh::pool

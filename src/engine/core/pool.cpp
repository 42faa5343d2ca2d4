/*
 * Hands out small memory blocks from per-size free lists, carving new ones from large chunks. Free
 * puts a block at the head of its list and Allocate takes from there first. Nothing here locks, so
 * calls must not overlap between threads.
 */
#include "engine/core/pool.h"

#include <array>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace eh::pool {

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer every block comes from the heap, so use-after-free is still caught.
void* Allocate(size_t bytes) { return ::operator new(bytes); }
void Free(void* p, size_t) { ::operator delete(p); }
#else
namespace {

constexpr size_t kGranule = 16;
constexpr size_t kClasses = 64;  // up to 1024 bytes
constexpr size_t kChunkBytes = 64 * 1024;

// Stored inside the freed block itself, which is at least 16 bytes and so has room for the
// pointer.
struct FreeNode {
  FreeNode* next;
};

struct SizeClass {
  FreeNode* free = nullptr;
  std::byte* cursor = nullptr;
  std::byte* end = nullptr;
};

struct Pools {
  std::array<SizeClass, kClasses> classes;
  std::vector<std::unique_ptr<std::byte[]>> chunks;
};

Pools& Get() {
  static Pools pools;  // lives to process end: chunks are never handed back
  return pools;
}

}  // namespace

void* Allocate(size_t bytes) {
  // Rounds up to 16-byte classes: 20 bytes gives class 2, a 32-byte block.
  const size_t cls = (bytes + kGranule - 1) / kGranule;
  if (cls == 0 || cls > kClasses) return ::operator new(bytes);
  SizeClass& c = Get().classes[cls - 1];
  if (c.free) {
    FreeNode* n = c.free;
    c.free = n->next;
    return n;
  }
  const size_t size = cls * kGranule;
  // A tail too short for a block is left unused: 48-byte blocks fit 1365 times and leave 16 bytes.
  if (c.cursor == nullptr || c.cursor + size > c.end) {
    auto chunk = std::make_unique<std::byte[]>(kChunkBytes);
    c.cursor = chunk.get();
    c.end = c.cursor + kChunkBytes;
    Get().chunks.push_back(std::move(chunk));
  }
  void* p = c.cursor;
  c.cursor += size;
  return p;
}

void Free(void* p, size_t bytes) {
  if (!p) return;
  // `bytes` must be the size given to Allocate, since it alone decides which list or heap the
  // block returns to.
  const size_t cls = (bytes + kGranule - 1) / kGranule;
  if (cls == 0 || cls > kClasses) {
    ::operator delete(p);
    return;
  }
  SizeClass& c = Get().classes[cls - 1];
  auto* n = static_cast<FreeNode*>(p);
  n->next = c.free;
  c.free = n;
}
#endif

}  // namespace eh::pool

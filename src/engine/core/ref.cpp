/*
 * Hands out table slots for live targets and reuses the slot freed last first. Release raises the
 * slot's generation, so handles given out before it stop matching.
 */
#include "engine/core/ref.h"

#include <cassert>

namespace eh {

std::vector<uint32_t>& HandleTable::FreeList() {
  static std::vector<uint32_t> free;
  return free;
}

HandleTable::Handle HandleTable::Acquire(void* target) {
  auto& slots = Slots();
  auto& free = FreeList();
  uint32_t index;
  if (!free.empty()) {
    index = free.back();
    free.pop_back();
  } else {
    index = static_cast<uint32_t>(slots.size());
    slots.emplace_back();
  }
  slots[index].target = target;
  return {index, slots[index].generation};
}

void HandleTable::Release(Handle h) {
  auto& slots = Slots();
  assert(h.index != 0 && h.index < slots.size() && slots[h.index].generation == h.generation);
  Slot& s = slots[h.index];
  s.target = nullptr;
  if (++s.generation == 0) s.generation = 1;  // generation 0 would match empty handles
  FreeList().push_back(h.index);
}

// Slot 0 exists from the start but holds no target, so it is not counted.
size_t HandleTable::LiveCount() { return Slots().size() - 1 - FreeList().size(); }

}  // namespace eh

#pragma once
// Weak handles to scene objects and components: a slot index and a generation. A destroyed
// target reads as empty, so game code checks `if (auto* z = target.get())` instead of holding
// raw pointers across frames.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace eh {

class GameObject;
class Component;

// Process-wide table of live objects and components. Slot 0 is never used, so a
// default-constructed handle is empty.
class HandleTable {
 public:
  struct Handle {
    uint32_t index = 0;
    uint32_t generation = 0;
  };
  static Handle Acquire(void* target);
  static void Release(Handle h);
  static void* Lookup(Handle h) {
    auto& slots = Slots();
    if (h.index == 0 || h.index >= slots.size()) return nullptr;
    const Slot& s = slots[h.index];
    return s.generation == h.generation ? s.target : nullptr;
  }
  static size_t LiveCount();

 private:
  struct Slot {
    void* target = nullptr;
    uint32_t generation = 1;
  };
  // Inline so every Ref::get() reads the table without a call.
  static std::vector<Slot>& Slots() {
    static std::vector<Slot> slots(1);
    return slots;
  }
  static std::vector<uint32_t>& FreeList();
};

namespace detail {
// Resolved where a Ref is used, so a Ref<T> field may name a type that is only declared.
template <class T>
using RefBase = std::conditional_t<std::is_base_of_v<Component, T>, Component, GameObject>;
}  // namespace detail

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) {  // NOLINT: implicit, like a pointer
    if (target) handle_ = static_cast<const detail::RefBase<T>*>(target)->handle();
  }
  Ref(T& target) : Ref(&target) {}
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
  Ref(const Ref<U>& other) : Ref(other.get()) {}

  // The target, or nullptr once it has been destroyed.
  T* get() const {
    return static_cast<T*>(static_cast<detail::RefBase<T>*>(HandleTable::Lookup(handle_)));
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }

  // A handle of a more derived type when the target is one, else empty.
  template <class U>
  Ref<U> As() const {
    return Ref<U>(dynamic_cast<U*>(get()));
  }

  void Reset() { handle_ = {}; }
  bool operator==(const Ref& o) const {
    return handle_.index == o.handle_.index && handle_.generation == o.handle_.generation;
  }
  bool operator==(const T* p) const { return get() == p; }
  HandleTable::Handle handle() const { return handle_; }

 private:
  HandleTable::Handle handle_;
};

}  // namespace eh

#pragma once
// The registration rule of the level's singletons (PlayerData, SavingManager, GameData, ...):
// the first live instance registers; a second live one destroys its own object.
//
// The engine replaces the whole scene on a scene load and destroys the old one before the new
// one wakes, so a scene object is never carried into the next level: after a level loads, the
// registered singletons are always that level's own.
#include "engine/core/ref.h"
#include "engine/core/scene.h"

namespace eh::game {

// Returns true when `self` is (now) the registered instance.
template <class T>
bool RegisterSingleton(Ref<T>& slot, T& self) {
  T* current = slot.get();
  if (!current) {
    slot = &self;
    return true;
  }
  if (current != &self) {
    self.scene().Destroy(self.gameObject());
    return false;
  }
  return true;
}

}  // namespace eh::game

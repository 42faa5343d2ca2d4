#pragma once
// The level's singletons (PlayerData, SavingManager, GameData, GUIController, ...). Each
// registers itself in a static field of its own class when created: the first live instance
// wins, and a second live one destroys its own object.
//
// The engine replaces the whole scene on a scene load and destroys the old one before the new
// one wakes, so a scene object is never carried into the next level: after a level loads, the
// registered singletons are always that level's own.
//
// Every level holds exactly one of each (the level rules refuse content that does not), so
// game code reaches them through the class's Get(). Only code that runs outside a level (the
// loading scene, the autoplay bot between scenes) asks the static field whether one exists.
#include "engine/core/ref.h"
#include "engine/core/scene.h"

namespace eh::game {

// Registers `self` in `slot` by the rule above; true when `self` is (now) the registered one.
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

// Stops the game with one line naming `className` when the level has none: content broke the
// guarantee that every level holds one.
[[noreturn]] void MissingSingleton(const char* className);

// The registered instance of `slot`.
template <class T>
T& CheckedSingleton(const Ref<T>& slot, const char* className) {
  T* instance = slot.get();
  if (!instance) MissingSingleton(className);
  return *instance;
}

}  // namespace eh::game

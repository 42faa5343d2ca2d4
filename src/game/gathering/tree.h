#pragma once
// A tree: chopped with the axe, throws out logs.
#include "game/gathering/interactable_object.h"

namespace eh::game {

class Tree : public InteractableObject {
 public:
  void Interact() override { Chop(); }
  bool IsActive() const override { return health > 0; }

  // One blow of the axe.
  void Chop() { Hit(); }
};

}  // namespace eh::game

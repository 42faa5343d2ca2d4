#pragma once
// A rock or an ore vein (objectType VEIN): mined with the pickaxe, throws out stone or ore.
#include "game/gathering/interactable_object.h"

namespace eh::game {

class Rock : public InteractableObject {
 public:
  void Interact() override { Mine(); }
  bool IsActive() const override { return health > 0; }

  // One blow of the pickaxe.
  void Mine() { Hit(); }
};

}  // namespace eh::game

#pragma once
// Something the player works on with a tool: a tree, a rock or an ore vein. Its trigger volume
// (layer 8) puts it in the player's target list; each blow of the player's work animation calls
// Interact once.
#include "engine/core/game_object.h"
#include "game/core/enums.h"

namespace eh::game {

class PlayerController;

class InteractableObject : public Component {
 public:
  ObjectType objectType = ObjectType::NONE;  // TREE, ROCK or VEIN: picks the animation and tool
  Ref<PlayerController> playerController;    // the player working on it; set when work starts

  // One blow of the player's tool.
  virtual void Interact() = 0;
  // False while it cannot be worked on (felled and not yet grown back).
  virtual bool IsActive() const = 0;
};

}  // namespace eh::game

#pragma once
// The trigger volume around a zombie that meets the player. It sits on a child of the zombie on
// a layer of its own, which meets only the player's body: so the zombies' own layer can block
// one another without every zombie's volume reporting every zombie next to it. It hands what
// it meets to the zombie above it.
#include "engine/core/game_object.h"

namespace eh::game {

class ZombieMovement;

class ZombieReach : public Component {
 public:
  void Awake() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

 private:
  Ref<ZombieMovement> zombie_;
};

}  // namespace eh::game

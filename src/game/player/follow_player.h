#pragma once
// Makes a scene object trail the player on the ground plane, about one frame behind, at its
// own height.
#include "engine/core/game_object.h"

namespace eh::game {

class FollowPlayer : public Component {
 public:
  float speed = 1;  // authored; no operation uses it
  Ref<GameObject> player;

  void Update() override;
};

}  // namespace eh::game

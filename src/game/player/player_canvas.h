#pragma once
// The world-space holder of the floating label of collected amounts; it trails the player at
// the offset it was placed at.
#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "game/core/enums.h"

namespace eh::game {

class PlayerResourceInfo;

class PlayerCanvas : public Component {
 public:
  Ref<GameObject> player;
  float speed = 10;  // scales the follow tween's duration (speed x frame time)
  PrefabRef playerResourceInfoPrefab;
  Ref<PlayerResourceInfo> resourcePlayerInfo;  // the live label, or none
  vec3 offset{0};  // own position minus the player's, taken on creation

  void Awake() override;
  void Update() override;

  // Shows a collected amount: on the live label, or on a new one.
  void NewResource(ResourceType _type, int32_t _amount);
};

}  // namespace eh::game

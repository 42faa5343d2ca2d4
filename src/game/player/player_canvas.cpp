/*
 * Trails the player with tweens started afresh each frame and remembers one floating label. New
 * amounts go to that label while it lives, otherwise to a fresh copy of the prefab made as a child
 * of this object.
 */
#include "game/player/player_canvas.h"

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/tween/transform_tweens.h"
#include "game/player/player_resource_info.h"

namespace eh::game {

void PlayerCanvas::Awake() {
  if (GameObject* p = player.get()) offset = transform().position() - p->transform().position();
}

void PlayerCanvas::Update() {
  GameObject* p = player.get();
  if (!p) return;
  const vec3 to = p->transform().position() + offset;
  // A speed of 10 at 0.02 s per frame gives 0.2 s, so a larger speed means a longer lag.
  const float duration = speed * time().deltaTime;
  tween::MoveX(transform(), to.x, duration);
  tween::MoveZ(transform(), to.z, duration);
}

void PlayerCanvas::NewResource(ResourceType _type, int32_t _amount) {
  PlayerResourceInfo* label = resourcePlayerInfo.get();
  // A label already on its way out counts as gone, or the new amount would vanish with it.
  if (!label || label->gameObject().isDestroying()) {
    if (!playerResourceInfoPrefab) return;
    GameObject& copy = scene().Instantiate(*playerResourceInfoPrefab, &transform());
    label = copy.GetComponent<PlayerResourceInfo>();
    resourcePlayerInfo = label;
  }
  if (label) label->SetText(_type, _amount);
}

}  // namespace eh::game

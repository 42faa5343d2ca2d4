#include "game/economy/resource_item_small.h"

#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/tween/transform_tweens.h"

namespace eh::game {
namespace {
constexpr float kFlightTime = 0.2f;  // [s]; the item lives exactly as long
constexpr float kJumpHeight = 2.0f;  // [m]
}  // namespace

void ResourceItemSmall::Init(Transform& _buildingArea) {
  transform().SetRotation(random().Rotation());
  scene().Destroy(gameObject(), kFlightTime);
  tween::Jump(transform(), _buildingArea.position(), kJumpHeight, 1, kFlightTime, false);
}

}  // namespace eh::game

#pragma once
// The camera rig: follows the player at a fixed offset, switches between the normal, attack and
// zoom views with tweens, and glides to another place while the player is frozen.
#include "engine/core/game_object.h"
#include "engine/tween/sequence.h"

namespace eh::render {
class Camera;
}

namespace eh::game {

class PlayerController;
class PlayerMovement;

class CameraMovement : public Component {
 public:
  Ref<GameObject> player;
  float speed = 1;  // authored; no operation uses it
  Ref<PlayerController> playerContrtoller;
  Ref<PlayerMovement> playerMovement;
  Ref<render::Camera> mainCamera;
  Ref<render::Camera> uiCamera;
  vec3 offset{0};  // rig position minus player position, taken on creation
  bool isFollowing = true;
  tween::Sequence zoomSequence;
  tween::Sequence backToPlayerSequence;

  void Awake() override;
  void LateUpdate() override;

  void MoveToTarget(const Ref<GameObject>& _newTarget);
  void BackToPlayer();
  Routine BackAnim();
  void AttackPosition();
  void NormalPosition();
  void ZoomToPlayer();
};

}  // namespace eh::game

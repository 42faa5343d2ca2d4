#pragma once
// Turns the on-screen joystick into walking and turning, and tells the controller when the
// player starts and stops.
#include "engine/core/game_object.h"

namespace eh {
class Rigidbody;
namespace input {
class Joystick;
}
}  // namespace eh

namespace eh::game {

class PlayerAnimationController;
class PlayerController;

class PlayerMovement : public Component {
 public:
  input::Joystick* joystick = nullptr;  // the engine's on-screen joystick, found when first active
  Ref<PlayerAnimationController> animatorController;
  Ref<PlayerController> playerController;
  Ref<GameObject> footSteps;  // footstep effect, shown while walking
  float moveSpeed = 5;        // [m/s]
  float rotationSpeed = 10;   // [rad/s]
  Ref<Rigidbody> rb;
  vec3 moveVector{0};
  vec2 normalJoystick{0};
  bool isMoving = false;

  void Awake() override;
  void Start() override;
  void Update() override;

  // Forces the standing state without starting any work (the camera leaving the player).
  void StopPlayer();
  void GetJoystick();
  void Move();
};

}  // namespace eh::game

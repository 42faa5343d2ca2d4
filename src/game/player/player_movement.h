#pragma once
// Turns the joystick into walking and turning, and tells the controller when the player starts
// and stops: pushing the stick stops work and shooting, releasing it starts work on the
// harvestable in reach. The walk is a move of the character's rigid body from the frame
// update, so static colliders (buildings, fences) stop it and it slides along them.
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
  // The engine's joystick (keyboard and gamepad feed it too), found when first active; the
  // Input service outlives every scene.
  input::Joystick* joystick = nullptr;
  Ref<PlayerAnimationController> animatorController;
  Ref<PlayerController> playerController;
  Ref<GameObject> footSteps;  // footstep effect, shown while walking
  float moveSpeed = 5;        // [m/s] walking speed, however far the stick is pushed [Limit: >= 0]
  float rotationSpeed = 10;   // [rad/s] turning speed towards the walking direction [Limit: >= 0]
  Ref<Rigidbody> rb;          // the character's own rigid body, found on creation
  vec3 moveVector{0};         // [m] displacement of the current frame
  vec2 normalJoystick{0};     // the stick's direction at length 1
  bool isMoving = false;

  void Awake() override;
  void Start() override;
  void Update() override;

  // Forces the standing state without starting any work (the camera leaving the player). The
  // footstep effect is left as it is.
  void StopPlayer();
  // Reads the stick and switches between walking and standing.
  void GetJoystick();
  // One frame of walking: turn towards the stick's direction and move.
  void Move();
};

}  // namespace eh::game

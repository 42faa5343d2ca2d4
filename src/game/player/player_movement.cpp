/*
 * Turns the joystick into walking and tells the controller and the animations when walking starts
 * and ends. Each frame the stick is read first, and its two changes of state, pushed and released,
 * carry the side effects; the step itself follows while isMoving is set. Start must find the Input
 * service, otherwise the stick is not read.
 */
#include "game/player/player_movement.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "game/player/player_animation_controller.h"
#include "game/player/player_controller.h"

namespace eh::game {
namespace {
// A deflection up to this on both axes is a thumb resting on the stick, not a push.
constexpr float kPushThreshold = 0.05f;
// The joystick's background is parked far off screen while the joystick is switched off
// (panels and popups): then the stick is not read at all.
constexpr float kParkedBeyondX = 10000.0f;
}  // namespace

void PlayerMovement::Awake() {
  rb = GetComponent<Rigidbody>();
  if (!rb) LogError("PlayerMovement on '{}' needs a Rigidbody on the same object to walk", gameObject().name());
  // Silent until the first push, when GetJoystick switches the steps on.
  if (GameObject* steps = footSteps.get()) steps->SetActive(false);
}

void PlayerMovement::Start() {
  isMoving = false;
  input::Input* in = engine().GetService<input::Input>();
  joystick = in ? &in->joystick() : nullptr;
  if (!joystick)
    LogError("PlayerMovement on '{}': the engine has no Input service; the player cannot walk", gameObject().name());
}

void PlayerMovement::Update() {
  GetJoystick();
  if (isMoving) Move();
}

// Clears the flag here and its copy on the controller together, since each component tests its
// own. Unlike releasing the stick, this does not call Interact, so no work begins.
void PlayerMovement::StopPlayer() {
  isMoving = false;
  if (PlayerController* c = playerController.get()) c->isMoving = false;
  if (PlayerAnimationController* a = animatorController.get()) a->Stop();
}

void PlayerMovement::GetJoystick() {
  if (!joystick || joystick->backgroundAnchoredPosition().x > kParkedBeyondX) return;
  // One axis past the threshold is enough: (0.04, 0.06) is a push, (0.04, 0.04) is not.
  const bool pushed =
      std::abs(joystick->horizontal()) > kPushThreshold || std::abs(joystick->vertical()) > kPushThreshold;
  PlayerController* controller = playerController.get();
  PlayerAnimationController* animation = animatorController.get();
  if (pushed && !isMoving) {
    isMoving = true;
    if (controller) controller->isMoving = true;
    if (GameObject* steps = footSteps.get()) steps->SetActive(true);
    if (controller) controller->StopInteract();
    if (animation) animation->Run();
    if (controller) controller->StopShootingNow();
  } else if (!pushed && isMoving) {
    isMoving = false;
    if (controller) controller->isMoving = false;
    if (GameObject* steps = footSteps.get()) steps->SetActive(false);
    if (animation) animation->Stop();
    // Comes last, when the moving flags and the running animation are already cleared, so work
    // begins from standing.
    if (controller) controller->Interact();
  }
}

void PlayerMovement::Move() {
  const float dt = time().deltaTime;
  // Normalising makes a light push as fast as a full one: (0.3, 0.4) becomes (0.6, 0.8), and with
  // moveSpeed 5 and 0.02 s the step is (0.06, 0, 0.08), 0.1 m long.
  normalJoystick = joystick ? Normalized(joystick->direction()) : vec2(0);
  moveVector = vec3(normalJoystick.x * moveSpeed * dt, 0, normalJoystick.y * moveSpeed * dt);
  // The turn is limited to rotationSpeed * dt per frame, so the facing may trail the stick while
  // the position follows it at once.
  const vec3 facing = RotateTowards(transform().forward(), moveVector, rotationSpeed * dt, 0);
  transform().SetRotation(LookRotation(facing));
  if (PlayerAnimationController* a = animatorController.get()) a->Run();
  if (Rigidbody* body = rb.get()) body->MovePosition(body->position() + moveVector);
}

}  // namespace eh::game

/*
 * Places the camera rig either by copying the player's position plus the offset in LateUpdate, or
 * by tweens while isFollowing is false. MoveToTarget turns off following and the player's
 * controls, and BackAnim turns them on again after its flight, so a move needs a matching return.
 * The fixed views go through one helper that joins the tweens for whichever cameras are set.
 */
#include "game/player/camera_movement.h"

#include "engine/render/camera.h"
#include "engine/tween/property_tween.h"
#include "engine/tween/transform_tweens.h"
#include "game/player/player_controller.h"
#include "game/player/player_movement.h"

namespace eh::game {

namespace {

// One of the rig's fixed views: both fields of view, and (when set) the main camera's local z
// and pitch, all tweened in parallel.
struct View {
  float fieldOfView;
  std::optional<float> localZ;
  std::optional<float> pitch;  // [degrees]
  float duration;              // [s]
};
constexpr View kNormal{60, 0.0f, 50.0f, 1};
constexpr View kAttack{95, 3.7f, 60.0f, 1};
// With localZ and pitch unset, the zoom leaves the main camera's place and tilt alone and narrows
// both fields of view to 30 degrees over 3 s.
constexpr View kZoom{30, std::nullopt, std::nullopt, 3};

tween::Tween FieldOfView(render::Camera& camera, float to, float duration) {
  return tween::To(camera, &render::Camera::fieldOfView, &render::Camera::SetFieldOfView, to, duration);
}

tween::Sequence PlayView(GameObject& rig, render::Camera* main, render::Camera* ui, const View& view) {
  tween::Sequence s(rig);
  if (main) s.Join(FieldOfView(*main, view.fieldOfView, view.duration));
  if (ui) s.Join(FieldOfView(*ui, view.fieldOfView, view.duration));
  if (main && view.localZ) s.Join(tween::LocalMoveZ(main->transform(), *view.localZ, view.duration));
  if (main && view.pitch) s.Join(tween::LocalRotate(main->transform(), {*view.pitch, 0, 0}, view.duration));
  return s;
}

}  // namespace

void CameraMovement::Awake() {
  if (GameObject* p = player.get()) offset = transform().position() - p->transform().position();
  isFollowing = true;
}

void CameraMovement::LateUpdate() {
  if (!isFollowing) return;
  if (GameObject* p = player.get()) transform().SetPosition(p->transform().position() + offset);
}

void CameraMovement::MoveToTarget(const Ref<GameObject>& _newTarget) {
  // Has to be off during the glide, since LateUpdate would otherwise overwrite the tweened
  // position.
  isFollowing = false;
  // Ends a return flight still under way; the rest of its routine would switch following and the
  // controls back on in the middle of this move.
  backToPlayerSequence.Kill();
  StopAllRoutines();
  if (PlayerMovement* movement = playerMovement.get()) {
    movement->StopPlayer();
    movement->SetEnabled(false);
  }
  if (PlayerController* controller = playerContrtoller.get()) controller->SetEnabled(false);
  zoomSequence.Kill();
  if (GameObject* target = _newTarget.get()) {
    const vec3 to = target->transform().position() + offset;
    // Tweening x and z alone keeps the rig at its height, and the offset puts the target where the
    // player normally appears in view.
    tween::MoveX(transform(), to.x, 0.5f);
    tween::MoveZ(transform(), to.z, 0.5f);
  }
}

void CameraMovement::BackToPlayer() { StartRoutine(BackAnim()); }

Routine CameraMovement::BackAnim() {
  zoomSequence.Kill();
  backToPlayerSequence = tween::Sequence(gameObject());
  constexpr float kDuration = 0.5f;
  if (render::Camera* c = mainCamera.get()) backToPlayerSequence.Join(FieldOfView(*c, kNormal.fieldOfView, kDuration));
  if (render::Camera* c = uiCamera.get()) backToPlayerSequence.Join(FieldOfView(*c, kNormal.fieldOfView, kDuration));
  if (GameObject* p = player.get()) {
    const vec3 to = p->transform().position() + offset;
    backToPlayerSequence.Join(tween::MoveX(transform(), to.x, kDuration));
    backToPlayerSequence.Join(tween::MoveZ(transform(), to.z, kDuration));
  }
  if (render::Camera* c = mainCamera.get()) {
    backToPlayerSequence.Join(tween::LocalRotate(c->transform(), {*kNormal.pitch, 0, 0}, kDuration));
  }
  // Lasts as long as the joined tweens, so following takes over after the glide and not during it.
  co_await Wait(kDuration);
  isFollowing = true;
  if (PlayerController* controller = playerContrtoller.get()) controller->SetEnabled(true);
  if (PlayerMovement* movement = playerMovement.get()) movement->SetEnabled(true);
  // The flight brought back the fields of view and the pitch; this also returns the main camera's
  // local z to 0.
  NormalPosition();
}

void CameraMovement::AttackPosition() {
  zoomSequence.Kill();
  PlayView(gameObject(), mainCamera.get(), uiCamera.get(), kAttack);
}

void CameraMovement::NormalPosition() {
  zoomSequence.Kill();
  PlayView(gameObject(), mainCamera.get(), uiCamera.get(), kNormal);
}

void CameraMovement::ZoomToPlayer() { zoomSequence = PlayView(gameObject(), mainCamera.get(), uiCamera.get(), kZoom); }

}  // namespace eh::game

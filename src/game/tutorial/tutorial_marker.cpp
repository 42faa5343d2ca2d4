/*
 * Each late update checks the target, moves the marker's own transform over it, bobs the arrow in
 * local space and only then decides on the pointer, which reads the arrow's new world position. A
 * missing or inactive target hides both parts. VisibleTop supplies the height of the target and of
 * the arrow's tip alike.
 */
#include "game/tutorial/tutorial_marker.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <optional>

#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "game/core/game_data.h"
#include "game/core/screen_edge.h"
#include "game/player/player_controller.h"

namespace eh::game {
namespace {
constexpr float kTwoPi = 6.2831853f;
}  // namespace

float VisibleTop(const GameObject& _object) {
  float top = -1e30f;
  for (const render::MeshRenderer* r : _object.GetComponentsInChildren<render::MeshRenderer>()) {
    if (!r->enabled() || !r->mesh) continue;
    const glm::mat4& m = r->transform().localToWorldMatrix();
    const vec3 lo = r->mesh->boundsMin(), hi = r->mesh->boundsMax();
    // The bits of corner pick low or high per axis: 5 is (hi.x, lo.y, hi.z). All eight are
    // transformed because rotation can make any of them the highest.
    for (int corner = 0; corner < 8; ++corner) {
      const vec3 local((corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y, (corner & 4) ? hi.z : lo.z);
      top = std::max(top, (m * glm::vec4(local, 1)).y);
    }
  }
  return top > -1e30f ? top : _object.transform().position().y;
}

void TutorialMarker::OnEnable() {
  Show(arrow, false);
  Show(pointer, false);
}

void TutorialMarker::OnDisable() { Show(pointer, false); }

void TutorialMarker::LateUpdate() {
  GameObject* t = target.get();
  const bool out = t && t->activeInHierarchy();
  Show(arrow, out);
  if (!out) {
    Show(pointer, false);
    return;
  }
  PlaceOver(t);
  if (GameObject* a = arrow.get()) {
    const float phase = static_cast<float>(std::fmod(time().time, static_cast<double>(bobPeriod))) / bobPeriod;
    vec3 local = a->transform().localPosition();
    // Swings between 0 and bobHeight, never below the marker: with 0.4, phase 0 gives 0, phase
    // 0.25 gives 0.2 and phase 0.5 gives 0.4.
    local.y = bobHeight * 0.5f * (1 - std::cos(kTwoPi * phase));
    a->transform().SetLocalPosition(local);
  }
  PlacePointer();
}

void TutorialMarker::PlaceOver(GameObject* _target) {
  if (!_target) return;
  const vec3 at = _target->transform().position();
  transform().SetPosition({at.x, VisibleTop(*_target) + clearance, at.z});
}

bool TutorialMarker::ArrowShown() const {
  const GameObject* a = arrow.get();
  return a && a->activeInHierarchy();
}

bool TutorialMarker::PointerShown() const {
  const GameObject* p = pointer.get();
  return p && p->activeInHierarchy();
}

void TutorialMarker::PlacePointer() {
  GameObject* p = pointer.get();
  const GameData& registry = GameData::Get();
  const render::Camera* camera = registry.mainCamera.get();
  const PlayerController* player = registry.playerController.get();
  const GameObject* a = arrow.get();
  if (!p || !player || !a) return;
  const vec3 from = player->transform().position();
  // The arrow's top: an arrow cut by the edge reads as nothing much.
  vec3 aim = a->transform().position();
  aim.y = VisibleTop(*a);
  // While the camera shows another place the player may be off screen too: no way to point.
  if (IsOnScreen(camera, aim) || !IsOnScreen(camera, from)) {
    Show(pointer, false);
    return;
  }
  // Flattened to the player's height, so distance and direction are purely horizontal.
  const vec3 toward(aim.x, from.y, aim.z);
  const float distance = glm::length(toward - from);
  // Short of the target when its foot is on screen (only the arrow over it is off), else just
  // inside the screen's edge on the way to it.
  const float shortOfTarget = distance - pointerInside;
  // With pointerInside 2, a target 1.5 m away gives -0.5 and no pointer. Leaving here also keeps a
  // zero distance out of the division below.
  if (shortOfTarget <= 0) {
    Show(pointer, false);
    return;
  }
  const vec3 dir = (toward - from) / distance;
  vec3 at = from + dir * shortOfTarget;
  // The nearer point wins: for a target 10 m away the pointer stands 8 m out, unless the edge
  // point is closer, say at 5 m.
  if (const std::optional<vec3> edge = ScreenEdgePoint(camera, from, toward, pointerInside);
      edge && glm::length(*edge - from) < shortOfTarget) {
    at = *edge;
  }
  // With x as the first argument, yaw 0 faces +z and a direction of +x gives 90 degrees.
  const float yaw = std::atan2(dir.x, dir.z) * 57.29578f;
  p->transform().SetPositionAndRotation({at.x, from.y + pointerHeight, at.z}, EulerDegrees(0, yaw, 0));
  Show(pointer, true);
}

void TutorialMarker::Show(const Ref<GameObject>& part, bool shown) {
  // Tests the part's own flag, so the calls made every frame reach SetActive only on a change.
  if (GameObject* o = part.get(); o && o->activeSelf() != shown) o->SetActive(shown);
}

}  // namespace eh::game

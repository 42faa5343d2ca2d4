#include "game/defence/campfire_main_canvas.h"

#include <glm/geometric.hpp>

#include "engine/render/camera.h"
#include "game/core/game_data.h"
#include "game/player/player_controller.h"

namespace eh::game {
namespace {
constexpr float kStep = 1;             // [m] of the walk to the screen's edge
constexpr int kMaxSteps = 200;         // a ray that never leaves the screen (a camera seeing the horizon)
constexpr float kInside = 2;           // [m] back inside from the first point off screen
constexpr float kNoDirection = 1e-5f;  // [m]
}  // namespace

void CampfireMainCanvas::Awake() { homeLocal_ = transform().localPosition(); }

void CampfireMainCanvas::FixedUpdate() {
  bool allOnScreen = true;
  for (const Ref<GameObject>& ref : pointsToCheck) {
    if (const GameObject* point = ref.get(); point && !IsOnScreen(point->transform().position())) allOnScreen = false;
  }
  if (!allOnScreen) {
    FindOnScreenPosition();
  } else if (away_) {
    transform().SetLocalPosition(homeLocal_);
    away_ = false;
  }
}

bool CampfireMainCanvas::IsOnScreen(vec3 _target) const {
  const render::Camera* camera = GameData::Get().mainCamera.get();
  if (!camera) return true;
  const vec3 screen = camera->WorldToScreenPoint(_target);
  const glm::ivec2 size = camera->screenSize();
  return screen.x > 0 && screen.y > 0 && screen.x < static_cast<float>(size.x) && screen.y < static_cast<float>(size.y);
}

void CampfireMainCanvas::FindOnScreenPosition() {
  const PlayerController* player = GameData::Get().playerController.get();
  if (!player) return;
  const vec3 from = player->transform().position();
  const vec3 toHome = HomePosition() - from;
  const float length = glm::length(toHome);
  if (length <= kNoDirection) return;
  const vec3 dir = toHome / length;
  vec3 p = from;
  int steps = 0;
  while (IsOnScreen(p)) {
    if (++steps > kMaxSteps) return;
    p += dir * kStep;
  }
  transform().SetPosition(p - dir * kInside);
  away_ = true;
}

vec3 CampfireMainCanvas::HomePosition() const {
  const Transform* parent = transform().parent();
  return parent ? parent->TransformPoint(homeLocal_) : homeLocal_;
}

}  // namespace eh::game

/*
 * Checks the listed points on each fixed step: if one is off screen, the canvas goes to a spot
 * near the screen's edge in the direction of its home, otherwise it returns there once. Awake must
 * run before the first step, since it records that home.
 */
#include "game/defence/campfire_main_canvas.h"

#include "engine/render/camera.h"
#include "game/core/game_data.h"
#include "game/core/screen_edge.h"
#include "game/player/player_controller.h"

namespace eh::game {
namespace {
constexpr float kInside = 2;  // [m] back inside from the first point off screen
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
  // The qualifier is needed: the member of the same name hides the free function.
  return game::IsOnScreen(GameData::Get().mainCamera.get(), _target);
}

void CampfireMainCanvas::FindOnScreenPosition() {
  const PlayerController* player = GameData::Get().playerController.get();
  if (!player) return;
  // Aims at the stored home, not at the canvas's present place, or each step would build on the
  // last shift.
  const std::optional<vec3> at =
      ScreenEdgePoint(GameData::Get().mainCamera.get(), player->transform().position(), HomePosition(), kInside);
  if (!at) return;
  transform().SetPosition(*at);
  away_ = true;
}

vec3 CampfireMainCanvas::HomePosition() const {
  const Transform* parent = transform().parent();
  return parent ? parent->TransformPoint(homeLocal_) : homeLocal_;
}

}  // namespace eh::game

#pragma once
// A health bar with a number, over the player and over the campfire. The fill drops at once
// when health falls; the orange strip behind it trails it (see trailing_strip.h).
//
// The bar sits on a world-space canvas. It keeps its own local rotation as its rotation in the
// world, so it faces the camera the same way whichever way its carrier turns.
#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/ui/trailing_strip.h"

namespace eh::game {

class HealthProgressBar : public Component {
 public:
  Ref<ui::RectTransform> greenMask;   // the health fill, anchored left; its right edge moves
  Ref<ui::RectTransform> orangeMask;  // the trailing strip behind the fill; its right edge moves
  Ref<ui::Text> healthText;
  float orangeSpeed = 100;  // [UI units/s] sliding speed of the trailing strip [Limit: > 0]
  float width = 160;        // [UI units] the fill's full width [Limit: > 0]
  TrailingStrip orange;     // the state of orangeMask's catch-up

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void LateUpdate() override;
  void OnDisable() override;

  // `_progress` is health over full health [0..1]; `_health` is shown as a number, without
  // fixed decimals (40 shows as "40", 37.5 as "37.5").
  void UpdateHealth(float _progress, float _health);

 private:
  quat worldRotation_{1, 0, 0, 0};
};

// The health number as the bar shows it: the shortest text that reads back as the same value.
std::string HealthText(float health);

}  // namespace eh::game

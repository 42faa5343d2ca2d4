/*
 * Drives a health bar: UpdateHealth moves the fill at once, each fixed step lets the strip catch
 * up with it, and the rotation read in Awake is written back as world rotation in LateUpdate.
 */
#include "game/ui/health_progress_bar.h"

#include <charconv>

#include "engine/core/time.h"

namespace eh::game {

std::string HealthText(float health) {
  if (health == 0) health = 0;  // no "-0"
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, health);
  return std::string(buffer, result.ptr);
}

void HealthProgressBar::Awake() { worldRotation_ = transform().localRotation(); }

void HealthProgressBar::Start() { orange.currentRight = 0; }

void HealthProgressBar::FixedUpdate() {
  ui::RectTransform* strip = orangeMask.get();
  const ui::RectTransform* fill = greenMask.get();
  if (strip && fill) orange.Step(*this, *strip, *fill, orangeSpeed, time().deltaTime);
}

void HealthProgressBar::LateUpdate() { transform().SetRotation(worldRotation_); }

void HealthProgressBar::OnDisable() { orange.Hidden(*this); }

void HealthProgressBar::UpdateHealth(float _progress, float _health) {
  // The offset runs from 0 when full to -width when empty: at width 160, a progress of 0.75 gives
  // -0.25 * 160 = -40.
  if (ui::RectTransform* green = greenMask.get()) SetRightEdge(*green, -(1 - _progress) * width);
  if (ui::Text* text = healthText.get()) text->SetText(HealthText(_health));
}

}  // namespace eh::game

#include "game/ui/health_progress_bar.h"

#include <charconv>

#include "engine/core/time.h"

namespace eh::game {
namespace {
constexpr float kOrangeDelay = 0.5f;  // [s] the lost part of the bar stays this long

float RightEdge(const ui::RectTransform& rect) { return rect.offsetMax().x; }
void SetRightEdge(ui::RectTransform& rect, float right) { rect.SetOffsetMax({right, rect.offsetMax().y}); }
}  // namespace

std::string HealthText(float health) {
  if (health == 0) health = 0;  // no "-0"
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, health);
  return std::string(buffer, result.ptr);
}

void HealthProgressBar::Awake() { worldRotation_ = transform().localRotation(); }

void HealthProgressBar::Start() { currentRight = 0; }

void HealthProgressBar::FixedUpdate() {
  ui::RectTransform* orange = orangeMask.get();
  ui::RectTransform* green = greenMask.get();
  if (!orange || !green) return;
  const float target = RightEdge(*green);
  if (RightEdge(*orange) <= target) return;
  if (!isOrangeMoving) {
    isOrangeMoving = true;
    delay_ = StartRoutine(OrangeDelay());
  }
  if (!orangeCanMove) return;
  currentRight = RightEdge(*orange) - time().deltaTime * orangeSpeed;
  if (currentRight <= target) {
    currentRight = target;
    isOrangeMoving = false;
    orangeCanMove = false;
  }
  SetRightEdge(*orange, currentRight);
}

void HealthProgressBar::LateUpdate() { transform().SetRotation(worldRotation_); }

// Hiding the bar stops a wait under way; the next step it is shown starts a new one, so the
// strip cannot be left waiting for a routine that no longer runs.
void HealthProgressBar::OnDisable() {
  StopRoutine(delay_);
  if (!orangeCanMove) isOrangeMoving = false;
}

void HealthProgressBar::UpdateHealth(float _progress, float _health) {
  if (ui::RectTransform* green = greenMask.get()) SetRightEdge(*green, -(1 - _progress) * width);
  if (ui::Text* text = healthText.get()) text->SetText(HealthText(_health));
}

Routine HealthProgressBar::OrangeDelay() {
  co_await Wait(kOrangeDelay);
  orangeCanMove = true;
}

}  // namespace eh::game

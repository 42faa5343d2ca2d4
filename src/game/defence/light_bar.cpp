/*
 * Shows the campfire's fuel on the HUD and passes the fuel fraction to LightController. Stock and
 * progress arrive separately: SetLogsAmount stores the count to which the next SetLogProgress adds
 * its progress.
 */
#include "game/defence/light_bar.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ambience/light_controller.h"

namespace eh::game {
namespace {
constexpr float kDialDegrees = -180;  // the needle at full fuel
}  // namespace

// With 4 logs, half a log burning and a capacity of 8 this is 4.5 / 9 = 0.5, which puts the needle
// at -90 degrees.
float FuelFraction(int32_t logs, float progress, int32_t capacity) {
  return (static_cast<float>(logs) + progress) / (static_cast<float>(capacity) + 1);
}

void LightBar::SetLogProgress(float _progress, int32_t _storageCapacity) {
  if (_storageCapacity < 1) return;
  if (ui::Image* bar = logProgresBar.get()) bar->SetFillAmount(_progress);
  const float total = FuelFraction(amount, _progress, _storageCapacity);
  if (GameObject* needle = arrow.get()) needle->transform().SetLocalEulerAngles({0, 0, total * kDialDegrees});
  LightController::Get().SetCampfireProgress(total);
}

void LightBar::SetLogsAmount(int32_t _amount) {
  amount = _amount;
  if (ui::Text* text = logsAmount.get()) text->SetText(std::to_string(_amount));
  GameObject* red = redBg.get();
  if (!red) return;
  anim::Animator* blink = warningAnim.get();
  // Tests the background's state so that repeated calls with 0 logs don't restart the blinking.
  if (_amount == 0 && !red->activeSelf()) {
    red->SetActive(true);
    if (blink) {
      blink->Rebind();
      blink->SetEnabled(true);
    }
  } else if (red->activeSelf() && _amount > 0) {
    red->SetActive(false);
    if (blink) blink->SetEnabled(false);
  }
}

void LightBar::LightsOn() {
  if (GameObject* on = activeCampfireIcon.get()) on->SetActive(true);
  if (GameObject* off = inactiveCampfireIcon.get()) off->SetActive(false);
}

void LightBar::LightsOff() {
  if (GameObject* on = activeCampfireIcon.get()) on->SetActive(false);
  if (GameObject* off = inactiveCampfireIcon.get()) off->SetActive(true);
}

}  // namespace eh::game

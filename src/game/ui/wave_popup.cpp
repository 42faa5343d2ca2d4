/*
 * Plays the wave popup's entrance and writes its number and reward.
 */
#include "game/ui/wave_popup.h"

#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace eh::game {

void WavePopup::OnEnable() {
  ui::RectTransform* rect = panel.get();
  if (!rect) return;
  Transform& t = rect->transform();
  // Stops an entrance still running from an earlier showing, which would otherwise fight the reset
  // scale.
  pop_.Kill();
  t.SetLocalScale(popFrom);
  pop_ = tween::Scale(t, 1.0f, popSeconds).SetEase(tween::Ease::OutBack).SetRealtime();
}

void WavePopup::Fill(int32_t _number, int32_t _reward) {
  if (ui::Text* text = numberText.get()) text->SetText(numberPrefix + std::to_string(_number));
  if (GameObject* row = rewardRow.get()) row->SetActive(_reward > 0);
  // Written even for 0, when the row is hidden.
  if (ui::Text* text = rewardText.get()) text->SetText("+" + std::to_string(_reward));
}

}  // namespace eh::game

/*
 * Draws one block of the wave bar: its width, its place and its fill. Each setter has an instant
 * and an animated form, and both first kill the tween of the same property, so the latest call
 * wins. The fill is computed from currentWidth, so a width must be set before progress.
 */
#include "game/ui/wave_progress_block.h"

#include "engine/tween/property_tween.h"
#include "engine/ui/rect_transform.h"

namespace eh::game {
namespace {

// Shared by width and position, so both finish together and neighbouring blocks end edge to edge.
constexpr float kSlideSeconds = 0.5f;

}  // namespace

void WaveProgressBlock::SetProgress(float _progress) {
  if (_progress >= 1) {
    if (GameObject* green = greenFinal.get()) green->SetActive(true);
    return;
  }
  if (GameObject* red = redBg.get()) red->SetActive(_progress != 0);
  if (GameObject* green = greenFinal.get()) green->SetActive(false);
  if (ui::RectTransform* fill = orangeProgress.get()) {
    // The right edge is pulled in by the unfilled part: at 0.25 of a 200 wide block the offset is
    // -150.
    fill->SetOffsetMax({-(1 - _progress) * currentWidth, fill->offsetMax().y});
  }
}

void WaveProgressBlock::WaveStarted() {
  if (GameObject* red = redBg.get()) red->SetActive(true);
}

void WaveProgressBlock::SetWidth(float _width) {
  widthTween_.Kill();
  currentWidth = _width;
  if (ui::RectTransform* rect = blockTransform.get()) rect->SetSizeDelta({_width, kHeight});
}

void WaveProgressBlock::SetWidthAnim(float _width) {
  widthTween_.Kill();
  // Holds the target at once, not the width in mid-slide.
  currentWidth = _width;
  if (ui::RectTransform* rect = blockTransform.get()) {
    widthTween_ = tween::To(*rect, &ui::RectTransform::sizeDelta, &ui::RectTransform::SetSizeDelta,
                            vec2(_width, kHeight), kSlideSeconds);
  }
}

void WaveProgressBlock::SetPosition(float _position) {
  positionTween_.Kill();
  if (ui::RectTransform* rect = blockTransform.get()) rect->SetAnchoredPosition({_position, 0});
}

void WaveProgressBlock::SetPositionAnim(float _position) {
  positionTween_.Kill();
  if (ui::RectTransform* rect = blockTransform.get()) {
    positionTween_ = tween::To(
        *rect, [](ui::RectTransform& r) { return r.anchoredPosition().x; },
        [](ui::RectTransform& r, float x) {
          // Only x is animated; y is read back on each step and kept.
          r.SetAnchoredPosition({x, r.anchoredPosition().y});
        },
        _position, kSlideSeconds);
  }
}

float WaveProgressBlock::position() const {
  const ui::RectTransform* rect = blockTransform.get();
  return rect ? rect->anchoredPosition().x : 0;
}

}  // namespace eh::game

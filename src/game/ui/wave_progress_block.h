#pragma once
// One block of the wave bar: a wave of the level. The current wave's block is wide and fills
// with orange from the left as its zombies die; a finished wave's block shows green, and a
// running one its red background.
#include "engine/core/game_object.h"
#include "engine/tween/tween.h"

namespace eh::ui {
class RectTransform;
}

namespace eh::game {

class WaveProgressBlock : public Component {
 public:
  static constexpr float kHeight = 42;  // [UI units] every block's height

  Ref<ui::RectTransform> blockTransform;  // anchored at the strip's left end, pivot at its centre
  Ref<ui::RectTransform> orangeProgress;  // stretched over the block; its right edge moves
  Ref<GameObject> greenFinal;             // the look of a finished wave
  Ref<GameObject> redBg;                  // the background of a running wave
  float currentWidth = 0;                 // [UI units] the width last set

  // Below 1: the fill covers the fraction `_progress` from the left, the red background shows
  // exactly when it is not 0 and the green look hides. At 1 or more: the green look shows and
  // the rest stays as it was.
  void SetProgress(float _progress);
  // The wave has started: its red background shows.
  void WaveStarted();
  // [UI units] The block's width, at once or over 0.5 s.
  void SetWidth(float _width);
  void SetWidthAnim(float _width);
  // [UI units] The block's centre, measured from the strip's left end, at once or over 0.5 s.
  void SetPosition(float _position);
  void SetPositionAnim(float _position);

  // The centre as placed now (mid-slide while one runs).
  float position() const;

 private:
  tween::Tween widthTween_;
  tween::Tween positionTween_;
};

}  // namespace eh::game

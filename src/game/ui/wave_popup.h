#pragma once
// What a wave popup says: its number line ("Wave 3", "Level 1") and, where there is one, the
// reward the wave earned. The panel pops open in real time, so the entrance plays while the
// popup pauses the game.
#include <cstdint>
#include <string>

#include "engine/core/game_object.h"
#include "engine/tween/tween.h"

namespace eh::ui {
class RectTransform;
class Text;
}  // namespace eh::ui

namespace eh::game {

class WavePopup : public Component {
 public:
  Ref<ui::Text> numberText;  // shows `numberPrefix` and the number
  std::string numberPrefix = "Wave ";
  Ref<GameObject> rewardRow;     // shown only for a reward above 0
  Ref<ui::Text> rewardText;      // "+" and the reward
  Ref<ui::RectTransform> panel;  // popped open; none: no entrance
  float popFrom = 0.6f;          // the panel's scale as it opens [Limit: 0..1]
  float popSeconds = 0.3f;       // [s] real time of the entrance [Limit: >= 0]

  // The entrance, each time the popup shows.
  void OnEnable() override;

  // Fills the popup before it shows: `_number` (a wave or level, from 1) and `_reward`.
  void Fill(int32_t _number, int32_t _reward);

 private:
  tween::Tween pop_;
};

}  // namespace eh::game

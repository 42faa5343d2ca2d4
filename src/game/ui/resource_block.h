#pragma once
// One entry of the HUD's balance block: a resource icon and its amount. When the amount's label
// stretches across the entry, the entry is as wide as the amount needs: the label's offsets are
// its margins (the icon sits in the left one).
#include "engine/core/game_object.h"
#include "engine/tween/tween.h"
#include "game/core/enums.h"

namespace eh::ui {
class RectTransform;
class Text;
}  // namespace eh::ui

namespace eh::game {

class ResourceBlock : public Component {
 public:
  Ref<ui::RectTransform> icon;  // scaled by the punch
  Ref<ui::Text> amount;
  ResourceType resourceType = ResourceType::GOLD;  // authored; the entry's place says what it shows

  // Shows the amount, fits the entry to it and punches the icon.
  void SetAmount(int32_t _newAmount);

 private:
  void FitToAmount();

  tween::Tween punch_;  // the running punch, replaced by the next one
};

}  // namespace eh::game

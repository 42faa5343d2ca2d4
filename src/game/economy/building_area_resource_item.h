#pragma once
// A resource label: the resource's icon and a number, on a zone (what is still owed), a
// storage (stock and capacity) or a turret card (the price).
#include <cstdint>

#include "engine/core/game_object.h"
#include "engine/tween/tween.h"
#include "game/core/enums.h"

namespace eh::ui {
class Text;
}

namespace eh::game {

class BuildingAreaResourceItem : public Component {
 public:
  Ref<ui::Text> text;  // the icon tag and the number
  int32_t amount = 0;  // the number last given to Set

  // Shows "<icon> amount", or hides the label (text unchanged) at 0 or less.
  void Set(ResourceType _type, int32_t _amount);
  // Shows "<icon> amount/capacity"; never hides the label and leaves `amount` as it is.
  void SetStorage(ResourceType _type, int32_t _capacity, int32_t _amount);
  // A quick punch of the text.
  void Blink();

 private:
  tween::Tween reset_, punch_;
};

}  // namespace eh::game

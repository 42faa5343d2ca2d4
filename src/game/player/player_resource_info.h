#pragma once
// The floating label of collected amounts: "+3" and the resource's icon. Pickups of one kind
// less than 1.5 s apart add up; another kind starts the count again on the same label.
#include "engine/core/game_object.h"
#include "engine/tween/tween.h"
#include "game/core/enums.h"

namespace eh::ui {
class Text;
}

namespace eh::game {

class PlayerResourceInfo : public Component {
 public:
  static constexpr float kLifetime = 1.5f;  // [s] after the last pickup

  Ref<ui::Text> text;
  float timeToDeath = kLifetime;  // [s]
  int32_t amount = 0;
  ResourceType currentType = ResourceType::GOLD;

  void Start() override;
  void FixedUpdate() override;

  void SetText(ResourceType _type, int32_t _amount);

 private:
  tween::Tween punch_;
};

}  // namespace eh::game

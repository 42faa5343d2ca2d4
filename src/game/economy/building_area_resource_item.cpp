/*
 * Writes a resource label's text and plays its punch. A landing in a zone calls Set with the
 * reduced number, then Blink.
 */
#include "game/economy/building_area_resource_item.h"

#include <string>

#include "engine/tween/transform_tweens.h"
#include "engine/ui/text.h"

namespace eh::game {
namespace {
// The icon of a resource in rich text: the sheet holds the six resource icons in type order.
std::string IconTag(ResourceType type) { return "<sprite index=" + std::to_string(Index(type)) + "> "; }

constexpr float kBlinkPunch = 0.1f;
constexpr float kBlinkDuration = 0.05f;  // [s]
}  // namespace

void BuildingAreaResourceItem::Set(ResourceType _type, int32_t _amount) {
  amount = _amount;
  // An item can be worth more than the label still shows: 2 less 5 arrives as -3, which hides the
  // label while `amount` keeps -3.
  if (_amount <= 0) {
    gameObject().SetActive(false);
    return;
  }
  gameObject().SetActive(true);
  if (ui::Text* label = text.get()) label->SetText(IconTag(_type) + std::to_string(_amount));
}

void BuildingAreaResourceItem::SetStorage(ResourceType _type, int32_t _capacity, int32_t _amount) {
  if (ui::Text* label = text.get()) {
    label->SetText(IconTag(_type) + std::to_string(_amount) + "/" + std::to_string(_capacity));
  }
}

void BuildingAreaResourceItem::Blink() {
  ui::Text* label = text.get();
  if (!label) return;
  Transform& t = label->transform();
  // A punch ends on the scale it began from, so a blink that interrupts another must first return
  // to 1, or the text would stay enlarged.
  reset_.Kill();
  punch_.Kill();
  reset_ = tween::Scale(t, 1.0f, 0);
  punch_ = tween::PunchScale(t, vec3(kBlinkPunch), kBlinkDuration, 1, 1);
}

}  // namespace eh::game

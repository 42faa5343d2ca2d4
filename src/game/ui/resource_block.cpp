/*
 * Writes an amount into a balance entry, fits the entry's width to the text and punches the icon.
 */
#include "game/ui/resource_block.h"

#include <string>

#include "engine/tween/transform_tweens.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace eh::game {

void ResourceBlock::SetAmount(int32_t _newAmount) {
  if (ui::Text* label = amount.get()) label->SetText(std::to_string(_newAmount));
  FitToAmount();
  if (ui::RectTransform* rect = icon.get()) {
    Transform& t = rect->transform();
    punch_.Kill();
    // A punch killed midway can leave the icon off its size, and the next would start from there.
    t.SetLocalScale(1);
    punch_ = tween::PunchScale(t, vec3(0.2f), 0.07f, 1, 1);
  }
}

void ResourceBlock::FitToAmount() {
  auto* entry = GetComponent<ui::RectTransform>();
  ui::Text* label = amount.get();
  auto* labelRect = label ? label->gameObject().GetComponent<ui::RectTransform>() : nullptr;
  if (!entry || !labelRect || entry->anchorMin().x != entry->anchorMax().x) return;
  if (labelRect->anchorMin().x != 0 || labelRect->anchorMax().x != 1) return;
  // Offsets of 50 and -10 give margins of 50 - (-10) = 60, so a text 40 wide makes the entry 100
  // wide.
  const float margins = labelRect->offsetMin().x - labelRect->offsetMax().x;
  entry->SetSizeDelta({margins + label->PreferredSize().x, entry->sizeDelta().y});
}

}  // namespace eh::game

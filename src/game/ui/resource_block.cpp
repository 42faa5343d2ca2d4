#include "game/ui/resource_block.h"

#include <string>

#include "engine/ui/text.h"

namespace eh::game {

void ResourceBlock::SetAmount(int32_t _newAmount) {
  if (ui::Text* label = amount.get()) label->SetText(std::to_string(_newAmount));
}

}  // namespace eh::game

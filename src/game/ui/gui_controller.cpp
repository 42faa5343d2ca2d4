#include "game/ui/gui_controller.h"

#include "game/core/player_data.h"
#include "game/core/singleton.h"
#include "game/ui/resource_block.h"

namespace eh::game {

void GUIController::Awake() { RegisterSingleton(guiController, *this); }

void GUIController::Init() {
  for (int i = 0; i < kResourceTypeCount; ++i) UpdateBalance(ResourceAt(i));
}

void GUIController::UpdateBalance(ResourceType _resourceType) {
  GameObject* block = resourcesBlock.get();
  const auto index = static_cast<size_t>(Index(_resourceType));
  if (!block || index >= block->transform().childCount()) return;
  GameObject& entry = block->transform().GetChild(index).gameObject();
  const int32_t amount = PlayerData::playerData->resourcesBalance[index];
  if (amount <= 0) {
    entry.SetActive(false);
    return;
  }
  entry.SetActive(true);
  if (auto* rb = entry.GetComponent<ResourceBlock>()) rb->SetAmount(amount);
}

void GUIController::CheatResources() {
  for (int i = 0; i < kResourceTypeCount; ++i) PlayerData::playerData->BalanceChanged(ResourceAt(i), 100);
}

}  // namespace eh::game

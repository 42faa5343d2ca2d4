#include "game/ui/gui_controller.h"

#include "engine/core/engine.h"
#include "game/core/game_data.h"
#include "game/core/haptic_pulse.h"
#include "game/core/player_data.h"
#include "game/core/singleton.h"
#include "game/economy/select_building_area.h"
#include "game/player/camera_movement.h"
#include "game/ui/resource_block.h"
#include "game/ui/turret_panel.h"

namespace eh::game {

void GUIController::Awake() { RegisterSingleton(guiController, *this); }

// Not in Awake: the camera takes its offset from the player in its own Awake, which may come later.
void GUIController::Start() { CloseTurretPanel(); }

void GUIController::Init() {
  for (int i = 0; i < kResourceTypeCount; ++i) UpdateBalance(ResourceAt(i));
}

void GUIController::UpdateBalance(ResourceType _resourceType) {
  GameObject* block = resourcesBlock.get();
  const auto index = static_cast<size_t>(Index(_resourceType));
  if (!block || index >= block->transform().childCount()) return;
  GameObject& entry = block->transform().GetChild(index).gameObject();
  const int32_t amount = PlayerData::Get().resourcesBalance[index];
  if (amount <= 0) {
    entry.SetActive(false);
    return;
  }
  entry.SetActive(true);
  if (auto* rb = entry.GetComponent<ResourceBlock>()) rb->SetAmount(amount);
}

void GUIController::CheatResources() {
  for (int i = 0; i < kResourceTypeCount; ++i) PlayerData::Get().BalanceChanged(ResourceAt(i), 100);
}

void GUIController::ShowTurretPanel(SelectBuildingArea* _area) {
  const GameData& registry = GameData::Get();
  if (CameraMovement* camera = registry.cameraMovement.get(); camera && _area)
    camera->MoveToTarget(_area->cameraTarget);
  if (GameObject* onTop = registry.onTopCamera.get()) onTop->SetActive(false);
  currentSelectBuildingArea = _area;
  if (TurretPanel* panel = turretPanel.get()) {
    panel->Refresh();
    panel->gameObject().SetActive(true);
  }
  HapticPulse(engine(), haptics::HapticPreset::LightImpact);
  if (input::Input* in = engine().GetService<input::Input>()) {
    closePanelOnBack_ = in->Bind(input::Action::Back, [this] {
      CloseTurretPanel();
      return true;
    });
  }
}

void GUIController::CloseTurretPanel() {
  const GameData& registry = GameData::Get();
  if (CameraMovement* camera = registry.cameraMovement.get()) camera->BackToPlayer();
  if (GameObject* onTop = registry.onTopCamera.get()) onTop->SetActive(true);
  currentSelectBuildingArea.Reset();
  if (TurretPanel* panel = turretPanel.get()) panel->gameObject().SetActive(false);
  closePanelOnBack_.Reset();
}

}  // namespace eh::game

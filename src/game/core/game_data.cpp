#include "game/core/game_data.h"

#include "engine/core/scene.h"
#include "game/core/singleton.h"
#include "game/economy/building_slot.h"
#include "game/player/camera_movement.h"

namespace eh::game {

void GameData::Awake() { RegisterSingleton(gameData, *this); }

std::vector<BuildingSlot*> GameData::Slots() const {
  std::vector<BuildingSlot*> out;
  if (GameObject* parent = buildingSlots.get()) {
    for (Transform* child : parent->transform().children()) {
      if (auto* slot = child->gameObject().GetComponent<BuildingSlot>()) out.push_back(slot);
    }
  }
  return out;
}

void GameData::CheckSlotsToUnlock(const std::string& _buildingTitle) {
  for (BuildingSlot* slot : Slots()) {
    if (slot->buildingNeeded == _buildingTitle) StartRoutine(CameraToNewSlot(slot));
  }
}

Routine GameData::CameraToNewSlot(Ref<BuildingSlot> _target) {
  co_await Wait(1.0);
  if (CameraMovement* camera = cameraMovement.get(); camera && _target) {
    camera->MoveToTarget(Ref<GameObject>(_target->gameObject()));
  }
  co_await Wait(0.5);
  if (BuildingSlot* slot = _target.get()) {
    slot->gameObject().SetActive(true);
    slot->Init();
  }
  co_await Wait(1.5);
  if (CameraMovement* camera = cameraMovement.get()) camera->StartRoutine(camera->BackAnim());
}

}  // namespace eh::game

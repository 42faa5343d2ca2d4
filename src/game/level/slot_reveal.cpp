/*
 * Reveals building slots during play: a wave number activates them directly, while a building
 * title starts one camera routine per matching slot. The routine sends the rig to the slot, shows
 * and initialises it there, then leaves the return flight to the camera.
 */
#include "game/level/slot_reveal.h"

#include "game/core/game_data.h"
#include "game/economy/building_slot.h"
#include "game/player/camera_movement.h"

namespace eh::game {

void UpdateSlots(int32_t _waveNumber) {
  for (BuildingSlot* slot : LevelSlots(GameData::Get())) {
    if (slot->minWave <= _waveNumber) slot->gameObject().SetActive(true);
  }
}

void CheckSlotsToUnlock(const std::string& _buildingTitle) {
  GameData& gameData = GameData::Get();
  for (BuildingSlot* slot : LevelSlots(gameData)) {
    if (slot->buildingNeeded == _buildingTitle) gameData.StartRoutine(CameraToNewSlot(slot));
  }
}

Routine CameraToNewSlot(Ref<BuildingSlot> _target) {
  const Ref<CameraMovement> camera = GameData::Get().cameraMovement;
  co_await Wait(1.0);
  if (CameraMovement* c = camera.get(); c && _target) c->MoveToTarget(Ref<GameObject>(_target->gameObject()));
  co_await Wait(0.5);
  if (BuildingSlot* slot = _target.get()) {
    slot->gameObject().SetActive(true);
    slot->Init();
  }
  co_await Wait(1.5);
  // Started on the camera component, so a later MoveToTarget can end the return flight through
  // StopAllRoutines.
  if (CameraMovement* c = camera.get()) c->StartRoutine(c->BackAnim());
}

}  // namespace eh::game

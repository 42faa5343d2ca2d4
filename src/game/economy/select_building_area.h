#pragma once
// The select zone of an empty slot: when the player stops inside it, the turret panel opens,
// once per entry (the player has to leave and come back to open it again).
#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "game/core/enums.h"

namespace eh::game {

class BuildingSlot;
class PlayerController;

class SelectBuildingArea : public Component {
 public:
  BuildingType buildingType = BuildingType::TURRET;  // authored; not read by the game
  Ref<BuildingSlot> buildingSlot;                    // the slot this zone belongs to
  Ref<GameObject> cameraTarget;                      // where the camera looks while the panel is open
  Ref<PlayerController> playerController;            // the player inside; cleared when the panel opens
  bool isPlayerInside = false;
  bool isShown = false;  // not read by the game

  void FixedUpdate() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

  // Places the chosen building in the slot and hides this zone.
  void AssignBuilding(const PrefabRef& _building);
};

}  // namespace eh::game

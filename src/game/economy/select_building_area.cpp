/*
 * Opens the turret panel for a player who stands still in the zone. The trigger callbacks record
 * who is inside, FixedUpdate waits for the stop, and AssignBuilding passes the panel's choice on
 * to the slot.
 */
#include "game/economy/select_building_area.h"

#include "engine/physics/collider.h"
#include "game/economy/building_slot.h"
#include "game/player/player_controller.h"
#include "game/ui/gui_controller.h"

namespace eh::game {

void SelectBuildingArea::FixedUpdate() {
  if (!isPlayerInside) return;
  const PlayerController* player = playerController.get();
  if (!player || player->isMoving) return;
  // Clearing the reference is what limits the panel to once per entry: later steps find no player
  // until OnTriggerEnter sets it again.
  playerController.Reset();
  GUIController::Get().ShowTurretPanel(this);
}

void SelectBuildingArea::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  playerController = other.gameObject().GetComponentInParent<PlayerController>();
  isPlayerInside = true;
}

// The reference may stay set when the player walks through without stopping; FixedUpdate checks
// the flag first.
void SelectBuildingArea::OnTriggerExit(Collider& other) {
  if (other.gameObject().CompareTag("Player")) isPlayerInside = false;
}

void SelectBuildingArea::AssignBuilding(const PrefabRef& _building) {
  if (BuildingSlot* slot = buildingSlot.get()) slot->AssignBuilding(_building);
  gameObject().SetActive(false);
}

}  // namespace eh::game

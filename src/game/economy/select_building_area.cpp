#include "game/economy/select_building_area.h"

#include "engine/physics/collider.h"
#include "game/analytics/analytics_manager.h"
#include "game/economy/building.h"
#include "game/economy/building_slot.h"
#include "game/player/player_controller.h"
#include "game/ui/gui_controller.h"

namespace eh::game {

void SelectBuildingArea::FixedUpdate() {
  if (!isPlayerInside) return;
  const PlayerController* player = playerController.get();
  if (!player || player->isMoving) return;
  playerController.Reset();
  GUIController::Get().ShowTurretPanel(this);
}

void SelectBuildingArea::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  playerController = other.gameObject().GetComponentInParent<PlayerController>();
  isPlayerInside = true;
}

void SelectBuildingArea::OnTriggerExit(Collider& other) {
  if (other.gameObject().CompareTag("Player")) isPlayerInside = false;
}

void SelectBuildingArea::AssignBuilding(const PrefabRef& _building) {
  BuildingSlot* slot = buildingSlot.get();
  if (slot) slot->AssignBuilding(_building);
  gameObject().SetActive(false);
  const GameObject* placed = slot ? slot->assignedBuilding.get() : nullptr;
  const Building* building = placed ? placed->GetComponent<Building>() : nullptr;
  if (!building) return;
  // The placed copy's title carries the slot id in front; the event names the template's own.
  const std::string prefix = slot->id + "_";
  const std::string& title = building->buildingTitle;
  AnalyticsManager::Get().TurretSelected(slot->id, title.rfind(prefix, 0) == 0 ? title.substr(prefix.size()) : title);
}

}  // namespace eh::game

#pragma once
// The level's screen interface: the balance block at the top of the screen, and the panels and
// popups that other parts of the game open on their events.
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "game/core/enums.h"
#include "game/core/singleton.h"

namespace eh::game {

class SelectBuildingArea;
class TurretPanel;

class GUIController : public Component {
 public:
  static inline Ref<GUIController> guiController;
  // The level's HUD.
  static GUIController& Get() { return CheckedSingleton(guiController, "GUIController"); }

  Ref<GameObject> resourcesBlock;  // child i is the ResourceBlock of resource i
  Ref<TurretPanel> turretPanel;
  Ref<SelectBuildingArea> currentSelectBuildingArea;  // the select zone whose turret panel is open

  void Awake() override;
  // The level starts with the turret panel closed.
  void Start() override;

  // Refreshes every entry of the balance block.
  void Init();
  // Shows the entry of a resource the player holds (with its amount), hides it at 0 or less.
  void UpdateBalance(ResourceType _resourceType);
  // A HUD control for testing the economy: +100 of every resource.
  void CheatResources();

  // Opens the turret panel for the slot of `_area`, with the camera flying to the slot.
  void ShowTurretPanel(SelectBuildingArea* _area);
  // Closes the panel; the camera flies back to the player.
  void CloseTurretPanel();

 private:
  input::ActionBinding closePanelOnBack_;  // Escape or the back button closes the open panel
};

}  // namespace eh::game

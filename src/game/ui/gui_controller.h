#pragma once
// The level's screen interface: the balance block at the top of the screen, and the panels and
// popups that other parts of the game open on their events.
#include "engine/core/game_object.h"
#include "game/core/enums.h"

namespace eh::game {

class GUIController : public Component {
 public:
  static inline Ref<GUIController> guiController;

  Ref<GameObject> resourcesBlock;  // child i is the ResourceBlock of resource i

  void Awake() override;

  // Refreshes every entry of the balance block.
  void Init();
  // Shows the entry of a resource the player holds (with its amount), hides it at 0 or less.
  void UpdateBalance(ResourceType _resourceType);
  // A HUD control for testing the economy: +100 of every resource.
  void CheatResources();
};

}  // namespace eh::game

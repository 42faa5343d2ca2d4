#pragma once
// One card of the turret panel: a turret kind's title, picture, type icon, colours and price,
// locked until the building it needs has been built. Pressing an unlocked card places that
// turret in the slot whose panel is open.
#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "game/core/authored_data.h"

namespace eh::ui {
class Button;
class Image;
class Text;
}  // namespace eh::ui

namespace eh::game {

class TurretCard : public Component {
 public:
  Ref<ui::Text> title;
  Ref<ui::Image> image;
  Ref<ui::Image> typeIcon;
  Ref<ui::Image> background;
  Ref<ui::Image> light;
  Ref<GameObject> priceWrapper;  // holds one price entry per resource of the card's price
  PrefabRef priceBlockPrefab;    // one price entry (a BuildingAreaResourceItem)
  Ref<GameObject> lockScreen;    // shown while locked
  Ref<GameObject> lockIcon;      // shown while locked
  Ref<ui::Text> neededText;      // what the card waits for
  Ref<ui::Button> button;        // the card's button; pressing it selects the card
  PrefabRef prefab;              // the turret building placed by this card

  // The button selects the card.
  void Awake() override;

  // Fills the card from `_turretData`: looks, price entries and the lock.
  void Init(const TurretData& _turretData);
  // Places the card's turret in the open panel's slot and closes the panel.
  void Select();
};

}  // namespace eh::game

/*
 * Fills a turret card from its data and turns a press on its button into a placed building. Init
 * writes the looks, replaces the price entries, sets the lock and stores the prefab that Select
 * later hands to the open slot. Awake ties the button to Select, and the lock acts through that
 * button's interactable state, not inside Select. Init may run again on the same card.
 */
#include "game/ui/turret_card.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_resources.h"
#include "game/core/game_data.h"
#include "game/core/haptic_pulse.h"
#include "game/core/player_data.h"
#include "game/economy/building_area_resource_item.h"
#include "game/economy/select_building_area.h"
#include "game/ui/gui_controller.h"

namespace eh::game {
namespace {

// An empty name clears the picture silently; an unknown one clears it and logs a warning. The
// default Sprite overwrites the old picture, so a refilled card never keeps a stale icon.
void ShowIcon(ui::Image* target, const std::string& name, Engine& engine) {
  if (!target) return;
  const ui::Sprite* sprite = name.empty() ? nullptr : ui::UiResources::Of(engine).sprites().Find(name);
  if (!sprite && !name.empty()) LogWarn("turret card: no icon named '{}'", name);
  target->SetSprite(sprite ? *sprite : ui::Sprite{});
}

void Show(const Ref<GameObject>& object, bool shown) {
  if (GameObject* o = object.get()) o->SetActive(shown);
}

// The card is chosen only once the building it needs has been built.
bool Unlocked(const TurretData& card) {
  if (card.buildingNeeded.empty()) return true;
  const auto& levels = PlayerData::Get().buildingLevels;
  auto it = levels.find(card.buildingNeeded);
  // A building that is absent from the map or still at level 0 counts as not built.
  return it != levels.end() && it->second >= 1;
}

}  // namespace

void TurretCard::Awake() {
  if (ui::Button* b = button.get()) {
    // The callback holds a Ref and resolves it at press time, so a press does nothing once the Ref
    // is empty.
    b->onClick = [self = Ref<TurretCard>(this)] {
      if (TurretCard* card = self.get()) card->Select();
    };
  }
}

void TurretCard::Init(const TurretData& _turretData) {
  if (ui::Text* t = title.get()) t->SetText(_turretData.title);
  ShowIcon(image.get(), _turretData.image, engine());
  const GameData& registry = GameData::Get();
  const auto kind = static_cast<size_t>(_turretData.turretType);
  // The cast to an unsigned type lets one comparison catch negative kinds too; out of range, the
  // icon is cleared without a warning.
  ShowIcon(typeIcon.get(), kind < registry.turretTypeIcons.size() ? registry.turretTypeIcons[kind] : "", engine());
  if (ui::Image* b = background.get()) b->SetColor(_turretData.backgroundColor);
  if (ui::Image* l = light.get()) l->SetColor(_turretData.lightColor);
  prefab = _turretData.prefab;

  if (GameObject* wrapper = priceWrapper.get()) {
    // Detached at once: destruction waits for the end of the frame.
    const std::vector<Transform*> old = wrapper->transform().children();
    // The loop walks a copy, since unparenting an entry changes the wrapper's own child list.
    for (Transform* entry : old) {
      entry->gameObject().SetActive(false);
      entry->SetParent(nullptr, false);
      scene().Destroy(entry->gameObject());
    }
    for (size_t i = 0; priceBlockPrefab && i < _turretData.resourceTypes.size(); ++i) {
      GameObject& entry = scene().Instantiate(*priceBlockPrefab, &wrapper->transform());
      // Resources without a matching price show 0: with three resource types and two prices, the
      // third entry gets 0.
      const int32_t price = i < _turretData.prices.size() ? _turretData.prices[i] : 0;
      if (auto* item = entry.GetComponent<BuildingAreaResourceItem>()) item->Set(_turretData.resourceTypes[i], price);
    }
  }

  const bool unlocked = Unlocked(_turretData);
  if (ui::Button* b = button.get()) b->SetInteractable(unlocked);
  Show(lockScreen, !unlocked);
  Show(lockIcon, !unlocked);
  if (ui::Image* l = light.get()) l->gameObject().SetActive(unlocked);
  if (!unlocked) {
    if (ui::Text* needed = neededText.get()) {
      // The building's name serves twice, as sprite name and as words: "Campfire" gives "<sprite
      // name=Campfire> Campfire needed".
      needed->SetText("<sprite name=" + _turretData.buildingNeeded + "> " + _turretData.buildingNeeded + " needed");
    }
  }
}

void TurretCard::Select() {
  GUIController& gui = GUIController::Get();
  if (SelectBuildingArea* area = gui.currentSelectBuildingArea.get()) area->AssignBuilding(prefab);
  gui.CloseTurretPanel();
  HapticPulse(engine(), haptics::HapticPreset::LightImpact);
}

}  // namespace eh::game

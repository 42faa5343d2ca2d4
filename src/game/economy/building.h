#pragma once
// Anything the player builds and upgrades by paying resources: the campfire, the firework,
// turrets, the sawmill and the furnace. Its level (saved under its building key) picks the
// model shown and the zone offered: the build zone at level 0, the upgrade zone from level 1 up
// to the second-to-last entry of its price table. A table of n entries allows levels 0 to n - 1.
// The firework cycles: built (1), loaded (2), launched (back to 1).
//
// The level-0 model holds the build zone, so leaving level 0 takes the build zone away.
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "game/core/authored_data.h"

namespace eh::game {

class BuildingArea;
class Campfire;
class Factory;
class Storage;
class Turret;

class Building : public Component {
 public:
  std::string buildingTitle;       // the building key; prefixed with the slot id when placed in one
  int32_t gamedataID = 0;          // index of this template in GameData's buildingPrefabs
  Ref<BuildingArea> buildingArea;  // the build zone, offered at level 0
  Ref<BuildingArea> upgradeArea;   // the upgrade zone (the firework's refill zone)
  Ref<BuildingArea> restoreArea;   // authored; not read by the game
  BuildingType buildingType = BuildingType::CAMPFIRE;
  // A turret's: entry L is the turret on the model of level L (entry 0 inert).
  std::vector<Ref<Turret>> turretByLevel;
  Ref<Storage> storage;    // the input stock of a campfire, sawmill or furnace, shown from level 1
  Ref<Campfire> campfire;  // the campfire's burning, enabled from level 1
  Ref<Factory> factory;    // a sawmill's or furnace's works, enabled from level 1
  Ref<GameObject> levels;  // child L is the model shown at level L
  std::vector<ResourceType> resourceTypes;
  PricesList resourcePrices;              // entry L is asked at level L
  std::vector<Ref<GameObject>> canvases;  // world labels hidden during a wave
  int32_t buildingLevel = 0;              // set by the code; 0 = not built

  // Restores the level from the saved levels (saving level 0 when there is none), its model,
  // the zone it offers, its works and output pile, the campfire and its log bar, its stock, and
  // a built turret's range ring at its size.
  void Init();
  // Raises the level by one (the firework from 2 back to 1), saves it, drops what was paid,
  // shows the new model with the level-up effect and pop, and offers the next price 1 s later.
  // A campfire burns with the new level's health and a filled stock; a sawmill's or furnace's
  // works start at the new level; a turret's range ring grows to the new level's range. A broken
  // campfire is fixed instead and keeps its level (no haptic pulse).
  void Upgrade();
  // Lowers the level by one, never below 1, and saves it; no effect, sound or zone change.
  void Downgrade();
  // After a wave: offers the launched firework's refill zone again 1 s later.
  void ShowFireworkRefillArea();
  // Waits 1 s, rebuilds the upgrade zone for the current level and shows it with a pop while
  // the level is below the top; a storage shows with a pop once the building reaches level 1.
  Routine ShowUpgradeAreaDelay();
  GameObject* GetUpgradeArea() const;

  // Hides every level model and shows the one of the current level.
  void ShowLevelModel();
  // The price table entry of the current level; nullptr beyond the table's end.
  const LevelPrices* CurrentPrices() const;
  // Number of price table entries (n).
  int32_t LevelCount() const { return static_cast<int32_t>(resourcePrices.pricesList.size()); }
  // The upgrade zone is offered at this level: 1 to n - 2.
  bool OffersUpgradeAt(int32_t level) const { return level >= 1 && level < LevelCount() - 1; }

 private:
  void SpawnLevelUpEffect();
  bool HasStorage() const;
  void InitProduction();
  void InitCampfire();
  void InitTurret();
  // The turret of `level`'s model; nullptr where there is none.
  Turret* TurretAt(int32_t level) const;
  // The campfire's step of Upgrade; false when it was a fix (no haptic pulse).
  bool UpgradeCampfire();
};

}  // namespace eh::game

/*
 * Carries a building through its levels, from 0 (unbuilt) upwards, and keeps the save, the shown
 * model and the parts special to its type in step. Init sets all this up from the saved level.
 * Upgrade raises the level, adjusts the factory, storage, turret or campfire, saves, and then
 * starts the delayed return of the upgrade zone, except after a firework's launch. `buildingLevel`
 * is the shared state that picks models, prices and turrets, so it must be settled before those
 * are looked up.
 */
#include "game/economy/building.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "engine/render/particle_system.h"
#include "game/ambience/game_audio_manager.h"
#include "game/analytics/analytics_manager.h"
#include "game/core/game_data.h"
#include "game/core/haptic_pulse.h"
#include "game/core/player_data.h"
#include "game/core/tutorial_state.h"
#include "game/defence/campfire.h"
#include "game/defence/turret.h"
#include "game/defence/wave_controller.h"
#include "game/economy/building_area.h"
#include "game/economy/factory.h"
#include "game/economy/result_products.h"
#include "game/economy/scale_pop.h"
#include "game/economy/storage.h"

namespace eh::game {
namespace {
constexpr int32_t kFireworkLaunched = 3;   // a loaded firework's launch goes past its top...
constexpr int32_t kFireworkBuilt = 1;      // ...back to built
constexpr int32_t kFireworkLoaded = 2;     // its upgrade from here is the launch, which has no sound
constexpr double kUpgradeAreaDelay = 1.0;  // [s]

// Enabling an enabled component calls nothing, so works that stayed on are told the level.
void RunWorks(Factory& works) {
  if (works.enabled()) {
    works.StartMachine();
  } else {
    works.SetEnabled(true);
  }
}
}  // namespace

void Building::Init() {
  PlayerData& data = PlayerData::Get();
  if (auto saved = data.buildingLevels.find(buildingTitle); saved != data.buildingLevels.end()) {
    buildingLevel = saved->second;
  } else {
    buildingLevel = 0;
    // A building not yet in the save gets an entry at level 0.
    data.SetBuildingLevel(buildingTitle, 0);
  }
  ShowLevelModel();
  if (buildingLevel == 0) {
    if (BuildingArea* up = upgradeArea.get()) up->gameObject().SetActive(false);
    if (BuildingArea* build = buildingArea.get()) build->Init();
  } else if (OffersUpgradeAt(buildingLevel)) {
    if (BuildingArea* up = upgradeArea.get()) {
      up->gameObject().SetActive(true);
      up->Init();
    }
  }
  if (buildingType == BuildingType::SAWMILL || buildingType == BuildingType::FURNACE) InitProduction();
  if (buildingType == BuildingType::CAMPFIRE) InitCampfire();
  if (buildingType == BuildingType::TURRET) InitTurret();
  if (HasStorage()) {
    // HasStorage is true only when the storage reference is set, which the unguarded calls below
    // count on.
    Storage* stock = storage.get();
    stock->gameObject().SetActive(buildingLevel >= 1);
    stock->Init();
  }
}

void Building::Upgrade() {
  BuildingArea* up = upgradeArea.get();
  if (up) up->gameObject().SetActive(false);
  // The old level decides the next steps: 0 means a first build, which checks for slots to unlock
  // and has its own sound and analytics call.
  const int32_t before = buildingLevel;
  if (before == 0) GameData::Get().CheckSlotsToUnlock(buildingTitle);
  if (GameAudioManager* sounds = LevelSounds()) {
    if (before == 0) {
      sounds->BuildingBuilt();
    } else if (buildingType != BuildingType::FIREWORK || before != kFireworkLoaded) {
      sounds->BuildingUpgrade();
    }
  }
  // Reported before the level changes, so the building passed on still carries its old level.
  AnalyticsManager& analytics = AnalyticsManager::Get();
  if (before == 0) {
    analytics.BuildingBuilt(*this);
  } else {
    analytics.BuildingUpgraded(*this);  // a firework's launch too
  }

  buildingLevel = before + 1;
  const bool firework = buildingType == BuildingType::FIREWORK;
  WaveController* waves = firework ? GameData::Get().waveController.get() : nullptr;
  if (waves && before == 0) waves->ShowProgressBar();
  // Upgrading from 2 gives 3, which becomes 1 again, so a firework's levels run 0, 1, 2, 1, 2 and
  // so on.
  if (firework && buildingLevel == kFireworkLaunched) buildingLevel = kFireworkBuilt;
  if (up) up->Restore();

  bool haptic = true;
  if (buildingType == BuildingType::CAMPFIRE) {
    haptic = UpgradeCampfire();
  } else if (buildingType == BuildingType::SAWMILL || buildingType == BuildingType::FURNACE) {
    if (Factory* works = factory.get()) {
      // InitProduction hides the pile while the building is unbuilt, so the first build has to
      // show it.
      if (ResultProducts* pile = works->resultStorage.get()) pile->gameObject().SetActive(true);
      RunWorks(*works);
      works->ReserProgress();
    }
    if (Storage* stock = storage.get()) stock->Init();
  } else if (buildingType == BuildingType::TURRET) {
    if (Turret* turret = TurretAt(buildingLevel)) {
      turret->ShowHideShootingArea(true);
      turret->SetShootingArea(true);
    }
  }

  PlayerData& data = PlayerData::Get();
  // Saved only after the step for the type, because UpgradeCampfire may have taken the level back.
  data.SetBuildingLevel(buildingTitle, buildingLevel);
  data.ResetLoadedResource(buildingTitle);
  ShowLevelModel();

  // A launch: no effect, no pop, and the refill zone comes back after the wave.
  if (waves && buildingLevel == kFireworkBuilt && waves->startingSoon) return;
  SpawnLevelUpEffect();
  ScalePop(transform());
  if (haptic) HapticPulse(engine(), haptics::HapticPreset::MediumImpact);
  StartRoutine(ShowUpgradeAreaDelay());
}

void Building::Downgrade() {
  // Level 1 is the floor for a built building: 3 becomes 2, while 1 and 0 stay. The loaded
  // resources are reset in either case.
  if (buildingLevel >= 2) buildingLevel -= 1;
  PlayerData& data = PlayerData::Get();
  data.SetBuildingLevel(buildingTitle, buildingLevel);
  data.ResetLoadedResource(buildingTitle);
  ShowLevelModel();
}

// Upgrade returns early on a launch and leaves the zone hidden; this brings it back.
void Building::ShowFireworkRefillArea() { StartRoutine(ShowUpgradeAreaDelay()); }

Routine Building::ShowUpgradeAreaDelay() {
  // The level and the tutorial step are read after the wait, so the zone follows their values at
  // that moment.
  co_await Wait(kUpgradeAreaDelay);
  if (BuildingArea* up = upgradeArea.get()) {
    up->Init();
    const bool tutorialHoldsIt =
        tutorial::Running() && buildingType == BuildingType::TURRET && tutorial::Step() < tutorial::kTurretUpgradesFrom;
    // The zone appears only while a further level exists: with LevelCount() at 4, levels 0 to 2
    // pass and 3 does not.
    if (buildingLevel < LevelCount() - 1 && !tutorialHoldsIt) {
      up->gameObject().SetActive(true);
      ScalePop(up->transform());
    }
  }
  // Init hides the storage of an unbuilt building, so it is brought in at level 1.
  if (HasStorage() && buildingLevel == 1) {
    storage->gameObject().SetActive(true);
    ScalePop(storage->transform());
  }
}

GameObject* Building::GetUpgradeArea() const {
  BuildingArea* up = upgradeArea.get();
  return up ? &up->gameObject() : nullptr;
}

void Building::ShowLevelModel() {
  GameObject* parent = levels.get();
  if (!parent) return;
  // The order of the children is the level number, child 0 being the unbuilt look. A level beyond
  // the last child hides them all.
  const auto& models = parent->transform().children();
  for (size_t i = 0; i < models.size(); ++i)
    models[i]->gameObject().SetActive(static_cast<int32_t>(i) == buildingLevel);
}

// Null when the level lies outside the price list, so callers have to check. The pointer leads
// into resourcePrices and is not the caller's to free.
const LevelPrices* Building::CurrentPrices() const {
  if (buildingLevel < 0 || buildingLevel >= LevelCount()) return nullptr;
  return &resourcePrices.pricesList[static_cast<size_t>(buildingLevel)];
}

bool Building::HasStorage() const {
  const bool stocked = buildingType == BuildingType::CAMPFIRE || buildingType == BuildingType::SAWMILL ||
                       buildingType == BuildingType::FURNACE;
  return stocked && storage;
}

void Building::InitProduction() {
  Factory* works = factory.get();
  if (!works) return;
  ResultProducts* pile = works->resultStorage.get();
  if (buildingLevel == 0) {
    if (pile) pile->gameObject().SetActive(false);
    works->SetEnabled(false);
  } else {
    RunWorks(*works);
  }
  // Runs at level 0 too, after the pile has been hidden.
  if (pile) pile->RestoreFromSave();
}

void Building::InitCampfire() {
  Campfire* fire = campfire.get();
  if (!fire) return;
  fire->ShowHideLightBar(buildingLevel >= 1);
  fire->SetEnabled(buildingLevel >= 1);
}

void Building::InitTurret() {
  if (buildingLevel == 0) {
    if (Turret* unbuilt = TurretAt(0)) unbuilt->ShowHideShootingArea(false);
  } else if (Turret* turret = TurretAt(buildingLevel)) {
    turret->ShowHideShootingArea(true);
    turret->SetShootingArea(false);
  }
}

// Entries are indexed by the level itself, so entry 0 belongs to the unbuilt state. A level
// outside the list gives null.
Turret* Building::TurretAt(int32_t level) const {
  if (level < 0 || level >= static_cast<int32_t>(turretByLevel.size())) return nullptr;
  return turretByLevel[static_cast<size_t>(level)].get();
}

// A repair takes the same road as an upgrade. Upgrade has already raised the level, so for a
// broken fire it is lowered again, say 2 to 3 and back to 2, and the fire is fixed instead. The
// false returned makes Upgrade skip the haptic pulse.
bool Building::UpgradeCampfire() {
  Campfire* fire = campfire.get();
  if (fire) fire->ShowHideLightBar(true);
  if (fire && fire->isBroken) {
    buildingLevel -= 1;
    fire->Fix();
    return false;
  }
  if (fire) {
    fire->SetEnabled(true);
    fire->currentLogProgress = 0;
    fire->Upgraded();
  }
  if (Storage* stock = storage.get()) stock->FillToFull();
  return true;
}

void Building::SpawnLevelUpEffect() {
  const GameData& registry = GameData::Get();
  if (!registry.levelUpParticles) return;
  GameObject& effect = scene().Instantiate(*registry.levelUpParticles, transform().position(), quat(1, 0, 0, 0));
  // Gone once its last particle has lived out its longest life.
  float lifetime = 0;
  for (const render::ParticleSystem* p : effect.GetComponentsInChildren<render::ParticleSystem>(true)) {
    if (p->looping) return;  // an endless effect stays; the level rules refuse one here
    // A particle born at the end of `duration` still lives its full life: 1 s plus up to 2 s gives
    // 3 s. The longest system decides, so another needing 1.5 s changes nothing.
    lifetime = std::max(lifetime, p->duration + p->startLifetime.y);
  }
  scene().Destroy(effect, lifetime);
}

}  // namespace eh::game

/*
 * Funnels the game's events through Report, which looks up the service, adds the shared parameters
 * unless told not to, then records and sends. Event methods work out their own values first, so
 * the wave events read PlayerData even when there is no service to report to. No values are cached
 * here: the level number comes from the save store, the campfire level and wave number from the
 * player's record.
 */
#include "game/analytics/analytics_manager.h"

#include "engine/core/engine.h"
#include "engine/save/store.h"
#include "game/core/player_data.h"
#include "game/core/saving_manager.h"
#include "game/core/singleton.h"
#include "game/economy/building.h"
#include "game/economy/building_slot.h"

namespace eh::game {
namespace {

int32_t WaveNumber() { return PlayerData::Get().waveNumber; }

std::string SlotIdOf(const Building& building) {
  // The slot is looked for on the direct parent only; a building at the scene root has no parent
  // and gives "".
  const Transform* parent = building.transform().parent();
  const BuildingSlot* slot = parent ? parent->gameObject().GetComponent<BuildingSlot>() : nullptr;
  return slot ? slot->id : "";
}

}  // namespace

void AnalyticsManager::Awake() {
  // An instance whose registration is refused leaves here, so it never passes its own session
  // timeout to the service.
  if (!RegisterSingleton(analyticsManager, *this)) return;
  if (analytics::Service* s = service()) s->Activate({.sessionTimeout = sessionTimeout});
}

void AnalyticsManager::WaveStarted() { Report("wave_started", {{"wave_number", WaveNumber()}}); }

void AnalyticsManager::WaveComplete() { Report("wave_complete", {{"wave_number", WaveNumber()}}); }

void AnalyticsManager::WaveFailed(bool _isPlayerDead) {
  Report("wave_failed",
         {{"wave_number", WaveNumber()}, {"result", _isPlayerDead ? "player_dead" : "campfire_destroyed"}});
}

void AnalyticsManager::LevelComplete() { Report("level_complete", {}); }

void AnalyticsManager::BuildingBuilt(const Building& _building) {
  Report("building_built", {{"building_title", _building.buildingTitle}, {"slot_id", SlotIdOf(_building)}});
}

void AnalyticsManager::BuildingUpgraded(const Building& _building) {
  Report("building_upgraded", {{"building_title", _building.buildingTitle},
                               {"slot_id", SlotIdOf(_building)},
                               {"building_level", std::to_string(_building.buildingLevel + 1)}});
}

void AnalyticsManager::AreaUnlocked(const std::string& _areaID) { Report("area_unlocked", {{"area_id", _areaID}}); }

void AnalyticsManager::TurretSelected(const std::string& _slotID, const std::string& _turretType) {
  Report("turret_selected", {{"slot_id", _slotID}, {"turret_type", _turretType}});
}

void AnalyticsManager::TutorialStepComplete(int32_t _step) { Report("tutorial_step", {{"step_number", _step}}); }

void AnalyticsManager::SendEvent() {
  Report("video_ads_started",
         {{"ad_type", "interstitial"}, {"placement", "end_level"}, {"result", "start"}, {"connection", "true"}}, false);
}

analytics::Service* AnalyticsManager::service() const { return engine().GetService<analytics::Service>(); }

void AnalyticsManager::Report(std::string_view name, analytics::Properties parameters, bool withGlobals) {
  analytics::Service* s = service();
  // Leaving before the globals are gathered spares the store and record lookups.
  if (!s) return;
  if (withGlobals) {
    int32_t levelNumber = 0;
    // Without a store, or with no readable value in it, the level number stays 0 and the event
    // still goes out.
    if (const save::Store* store = engine().GetService<save::Store>()) {
      // A damaged value reads as a missing one; the loading scene reports it.
      if (save::Loaded<int32_t> saved = store->Load<int32_t>(SavingManager::kCurrentScene)) levelNumber = *saved;
    }
    int32_t campfireLevel = 0;
    const save::IntMap& levels = PlayerData::Get().buildingLevels;
    if (auto it = levels.find("Campfire"); it != levels.end()) campfireLevel = it->second;
    // The globals are appended, so they follow the event's own parameters.
    parameters.emplace_back("level_number", levelNumber);
    parameters.emplace_back("campfire_level", campfireLevel);
  }
  s->Report(name, parameters);
  s->Send();
}

}  // namespace eh::game

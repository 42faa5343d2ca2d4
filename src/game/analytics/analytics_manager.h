#pragma once
// Reports the game's events to the analytics service, one operation per event. Each builds the
// event's parameters in a fixed order, adds the two global ones ("level_number", the level
// saved under "currentScene" or 0; "campfire_level", the campfire's level or 0), records the
// event and asks for it to be sent at once. The event names and parameter keys are what the
// dashboards read: never rename them.
//
// It is one of the level's singletons: the level's instance activates the engine's analytics
// service when it wakes (the service starts on the first activation of the run; later ones only
// pass the session timeout on). A run without analytics (--no-analytics, an in-memory save,
// tests) has no service, and every operation does nothing.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/analytics/service.h"
#include "engine/core/game_object.h"
#include "game/core/singleton.h"

namespace eh::game {

class Building;

class AnalyticsManager : public Component {
 public:
  static inline Ref<AnalyticsManager> analyticsManager;
  // The level's analytics.
  static AnalyticsManager& Get() { return CheckedSingleton(analyticsManager, "AnalyticsManager"); }

  // [s] a pause between two events longer than this starts a new session [Limit: > 0]
  float sessionTimeout = 300;

  void Awake() override;

  // "wave_started": "wave_number", the wave about to be played.
  void WaveStarted();
  // "wave_complete": "wave_number", the wave just won, before the count moves on.
  void WaveComplete();
  // "wave_failed": "wave_number"; "result", "player_dead" or "campfire_destroyed".
  void WaveFailed(bool _isPlayerDead);
  // "level_complete": the global parameters only.
  void LevelComplete();
  // "building_built": "building_title"; "slot_id", the id of the slot the building stands in
  // ("" when it stands in none).
  void BuildingBuilt(const Building& _building);
  // "building_upgraded": as "building_built", then "building_level", the decimal text of the
  // building's level + 1; called before the level is raised, so it names the level reached.
  void BuildingUpgraded(const Building& _building);
  // "area_unlocked": "area_id".
  void AreaUnlocked(const std::string& _areaID);
  // "turret_selected": "slot_id"; "turret_type", the chosen template's own building title.
  void TurretSelected(const std::string& _slotID, const std::string& _turretType);
  // "tutorial_step": "step_number" (callers pass their step number + 1).
  void TutorialStepComplete(int32_t _step);
  // "video_ads_started": four fixed texts and no global parameters. No caller in the game.
  void SendEvent();

 private:
  // The run's analytics service; nullptr in a run without analytics.
  analytics::Service* service() const;
  void Report(std::string_view name, analytics::Properties parameters, bool withGlobals = true);
};

}  // namespace eh::game

#pragma once
// Level 1 as shipped, with its tutorial, started from a save that sets the progress a test
// needs (the step, buildings, balance), and the moves a player and the HUD make: standing in a
// place, paying a zone, launching and starting a wave, killing zombies, closing a wave's popup.
// Analytics events are recorded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input.h"
#include "game/core/tutorial_state.h"
#include "game/defence/campfire.h"
#include "game/defence/launch_area.h"
#include "game/defence/wave_controller.h"
#include "game/defence/zombie_movement.h"
#include "game/economy/building.h"
#include "game/economy/building_slot.h"
#include "game/economy/storage.h"
#include "game/gathering/tree.h"
#include "game/level_fixture.h"
#include "game/player/camera_movement.h"
#include "game/tutorial/tutorial_controller.h"
#include "game/tutorial/tutorial_marker.h"
#include "support/recording_analytics.h"

namespace eh::test {

struct TutorialFixture : ::testing::Test, LevelFixture {
  std::shared_ptr<RecordingAnalytics> recorder = std::make_shared<RecordingAnalytics>();

  TutorialFixture() {
    addServices = [this](Engine& engine) { engine.SetService<analytics::Service>(recorder); };
  }

  // Level 1 with the tutorial saved at `step` and the buildings at `levels` (building key to
  // level); `slots` places turrets (slot id to template index).
  void StartAt(int32_t step, const save::IntMap& levels = {}, const save::IntMap& slots = {}) {
    store().Save("currentTutorialStep", step);
    if (!levels.empty()) store().Save("buildingLevels", levels);
    if (!slots.empty()) store().Save("buildingSlots", slots);
    StartShipped();
  }
  // The same level again on the same save, as after a restart of the game.
  void Restart() {
    Start(1);
    ASSERT_TRUE(levelErrors().empty()) << levelErrors().front();
  }

  game::TutorialController& tutorial() {
    return *gameData().tutorialController->GetComponent<game::TutorialController>();
  }
  game::TutorialMarker& marker() { return *tutorial().currentTargetWaypoint->GetComponent<game::TutorialMarker>(); }
  int32_t Step() { return data().currentTutorialStep; }
  int32_t StoredStep() { return store().LoadOr<int32_t>("currentTutorialStep", -1); }
  GameObject* Target(int32_t step) {
    return tutorial().tutorialSteps[static_cast<size_t>(step)].tutorialStepTarget.get();
  }

  GameObject& Find(const std::string& path) {
    GameObject* o = scene().Find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  game::Building& BuildingAt(const std::string& slotPath) {
    return *Find("Base/Slots/" + slotPath).GetComponent<game::Building>();
  }
  game::Building& Firework() { return BuildingAt("Firework/Firework"); }
  game::Campfire& Campfire() { return *gameData().campfire; }
  game::WaveController& Waves() { return *gameData().waveController; }
  game::BuildingSlot& TurretSlot() { return *Find("Base/Slots/TURRET_Slot_1").GetComponent<game::BuildingSlot>(); }
  game::Building* Turret() {
    GameObject* placed = TurretSlot().assignedBuilding.get();
    return placed ? placed->GetComponent<game::Building>() : nullptr;
  }
  game::LaunchArea& LaunchZone() {
    return *Find("Base/Slots/Firework/Firework/Levels/Loaded/LaunchZone").GetComponent<game::LaunchArea>();
  }

  GameObject& player() { return Find("Player"); }
  // Stands the player still at `at`, on the ground.
  void StandAt(vec3 at) {
    input().joystick().SetGamepad(vec2(0));
    player().transform().SetPosition({at.x, 0, at.z});
  }
  void Give(game::ResourceType type, int32_t amount) { data().BalanceChanged(type, amount); }
  int32_t Balance(game::ResourceType type) { return data().resourcesBalance[static_cast<size_t>(game::Index(type))]; }

  // The launch, and the wave's start 6 s later (the new-wave popup's call).
  void LaunchAndStartWave() {
    LaunchZone().LaunchWave();
    runner().Advance(6);
    Waves().StartWave();
  }
  void Kill(game::ZombieMovement& zombie) { zombie.GetDamage(zombie.health, 0, vec3(0, 1, -30), false); }
  // Every zombie of the wave spawned and killed as it comes, until the wave is won.
  bool WinWave(double seconds = 120) {
    return runner().RunUntil(
        [&] {
          for (Transform* t : Find("Zombies").transform().children()) {
            auto* z = t->gameObject().GetComponent<game::ZombieMovement>();
            if (z && !z->isDead()) Kill(*z);
          }
          return !Waves().isWorking && data().waveNumber >= 1;
        },
        seconds);
  }
  // Plays from a launch at step 7 into the held tutorial wave (step 8).
  void IntoTheTutorialWave() {
    StartAt(7, {{"Campfire", 1}, {"Firework", 2}});
    LaunchAndStartWave();
    runner().Frame();
  }

  // From the held tutorial wave through its win to step 10, the world still to be cleared.
  void WinTheTutorialWave() {
    IntoTheTutorialWave();
    Kill(*Waves().tutorialZombie->GetComponent<game::ZombieMovement>());
    runner().Advance(1.5);
    ASSERT_TRUE(WinWave());
    runner().Frames(2);
    ASSERT_EQ(Step(), 10);
  }

  std::vector<int64_t> ReportedSteps() {
    std::vector<int64_t> out;
    for (const auto& e : recorder->events) {
      if (e.name == "tutorial_step") out.push_back(std::get<int64_t>(e.properties.front().value));
    }
    return out;
  }
};

}  // namespace eh::test

// The shipped levels as a chain: each one's last wave, won, opens the level-complete popup; its
// button deletes the level's progress and goes through the loading scene to the next level,
// which starts fresh with the settings and the tutorial step kept. Past the last authored level
// the chain goes on with the levels from 2.
#include <algorithm>

#include "engine/ui/button.h"
#include "game/core/saving_manager.h"
#include "game/defence/campfire.h"
#include "game/defence/wave_controller.h"
#include "game/defence/zombie_movement.h"
#include "game/economy/building.h"
#include "game/economy/locked_area.h"
#include "game/gathering/chest.h"
#include "game/level_fixture.h"
#include "game/ui/gui_controller.h"
#include "game/ui/wave_progress_bar.h"

namespace eh::game {
namespace {

using Saving = SavingManager;

// The progress keys of a level: every key but the settings, the tutorial step and the level.
std::vector<std::string_view> ProgressKeys() {
  std::vector<std::string_view> keys;
  for (std::string_view key : Saving::kAllKeys) {
    if (key != Saving::kMusic && key != Saving::kSound && key != Saving::kVibrations &&
        key != Saving::kCurrentTutorialStep && key != Saving::kCurrentScene) {
      keys.push_back(key);
    }
  }
  return keys;
}

// Where each authored level has its camp, which tells the levels apart.
vec3 CampOf(int level) {
  switch (level) {
    case 1:
      return {0, 0, 0};
    case 2:
      return {-10, 0, -12};
    default:
      return {11, 0, 9};
  }
}

struct LevelChain : ::testing::Test, test::LevelFixture {
  WaveController& waves() { return *gameData().waveController; }
  GUIController& gui() { return *GUIController::guiController; }
  vec3 Camp() { return gameData().campfire->transform().position(); }

  // The game started again in the level it is on, at that level's last wave, with the campfire
  // and a loaded firework, gold, an opened chest and an open area: progress of every kind.
  void RestartAtTheLastWave() {
    const int32_t last = static_cast<int32_t>(waves().waveDataByLevel.size()) - 1;
    store().Save(Saving::kWaveNumber, last);
    store().Save(Saving::kBuildingLevels, save::IntMap{{"Campfire", 1}, {"Firework", 2}});
    store().Save(Saving::kResourcesBalance, save::IntList{40, 12, 3, 0, 0, 0});
    store().Save(Saving::kOpenedChests, save::StringList{gameData().levelChests.front()->chestID});
    store().Save(Saving::kUnlockAreas, save::StringList{gameData().lockedAreas.front()->areaID});
    StartThroughLoadingScene();
    ASSERT_EQ(data().waveNumber, last);
  }

  // Launches the wave and kills each zombie as it comes until the level-complete popup pauses
  // the game.
  void WinTheWave() {
    waves().StartWavePrep();
    waves().StartWave();
    int killed = 0;
    const bool over = runner().RunUntil(
        [&] {
          for (const Transform* t : waves().zombiesWrapper->transform().children()) {
            auto* z = t->gameObject().GetComponent<ZombieMovement>();
            if (z && !z->isDead() && !t->gameObject().isDestroying()) {
              z->GetDamage(z->health, 0, Camp(), false);
              ++killed;
            }
          }
          return gui().levelCompletePopup->activeSelf() && runner().time().timeScale == 0;
        },
        300);
    ASSERT_TRUE(over) << killed << " of " << waves().zombiesAmount << " zombies killed";
    EXPECT_EQ(killed, waves().zombiesAmount);
    EXPECT_FALSE(gui().waveCompletePopup->activeSelf()) << "the last wave ends the level";
  }

  // Taps "Next level" and follows the game to the level after the loading scene.
  void NextLevel(int expectedIndex) {
    auto* button = gui().levelCompletePopup->transform().Find("Panel/Button")->gameObject().GetComponent<ui::Button>();
    ASSERT_TRUE(button && button->Click());
    runner().Frame();
    EXPECT_EQ(store().LoadOr<int32_t>(Saving::kCurrentScene, -1), expectedIndex);
    for (std::string_view key : ProgressKeys()) EXPECT_FALSE(store().Exists(key)) << key << " is left behind";
    EXPECT_TRUE(store().Exists(Saving::kCurrentTutorialStep));
    EXPECT_EQ(scene().buildIndex(), 0) << "through the loading scene";
    ASSERT_TRUE(runner().RunUntil([&] { return scene().buildIndex() == expectedIndex; }, 10.0));
    runner().Frame();
    ASSERT_TRUE(levelErrors().empty()) << levelErrors().front();
  }

  // The level on now starts as a first visit does: nothing built, nothing carried, wave 1.
  void ExpectAFreshStart(int level) {
    EXPECT_EQ(Camp(), CampOf(level)) << "level " << level << "'s layout";
    EXPECT_EQ(data().waveNumber, 0);
    EXPECT_EQ(data().resourcesBalance, EmptyBalance());
    EXPECT_TRUE(data().openedChests.empty());
    EXPECT_TRUE(data().unlockAreas.empty());
    EXPECT_EQ(gameData().campfire->GetComponent<Building>()->buildingLevel, 0);
    EXPECT_EQ(gameData().fireworkBuilding->buildingLevel, 0);
    EXPECT_EQ(waves().waveProgressBar->blocksWrapper->transform().childCount(), waves().waveDataByLevel.size());
    EXPECT_EQ(data().currentTutorialStep, 15) << "the tutorial step is kept";
    EXPECT_FALSE(data().music) << "and so are the settings";
  }
};

TEST_F(LevelChain, EachLevelsLastWaveLeadsToTheNextAndTheLastAuthoredOneToLevelTwo) {
  CopyShipped();
  ASSERT_EQ(content::Content(dir().str()).levelCount(), 3);
  store().Save(Saving::kCurrentTutorialStep, 15);  // the tutorial done
  store().Save(Saving::kMusic, false);
  StartThroughLoadingScene();
  ASSERT_EQ(scene().buildIndex(), 1) << "a first start plays level 1";
  ASSERT_EQ(Camp(), CampOf(1));

  struct Step {
    int from;        // build index finished
    int to;          // the one it leads to
    int levelAfter;  // the authored level that plays there
  };
  for (const Step& s : {Step{1, 2, 2}, Step{2, 3, 3}, Step{3, 4, 2}}) {
    SCOPED_TRACE("build index " + std::to_string(s.from));
    RestartAtTheLastWave();
    ASSERT_EQ(scene().buildIndex(), s.from) << "a restart reopens the level the save names";
    WinTheWave();
    NextLevel(s.to);
    ExpectAFreshStart(s.levelAfter);
  }
}

}  // namespace
}  // namespace eh::game

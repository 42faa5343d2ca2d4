/*
 * Plays level changes from start to finish: the first start, moving on after a level, indexes past
 * the last level, a bad stored index and a restart. The stored currentScene is the build index to
 * open, so a test can set it before StartThroughLoadingScene and then compare the scene's index
 * with the content that Level() finds. The last test starts the loading scene alone and sets its
 * progress by hand.
 */
#include <gtest/gtest.h>

#include "engine/ui/rect_transform.h"
#include "game/core/loading_scene.h"
#include "game/level_fixture.h"

namespace eh::game {
namespace {

// Three levels; each level's first slot is named after it, so a test can tell them apart.
struct ProgressionTest : ::testing::Test, test::LevelFixture {
  ProgressionTest() {
    WriteLoadingScene();
    for (int n = 1; n <= 3; ++n) {
      WriteLevel(n, test::SmallLevel("", R"({"name": "Level)" + std::to_string(n) + R"("})"));
    }
  }
  // Index and content can differ, as index 4 shows level 2, so this looks for the object that
  // names the level. It returns 0 if none is there.
  int Level() {
    for (int n = 1; n <= 3; ++n) {
      if (scene().Find("Level" + std::to_string(n))) return n;
    }
    return 0;
  }
};

TEST_F(ProgressionTest, FirstStartPlaysLevelOneAndFinishingItMovesOn) {
  StartThroughLoadingScene();
  EXPECT_EQ(scene().buildIndex(), 1);
  EXPECT_EQ(Level(), 1);
  data().BalanceChanged(ResourceType::WOOD, 3);
  runner().Advance(1.0);
  store().Save("currentTutorialStep", 7);
  runner().time().timeScale = 0;  // the level-complete popup pauses the game

  data().MoveToNextLevel();
  EXPECT_EQ(*store().Load<int32_t>("currentScene"), 2);
  EXPECT_FALSE(store().Exists("resourcesBalance"));
  EXPECT_FALSE(store().Exists("waveNumber"));
  EXPECT_TRUE(store().Exists("currentTutorialStep"));
  EXPECT_EQ(runner().time().timeScale, 1);
  // One frame gets only as far as the loading scene. Level 2 opens later, hence the wait of up to
  // 5 s below.
  runner().Frame();
  EXPECT_EQ(scene().buildIndex(), 0) << "back through the loading scene";
  runner().RunUntil([this] { return scene().buildIndex() == 2; }, 5.0);
  runner().Frame();
  EXPECT_EQ(Level(), 2);
  EXPECT_EQ(data().resourcesBalance, EmptyBalance()) << "a new level starts fresh";
  EXPECT_EQ(data().currentTutorialStep, 7);
}

TEST_F(ProgressionTest, CurrentSceneKeepsCountingPastTheLastLevel) {
  // With three levels, the indexes after 3 alternate between levels 2 and 3: 4 gives 2, 5 gives 3
  // and 6 gives 2 again.
  store().Save("currentScene", 4);
  StartThroughLoadingScene();
  EXPECT_EQ(scene().buildIndex(), 4);
  EXPECT_EQ(Level(), 2) << "past the last level, the levels from 2 on repeat";
  data().MoveToNextLevel();
  EXPECT_EQ(*store().Load<int32_t>("currentScene"), 5);
  runner().RunUntil([this] { return scene().buildIndex() == 5; }, 5.0);
  runner().Frame();
  EXPECT_EQ(Level(), 3);
  EXPECT_EQ(content().LevelFor(6), 2);
  EXPECT_EQ(content().LevelFor(1), 1);
}

TEST_F(ProgressionTest, AStoredSceneThatNamesNoLevelLoadsLevelOneWithAWarning) {
  for (int32_t stored : {0, -4}) {
    SCOPED_TRACE(stored);
    store().Save("currentScene", stored);
    // A new capture for each stored value keeps the expected count at 1 per start.
    LogCapture log;
    StartThroughLoadingScene();
    EXPECT_EQ(scene().buildIndex(), 1) << "0 would load the loading scene for ever";
    EXPECT_EQ(log.Count("save key 'currentScene'", LogLevel::Warn), 1);
  }
}

TEST_F(ProgressionTest, RestartInTheMiddleOfALevelReopensItWithItsProgress) {
  store().Save("currentScene", 3);
  StartThroughLoadingScene();
  ASSERT_EQ(Level(), 3);
  // The building level is stored at once, so no time has to pass before the second start.
  data().SetBuildingLevel("Campfire", 2);
  StartThroughLoadingScene();  // the game is started again
  EXPECT_EQ(Level(), 3);
  EXPECT_EQ(data().buildingLevels.at("Campfire"), 2);
}

TEST_F(ProgressionTest, MaskRightEdgeFollowsTheLoadProgress) {
  Start(0);
  auto* loading = scene().Find("Loader")->GetComponent<LoadingScene>();
  ui::RectTransform& mask = *loading->mask;
  struct Case {
    float progress;
    float right;
  };
  // The edge moves in proportion up to 0.9, which already counts as full: 0.45 is half of that and
  // gives half of -400, while 1.0 stays at 0.
  const Case cases[] = {{0, -400}, {0.45f, -200}, {0.9f, 0}, {1.0f, 0}};
  for (const Case& c : cases) {
    loading->ShowProgress(c.progress);
    EXPECT_NEAR(mask.offsetMax().x, c.right, 1e-3) << c.progress;
    EXPECT_NEAR(mask.offsetMax().y, 0, 1e-6) << "the height stays";
  }
}

}  // namespace
}  // namespace eh::game

/*
 * Checks when the player's progress reaches the store. A resource balance waits in memory until no
 * change has come for a while, or until the app pauses or quits, whereas the other changes tested
 * here are written during the call itself. The tests therefore change data(), move the clock with
 * runner() where a delay matters, and compare the store with the values in memory. Slot visibility
 * by wave number and the debug start are covered too.
 */
#include <gtest/gtest.h>

#include "game/economy/building_slot.h"
#include "game/level_fixture.h"

namespace eh::game {
namespace {

// Starts level 1 in the constructor, so a test body begins with a running level and the start-up
// keys already stored. The streamed front() is evaluated only if the expectation fails, so it is
// not called on an empty list.
struct PlayerDataTest : ::testing::Test, test::LevelFixture {
  PlayerDataTest() {
    WriteLevel(1, test::SmallLevel());
    Start(1);
    EXPECT_TRUE(levelErrors().empty()) << levelErrors().front();
  }
  // Dereferences the loaded value without a check, which relies on the start having written the
  // balance key.
  save::IntList SavedBalance() { return *store().Load<save::IntList>("resourcesBalance"); }
};

TEST_F(PlayerDataTest, BalanceIsSavedOnceItHasBeenQuietForTimeToSave) {
  const save::IntList zeros(6, 0);
  // Each change restarts the wait. At the 0.98 s check the first change is already 1.38 s old, so
  // a timer that ran on from it would have saved by then.
  for (int i = 0; i < 3; ++i) {
    data().BalanceChanged(ResourceType::WOOD, 1);
    runner().Advance(0.2);
  }
  EXPECT_EQ(data().resourcesBalance[1], 3);
  runner().Advance(0.78);  // 0.98 s after the third change
  EXPECT_EQ(SavedBalance(), zeros);
  EXPECT_FALSE(data().isSaved);
  runner().Advance(0.02);
  EXPECT_EQ(SavedBalance(), (save::IntList{0, 3, 0, 0, 0, 0}));
  EXPECT_TRUE(data().isSaved);
  EXPECT_FLOAT_EQ(data().timerToSave, data().timeToSave);
}

TEST_F(PlayerDataTest, AWaitingBalanceIsWrittenWhenTheAppPausesOrQuits) {
  data().BalanceChanged(ResourceType::WOOD, 2);
  runner().engine().ApplicationPause(true);
  EXPECT_EQ(SavedBalance()[1], 2) << "a paused app may be killed without another word";
  EXPECT_TRUE(data().isSaved);
  runner().engine().ApplicationPause(false);
  // This change comes after the resume and no time passes before the quit, so only the quit itself
  // can write it: 2 + 3 = 5.
  data().BalanceChanged(ResourceType::WOOD, 3);
  runner().engine().ApplicationQuit();
  EXPECT_EQ(SavedBalance()[1], 5);
}

TEST_F(PlayerDataTest, PausedGameHoldsTheBalanceSave) {
  data().BalanceChanged(ResourceType::STONE, 2);
  // The save timer runs on scaled time, so 3 s at scale 0 bring it no nearer. After the scale
  // returns to 1, one more second is enough.
  runner().time().timeScale = 0;
  runner().Advance(3);
  EXPECT_EQ(SavedBalance(), save::IntList(6, 0));
  runner().time().timeScale = 1;
  runner().Advance(1);
  EXPECT_EQ(SavedBalance()[2], 2);
}

TEST_F(PlayerDataTest, BalanceHasNoFloor) {
  data().BalanceChanged(ResourceType::GOLD, 3);
  // 3 - 5 leaves -2 in memory. No time has passed since, so the balance still counts as unsaved.
  data().BalanceChanged(ResourceType::GOLD, -5);
  EXPECT_EQ(data().resourcesBalance[0], -2);
  EXPECT_FALSE(data().isSaved);
}

TEST_F(PlayerDataTest, ChestRewardNeverGoesBelowZero) {
  data().AddChestReward(5);
  data().AddChestReward(-7);
  EXPECT_EQ(data().waveChestReward, 0);
  EXPECT_EQ(*store().Load<int32_t>("waveChestReward"), 0);
}

TEST_F(PlayerDataTest, PaidSoFarListsAreMadeLazilyAndSavedPerChange) {
  // The arguments are the key, the length of the list, the index in it and the amount to add.
  // Length 3, index 1 and amount 4 make {0, 4, 0}, and 2 more make {0, 6, 0}.
  data().ResourceLoaded("Campfire", 3, 1, 4);
  EXPECT_EQ(store().Load<save::IntListMap>("buildingResourcesLoaded")->at("Campfire"), (save::IntList{0, 4, 0}));
  data().ResourceLoaded("Campfire", 3, 1, 2);
  EXPECT_EQ(store().Load<save::IntListMap>("buildingResourcesLoaded")->at("Campfire"), (save::IntList{0, 6, 0}));
  data().ResetLoadedResource("Campfire");
  data().ResetLoadedResource("Campfire");  // absent: no error
  EXPECT_TRUE(store().Load<save::IntListMap>("buildingResourcesLoaded")->empty());
  data().LockedAreaResourceLoaded("North", 2, 0, 7);
  EXPECT_EQ(store().Load<save::IntListMap>("lockedAreaResourcesLoaded")->at("North"), (save::IntList{7, 0}));
}

TEST_F(PlayerDataTest, EveryChangeWritesItsKeyAtOnce) {
  // No frame runs between these calls and the checks, so a write put off to a later update would
  // fail here.
  data().SetBuildingLevel("Campfire", 2);
  data().ResourceProduced("Sawmill", 2);
  data().ResourceProduced("Sawmill", 1);
  data().ChangeStorageLoad("Campfire", 4);
  data().ChestOpened("c1");
  data().UnlockArea("North");
  data().NextTutorialStep();
  EXPECT_EQ(store().Load<save::IntMap>("buildingLevels")->at("Campfire"), 2);
  EXPECT_EQ(store().Load<save::IntMap>("buildingResourcesProduced")->at("Sawmill"), 3);
  data().ResetProducedResource("Sawmill");
  EXPECT_FALSE(store().Load<save::IntMap>("buildingResourcesProduced")->count("Sawmill"));
  EXPECT_EQ(store().Load<save::IntMap>("buildingStorageLoad")->at("Campfire"), 4);
  EXPECT_EQ(*store().Load<save::StringList>("openedChests"), (save::StringList{"c1"}));
  EXPECT_EQ(*store().Load<save::StringList>("unlockAreas"), (save::StringList{"North"}));
  EXPECT_EQ(*store().Load<int32_t>("currentTutorialStep"), 1);
}

TEST_F(PlayerDataTest, AddingASecondBuildingToASlotIsRefused) {
  data().AddBuildingToSlot("TURRET_Slot_1", 0);
  // Capturing starts after the first, accepted call, so the single error belongs to the second
  // one. The slot keeps template 0.
  LogCapture log;
  data().AddBuildingToSlot("TURRET_Slot_1", 3);
  EXPECT_EQ(log.Count("TURRET_Slot_1", LogLevel::Error), 1);
  EXPECT_EQ(store().Load<save::IntMap>("buildingSlots")->at("TURRET_Slot_1"), 0);
}

TEST_F(PlayerDataTest, WonWaveCountsSavesAndShowsSlotsThatWaitedForIt) {
  GameObject& late = *scene().Find("Slots/TURRET_Slot_2");
  ASSERT_FALSE(late.activeSelf()) << "minWave 2 hides it at wave 0";
  // The first win brings the wave number to 1, still below the slot's minWave of 2. The second
  // reaches 2 and shows it.
  data().WaveComplete();
  EXPECT_EQ(*store().Load<int32_t>("waveNumber"), 1);
  EXPECT_FALSE(late.activeSelf());
  data().WaveComplete();
  EXPECT_TRUE(late.activeSelf());
}

TEST_F(PlayerDataTest, UpdateSlotsIgnoresTheNeededBuilding) {
  // Setting the number directly leaves UpdateSlots as the only call that can show the slot.
  data().waveNumber = 2;
  data().UpdateSlots();
  EXPECT_TRUE(scene().Find("Slots/Sawmill")->activeSelf()) << "its needed campfire is not built, yet it shows";
}

TEST_F(PlayerDataTest, DebugStartGivesAThousandOfEachAndSkipsTheTutorialInMemoryOnly) {
  // The flag has to be set before StartWithDebug for the tutorial to be skipped. The step becomes
  // 15 in memory while the store keeps 3.
  data().tutorialOff = true;
  store().Save("currentTutorialStep", 3);
  data().StartWithDebug();
  EXPECT_EQ(data().resourcesBalance, (ResourceList(6, 1000)));
  EXPECT_EQ(data().currentTutorialStep, 15);
  EXPECT_EQ(*store().Load<int32_t>("currentTutorialStep"), 3);
}

}  // namespace
}  // namespace eh::game

// Storages: the delivery up to the level's capacity with the stock saved at every launch, the
// label, a stock above the capacity, taking items out, FillToFull and the storage's reveal.
#include "engine/audio/audio_source.h"
#include "production_fixture.h"

namespace eh::game {
namespace {

// A campfire-kind building keyed "Hearth": a storage of capacity 5 at level 1, and no works.
test::StockedBuilding Hearth() {
  // Nine pieces for a top capacity of 8, because a campfire can hold one extra log. The key
  // differs from "Campfire" on purpose of the fill cases: the two keys are filled differently when
  // first built.
  test::StockedBuilding s;
  s.key = "Hearth";
  s.type = "CAMPFIRE";
  s.stockCapacities = "[0, 5, 8]";
  s.pieces = 9;
  return s;
}

struct StorageTest : test::ProductionFixture {
  // A negative `stock` writes no saved entry at all, which is not the same as a saved stock of 0.
  void Begin(int32_t level, int32_t stock, int32_t logs, test::StockedBuilding building = Hearth()) {
    store().Save("buildingLevels", save::IntMap{{building.key, level}, {"Firework", 0}});
    if (stock >= 0) store().Save("buildingStorageLoad", save::IntMap{{building.key, stock}});
    store().Save("resourcesBalance", save::IntList{0, logs, 0, 0, 0, 0});
    StartStocked(building);
  }
  // Finds the building keyed "Hearth"; a test that uses another key has to go through
  // Stocked(key).
  Storage& stock() { return StockOf(Stocked("Hearth")); }
};

// Compared with the label's raw text, sprite tag included, so it must match character for
// character.
std::string StockLabel(int amount, int capacity) {
  return "<sprite index=1> " + std::to_string(amount) + "/" + std::to_string(capacity);
}

// From 3 of 5 there is room for two logs: the balance goes 10, 9, 8 and then rests, although eight
// logs are left.
TEST_F(StorageTest, TakesItemsUntilFullSavingTheStockAtEachLaunch) {
  Begin(1, 3, 10);
  EXPECT_EQ(PiecesShown(stock()), (std::vector<int>{0, 1, 2})) << "the saved stock is shown at start";
  EXPECT_EQ(LabelOf(stock()), StockLabel(3, 5));

  StandInStock(Stocked("Hearth"));
  std::vector<int32_t> saved;
  std::vector<int32_t> balance;
  for (int frame = 0; frame < 50; ++frame) {
    runner().Frame();
    // Notes stock and balance whenever the saved stock has changed. The first frame is noted in
    // any case, so the expected {4, 5} also demands that the first log leaves in that frame;
    // otherwise a 3 would come first.
    if (saved.empty() || SavedStock("Hearth") != saved.back()) {
      saved.push_back(SavedStock("Hearth"));
      balance.push_back(Balance(ResourceType::WOOD));
    }
  }
  EXPECT_EQ(saved, (std::vector<int32_t>{4, 5})) << "one save per launch, the absolute stock";
  EXPECT_EQ(balance, (std::vector<int32_t>{9, 8}));
  EXPECT_EQ(Balance(ResourceType::WOOD), 8) << "nothing more once full";
  EXPECT_EQ(PiecesShown(stock()), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(LabelOf(stock()), StockLabel(5, 5));
}

// A launch changes the balance and the shown pieces at once, while the label is checked after the
// landing. With a single log no second launch can blur the two moments.
TEST_F(StorageTest, ALastLogIsShownAtLaunchAndCountedOnTheLabelAtItsLanding) {
  Begin(1, 3, 1);
  StandInStock(Stocked("Hearth"));
  runner().Frames(2);
  EXPECT_EQ(Balance(ResourceType::WOOD), 0);
  EXPECT_EQ(PiecesShown(stock()), (std::vector<int>{0, 1, 2, 3})) << "the piece shows before the log lands";
  runner().Advance(0.4);
  EXPECT_EQ(Flying(), 0);
  EXPECT_EQ(LabelOf(stock()), StockLabel(4, 5));
  EXPECT_EQ(SavedStock("Hearth"), 4);
}

// A saved stock of 7 at capacity 5 is kept as it is, neither cut down nor added to, so "full" has
// to mean at or above the capacity.
TEST_F(StorageTest, AStockAboveTheCapacityReadsSoAndTakesNothing) {
  Begin(1, 7, 10);
  EXPECT_EQ(LabelOf(stock()), StockLabel(7, 5));
  StandInStock(Stocked("Hearth"));
  runner().Advance(1.0);
  EXPECT_EQ(Balance(ResourceType::WOOD), 10);
  EXPECT_EQ(SavedStock("Hearth"), 7);
}

// Standing inside is not enough; the player must also have stopped. After the exit no more logs
// leave, and the sound runs on for its short time after the last launch.
TEST_F(StorageTest, AWalkingPlayerGivesNothingAndTheSoundRunsOutAfterTheExit) {
  Begin(1, 0, 10);
  PlacePlayer(stock().transform().position(), /*moving=*/true);
  runner().Advance(0.5);
  EXPECT_EQ(Balance(ResourceType::WOOD), 10) << "nothing leaves while walking";
  controller().isMoving = false;
  runner().Advance(0.15);
  ASSERT_LT(Balance(ResourceType::WOOD), 10);
  audio::AudioSource& sound = *stock().audioSource;
  EXPECT_TRUE(sound.isPlaying());
  LeaveZones();
  // Two frames let the exit take effect before the balance is noted; from then on it must not
  // change.
  runner().Frames(2);
  const int32_t left = Balance(ResourceType::WOOD);
  EXPECT_TRUE(sound.isPlaying()) << "the exit does not stop the sound";
  runner().Advance(0.3);
  EXPECT_FALSE(sound.isPlaying()) << "it stops 0.15 s after the last launch";
  EXPECT_EQ(Balance(ResourceType::WOOD), left) << "the delivery stopped with the exit";
  // Each log that left the balance is in the saved stock, including any still in the air at the
  // exit, so the two add up to 10.
  EXPECT_EQ(SavedStock("Hearth"), 10 - left);
}

// Checked right after the call without running a frame: count, pieces, save and label must all be
// up to date when RemoveItem returns.
TEST_F(StorageTest, RemovingTheLastItemEmptiesAndSavesIt) {
  Begin(1, 1, 0);
  Storage& s = stock();
  ASSERT_FALSE(s.IsEmpty());
  s.RemoveItem();
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_EQ(s.currentAmount, 0);
  EXPECT_TRUE(PiecesShown(s).empty());
  EXPECT_EQ(SavedStock("Hearth"), 0);
  EXPECT_EQ(LabelOf(s), StockLabel(0, 5));
}

// `stock` may exceed `capacity` by one, the campfire's extra log.
struct FillCase {
  const char* name;
  const char* key;
  int32_t levelBefore;
  int32_t stock;     // after the upgrade
  int32_t capacity;  // of the new level
};

class FillToFull : public StorageTest, public ::testing::WithParamInterface<FillCase> {};

// Four price rows need four capacities, and the top one of 8 fits Hearth's nine pieces. Upgrade is
// called directly, so the empty balance does not matter, and the save must still hold the 2 from
// the start.
TEST_P(FillToFull, FillsTheCampfireOnItsUpgradeWithoutSaving) {
  const FillCase& c = GetParam();
  test::StockedBuilding building = Hearth();
  building.key = c.key;
  building.rows = {"[3]", "[4]", "[5]", "[0]"};
  building.stockCapacities = "[0, 4, 6, 8]";
  Begin(c.levelBefore, 2, 0, building);
  Building& b = Stocked(c.key);
  b.Upgrade();
  Storage& s = StockOf(b);
  EXPECT_EQ(s.currentAmount, c.stock);
  EXPECT_EQ(static_cast<int>(PiecesShown(s).size()), c.stock);
  EXPECT_EQ(LabelOf(s), StockLabel(c.stock, c.capacity));
  EXPECT_EQ(SavedStock(c.key), 2) << "the campfire saves when it takes the extra log";
}

// An upgrade fills to the new capacity plus one: 6 + 1 = 7, 4 + 1 = 5, 8 + 1 = 9. The exception is
// the building keyed "Campfire" when first built, which gets a single log.
INSTANTIATE_TEST_SUITE_P(Cases, FillToFull,
                         ::testing::Values(FillCase{"CampfireBuilt", "Campfire", 0, 1, 4},
                                           FillCase{"CampfireToLevelTwo", "Campfire", 1, 7, 6},
                                           FillCase{"OtherCampfireBuilt", "Hearth", 0, 5, 4},
                                           FillCase{"OtherCampfireToLevelThree", "Hearth", 2, 9, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

// The reveal is due 1 s after the upgrade: still hidden at 0.9 s, in mid-pop at 1.1 s, at full
// size by 1.6 s.
TEST_F(StorageTest, IsHiddenUnbuiltAndShownWithAPopOneSecondAfterTheBuild) {
  Begin(0, -1, 0);
  Building& b = Stocked("Hearth");
  EXPECT_FALSE(stock().gameObject().activeSelf());
  EXPECT_EQ(LabelOf(stock()), StockLabel(0, 0)) << "its Init still runs at level 0";
  b.Upgrade();
  runner().Advance(0.9);
  EXPECT_FALSE(stock().gameObject().activeSelf());
  runner().Advance(0.2);
  ASSERT_TRUE(stock().gameObject().activeSelf());
  // The upper bound lies above 1 because the pop may swing past full size before it settles.
  EXPECT_LT(stock().transform().localScale().x, 1.31f);
  EXPECT_GT(stock().transform().localScale().x, 0.1f) << "popping";
  runner().Advance(0.5);
  EXPECT_FLOAT_EQ(stock().transform().localScale().x, 1.0f);
}

}  // namespace
}  // namespace eh::game

// Production: a unit per burn time at the building's level, its effect and sound, the full pile
// and the warning, the pile's grid, restoring and collecting products, and the saves that keep
// products neither lost nor doubled across a restart.
#include "engine/audio/audio_source.h"
#include "engine/render/particle_system.h"
#include "engine/ui/image.h"
#include "production_fixture.h"

namespace eh::game {
namespace {

// Writes a saved game, starts the level from it and gives short access to the one building "Mill".
struct ProductionTest : test::ProductionFixture {
  // The sawmill "Mill" at `level` with `stock` logs in store and `products` waiting on its pile.
  void Begin(int32_t level, int32_t stock, int32_t products = 0, test::StockedBuilding building = {},
             int32_t planks = 0) {
    // The saves come before StartStocked because the level reads its state from them at load.
    // Without products no entry is written, as in a game that has not produced yet.
    store().Save("buildingLevels", save::IntMap{{building.key, level}, {"Firework", 0}});
    store().Save("buildingStorageLoad", save::IntMap{{building.key, stock}});
    if (products > 0) store().Save("buildingResourcesProduced", save::IntMap{{building.key, products}});
    store().Save("resourcesBalance", save::IntList{0, 0, 0, 0, planks, 0});
    StartStocked(building);
  }
  // This and the three below look the object up at each call, so they can be used again after
  // Restart(), when earlier references no longer apply.
  Building& mill() { return Stocked("Mill"); }
  ResultProducts& pile() { return PileOf(mill()); }
  Factory& works() { return WorksOf(mill()); }
  Storage& stock() { return StockOf(mill()); }
};

// Follows one 4 s unit: the effect is due at 0.6 x 4 = 2.4 s and is checked at 2.3 and 2.45 s, the
// product at 3.9 and 4.05 s. The stock goes 2, 1 at the start, 0 when the second unit is taken.
TEST_F(ProductionTest, AUnitTakesTheLevelsBurnTimeAndItsEffectComesAtSixtyPercent) {
  Begin(1, 2);
  EXPECT_EQ(stock().currentAmount, 1) << "the first unit is taken at the first fixed step";
  EXPECT_EQ(SavedStock("Mill"), 1);
  EXPECT_TRUE(works().isWorking);
  EXPECT_TRUE(works().progressCanvas->activeSelf());
  render::ParticleSystem& effect = *works().particles;
  runner().Advance(2.3);
  EXPECT_FALSE(effect.isPlaying());
  runner().Advance(0.15);
  EXPECT_TRUE(effect.isPlaying()) << "2.4 s into a 4 s unit";
  // The bar runs down from full: 1 - 2.45 / 4 = 0.3875 is left. The tolerance of 0.02 equals 0.08
  // s of work and covers the start at the first fixed step.
  EXPECT_NEAR(works().progressBar->fillAmount(), 1 - 2.45 / 4, 0.02);
  runner().Advance(1.45);
  EXPECT_EQ(SavedProducts("Mill"), 0) << "not before 4 s";
  runner().Advance(0.15);
  EXPECT_EQ(SavedProducts("Mill"), 1);
  EXPECT_EQ(pile().currentAmount, 1);
  EXPECT_EQ(stock().currentAmount, 0) << "the next unit is taken at once";
  EXPECT_TRUE(pile().particles->activeSelf()) << "products are waiting";
}

// The range ends before 10 m: a player exactly there already hears nothing.
struct SoundCase {
  const char* name;
  float distance;  // [m] of the player from the building
  bool soundOn;
  bool plays;
};

// Inherits Begin and the accessors, and adds the case as parameter.
class ProductionSound : public ProductionTest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(ProductionSound, PlaysOnlyNearTheBuildingWithSoundOn) {
  const SoundCase& c = GetParam();
  Begin(1, 2);
  // Set after the start but before the effect is due, so the sound setting has to be read when the
  // effect plays.
  data().sound = c.soundOn;
  PlacePlayer({c.distance, 0, 0});
  // 0.05 s past the 2.4 s mark and inside the effect's 0.2 s duration, so effect and sound can
  // still be seen playing.
  runner().Advance(2.45);
  EXPECT_TRUE(works().particles->isPlaying()) << "the effect plays in every case";
  EXPECT_EQ(works().audioSource->isPlaying(), c.plays);
}

// 6 m is in range, 10 m sits on the limit and 14 m is beyond it; the last case is in range with
// the sound switched off.
INSTANTIATE_TEST_SUITE_P(Cases, ProductionSound,
                         ::testing::Values(SoundCase{"Near", 6, true, true}, SoundCase{"AtTenMetres", 10, true, false},
                                           SoundCase{"Far", 14, true, false}, SoundCase{"SoundOff", 6, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Starts one product short of level 1's capacity of 10. Of 5 logs one is taken at the start; its
// product fills the pile, so no further log is taken and the stock rests at 4.
TEST_F(ProductionTest, AFullPileStopsWithTheWarningAndCollectingStartsItAgain) {
  Begin(1, 5, 9);
  EXPECT_FALSE(works().warningIcon->activeSelf());
  EXPECT_FALSE(pile().warning->activeSelf());
  runner().Advance(4.1);
  ASSERT_EQ(pile().currentAmount, 10);
  EXPECT_TRUE(pile().IsFull());
  EXPECT_TRUE(pile().warning->activeSelf());
  EXPECT_TRUE(works().warningIcon->activeSelf()) << "a running factory that finds no room";
  EXPECT_FALSE(works().isWorking);
  EXPECT_EQ(stock().currentAmount, 4);
  runner().Advance(5.0);
  EXPECT_EQ(stock().currentAmount, 4) << "stopped";
  EXPECT_EQ(SavedProducts("Mill"), 10);

  // The pile's count drops as soon as the player enters, not when the planks land, so 0.1 s is
  // enough for the factory to find room.
  StandInPile(mill());
  runner().Advance(0.1);
  EXPECT_EQ(stock().currentAmount, 3) << "room again: the next unit is taken";
  EXPECT_TRUE(works().isWorking);
  EXPECT_FALSE(works().warningIcon->activeSelf());
  EXPECT_FALSE(pile().warning->activeSelf());
}

// An empty stock alone gives no warning; the factory must have finished a unit and then found no
// log for the next.
TEST_F(ProductionTest, TheWarningComesOnlyWhenARunningFactoryRunsOutOfStock) {
  Begin(1, 0);
  runner().Advance(1.0);
  EXPECT_FALSE(works().warningIcon->activeSelf()) << "not before the first unit";
  // The level is already running, so the live balance in the next line must be set as well as the
  // saved one.
  store().Save("resourcesBalance", save::IntList{0, 1, 0, 0, 0, 0});
  data().resourcesBalance = {0, 1, 0, 0, 0, 0};
  StandInStock(mill());
  runner().Advance(0.3);
  EXPECT_TRUE(works().isWorking);
  // The single log has gone into work by now; the 4 s that follow finish it and leave nothing to
  // take.
  LeaveZones();
  runner().Advance(4.0);
  EXPECT_EQ(pile().currentAmount, 1);
  EXPECT_TRUE(works().warningIcon->activeSelf());
  EXPECT_FALSE(works().isWorking);
}

TEST_F(ProductionTest, ThePileFillsRowsLayerByLayer) {
  test::StockedBuilding building;
  // Capacity 20 at level 1 leaves room for a second layer; at the default 10 the pile would be
  // full before item 11.
  building.pileCapacities = "[20, 20]";
  Begin(1, 0, 0, building);
  for (int i = 0; i < 11; ++i) pile().AddResource();
  const auto& items = pile().resourcesWrapper->transform().children();
  ASSERT_EQ(items.size(), 11u);
  // Repeats the grid values from the fixture's JSON. Item 7 has k = 6, so column 1, row 1, layer
  // 0: (-0.25, 0.1, 0.3).
  auto cell = [](int column, int row, int layer) {
    return vec3(-0.5f + 0.25f * column, 0.1f + 0.1f * layer, -0.3f + 0.6f * row);
  };
  for (int n = 1; n <= 10; ++n) {
    const int k = n - 1;
    EXPECT_NEAR(glm::distance(items[k]->localPosition(), cell(k % 5, k / 5, 0)), 0, 1e-5) << "item " << n;
  }
  EXPECT_NEAR(glm::distance(items[10]->localPosition(), cell(0, 0, 1)), 0, 1e-5) << "item 11 starts layer 1";
  EXPECT_FALSE(pile().warning->activeSelf());
}

// With no logs in stock nothing is produced, so a changed count could come only from the restoring
// itself.
TEST_F(ProductionTest, RestoredProductsAreNeitherMadeNorCountedAgain) {
  Begin(1, 0, 7);
  EXPECT_EQ(pile().currentAmount, 7);
  EXPECT_EQ(OnPile(pile()), 7);
  EXPECT_EQ(SavedProducts("Mill"), 7);
  // The pile already holds its seven here; an Init that added the saved products to them would
  // give 14.
  mill().Init();  // as when its slot is shown again
  runner().Frame();
  EXPECT_EQ(pile().currentAmount, 7) << "rebuilt, not added to";
  EXPECT_EQ(OnPile(pile()), 7);
  EXPECT_EQ(SavedProducts("Mill"), 7);
}

// Level 0 has no entry in the pile's list, so the capacity is taken as 0 and the pile counts as
// full even though it holds two restored products.
TEST_F(ProductionTest, AnUnbuiltPileHoldsNothingAndIsNotReadBeforeItsFirstLevel) {
  Begin(0, 0, 2);
  EXPECT_FALSE(pile().gameObject().activeSelf());
  EXPECT_FALSE(works().enabled());
  EXPECT_EQ(pile().Capacity(), 0);
  EXPECT_TRUE(pile().IsFull());
  EXPECT_EQ(pile().currentAmount, 2) << "restored all the same";
}

// Units start at about 0, 2 and 4 s, so after 4.1 s two products are done and three of six logs
// are gone. The restart takes one more from the saved 3, and another 4.1 s makes two more
// products.
TEST_F(ProductionTest, ProducesAtTheLevelsRateAcrossARestart) {
  Begin(2, 6);
  runner().Advance(4.1);
  EXPECT_EQ(SavedProducts("Mill"), 2) << "2 s a unit at level 2";
  EXPECT_EQ(stock().currentAmount, 3);
  Restart();
  EXPECT_EQ(OnPile(pile()), 2) << "the waiting products are there again";
  EXPECT_EQ(stock().currentAmount, 2) << "the saved stock, less the unit taken at once";
  runner().Advance(4.1);
  EXPECT_EQ(SavedProducts("Mill"), 4);
  EXPECT_EQ(OnPile(pile()), 4);
}

// Two planks in the balance and five on the pile make 7, and the save holds that sum before the
// first plank lands.
TEST_F(ProductionTest, WalkingInSendsThePileToThePlayerNewestFirst) {
  Begin(1, 0, 5, {}, 2);
  // A copy, not a reference: the wrapper's own list empties while the products leave, and the test
  // still needs the first and last.
  const std::vector<Transform*> items = pile().resourcesWrapper->transform().children();
  ASSERT_EQ(items.size(), 5u);
  StandInPile(mill());
  // Stops at the step in which the player is noticed, when the newest product has left and the
  // oldest has not.
  ASSERT_TRUE(runner().RunUntil([&] { return pile().isPlayerInside; }, 0.2));
  EXPECT_TRUE(items[4]->gameObject().GetComponent<ResultResource>()->sent()) << "the newest leaves first";
  EXPECT_FALSE(items[0]->gameObject().GetComponent<ResultResource>()->sent());
  EXPECT_EQ(SavedProducts("Mill"), 0) << "the pile's count is dropped at once";
  EXPECT_EQ(SavedBalance(ResourceType::PLANK), 7) << "saved with the planks on their way";
  runner().Advance(0.5);
  EXPECT_EQ(Balance(ResourceType::PLANK), 7);
  EXPECT_EQ(pile().currentAmount, 0);
  EXPECT_TRUE(pile().resourcesWrapper->transform().children().empty());
  EXPECT_FALSE(pile().particles->activeSelf());
  runner().Advance(1.5);
  EXPECT_EQ(SavedBalance(ResourceType::PLANK), 7) << "the quiet-time save writes the same";
}

// The player enters at about 3.9 s, just before the unit in work is done, so the fourth product
// arrives while the first three are flying off. It must be neither collected with them nor wiped
// from the saved count.
TEST_F(ProductionTest, AProductMadeDuringACollectionStaysOnThePileAndInTheSave) {
  Begin(1, 2, 3);
  runner().Advance(3.9);  // the unit in work is done at about 4.02 s
  ASSERT_EQ(pile().currentAmount, 3);
  StandInPile(mill());
  ASSERT_TRUE(runner().RunUntil([&] { return pile().isPlayerInside; }, 0.2));
  runner().Advance(0.6);
  ASSERT_EQ(SavedProducts("Mill"), 1) << "the new product was made while the collection ran";
  EXPECT_EQ(Balance(ResourceType::PLANK), 3) << "the collection took the three lying there";
  EXPECT_EQ(OnPile(pile()), 1) << "the new one waits for the next collection";
  EXPECT_EQ(pile().currentAmount, 1);
  Restart();
  EXPECT_EQ(OnPile(pile()), 1);
  EXPECT_EQ(Balance(ResourceType::PLANK), 3);
}

// The parameter is the time in seconds between the player entering the pile and the restart.
class RestartDuringCollection : public ProductionTest, public ::testing::WithParamInterface<double> {};

// Balance 7 and pile count 0 are saved on entry, so a restart at any later moment must load 2 + 5
// = 7 planks and an empty pile. The last 2 s would reveal a plank or a save that comes late.
TEST_P(RestartDuringCollection, NeitherLosesNorDoublesTheProducts) {
  Begin(1, 0, 5, {}, 2);
  StandInPile(mill());
  ASSERT_TRUE(runner().RunUntil([&] { return pile().isPlayerInside; }, 0.2));
  runner().Advance(GetParam());
  Restart();
  EXPECT_EQ(Balance(ResourceType::PLANK), 7);
  EXPECT_EQ(OnPile(pile()), 0);
  runner().Advance(2.0);
  EXPECT_EQ(Balance(ResourceType::PLANK), 7);
  EXPECT_EQ(SavedBalance(ResourceType::PLANK), 7);
}

// From the moment of entry, through products still leaving or flying, to 0.5 s when all have
// landed and 2.0 s when the quiet-time save has been written.
INSTANTIATE_TEST_SUITE_P(Moments, RestartDuringCollection, ::testing::Values(0.0, 0.03, 0.09, 0.15, 0.5, 2.0));

}  // namespace
}  // namespace eh::game

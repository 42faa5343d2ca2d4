// Level 1's sawmill as shipped: the player carries logs into its storage, planks pile up beside
// it, and the stock and the waiting planks are there again after a restart; walking into the
// pile brings the planks to the player.
#include "economy_fixture.h"
#include "engine/input/input.h"
#include "game/economy/factory.h"
#include "game/economy/result_products.h"
#include "game/economy/storage.h"

namespace eh::game {
namespace {

struct LevelOneProduction : test::EconomyFixture {
  Building& Sawmill() { return *scene().Find("Base/Slots/Sawmill/Sawmill")->GetComponent<Building>(); }
  void StandAt(vec3 at) {
    input().joystick().SetGamepad(vec2(0));
    player().transform().SetPosition(at);
  }
};

TEST_F(LevelOneProduction, LogsCarriedInBecomePlanksThatWaitAcrossARestart) {
  store().Save("buildingLevels", save::IntMap{{"Campfire", 1}, {"Firework", 0}, {"Sawmill", 1}, {"Furnace", 0}});
  store().Save("resourcesBalance", save::IntList{0, 14, 0, 0, 0, 0});
  StartShipped();
  Building& mill = Sawmill();
  Storage& stock = *mill.storage;
  ResultProducts& pile = *mill.factory->resultStorage;
  ASSERT_TRUE(stock.gameObject().activeInHierarchy());
  ASSERT_TRUE(pile.gameObject().activeInHierarchy());
  const int32_t capacity = stock.GetStorageCapacity();
  ASSERT_GT(capacity, 0);

  StandAt(stock.transform().position());
  ASSERT_TRUE(runner().RunUntil([&] { return stock.currentAmount == capacity; }, 5.0))
      << "the logs fly in until the stock is full";
  // One more tops it up: the sawmill took its first log as the stock came in.
  EXPECT_EQ(Balance(ResourceType::WOOD), 14 - capacity - 1);
  EXPECT_EQ(store().Load<save::IntMap>("buildingStorageLoad")->at("Sawmill"), capacity);
  StandAt({-10, 0, -7});
  const float perPlank = mill.factory->BurnSpeed();
  runner().Advance(perPlank * 3 + 0.5);
  const int32_t waiting = pile.currentAmount;
  EXPECT_GE(waiting, 3) << "planks pile up beside the sawmill";
  const int32_t inStock = stock.currentAmount;
  EXPECT_LT(inStock, capacity);

  Restart();
  Building& again = Sawmill();
  ResultProducts& pileAgain = *again.factory->resultStorage;
  EXPECT_EQ(pileAgain.currentAmount, waiting) << "the waiting planks are there again";
  EXPECT_EQ(again.storage->currentAmount, inStock - 1) << "the saved stock, less the unit taken at start";

  StandAt(pileAgain.transform().position());
  runner().Advance(1.0);
  EXPECT_EQ(Balance(ResourceType::PLANK), waiting) << "walking into the pile brings them to the player";
  EXPECT_EQ(pileAgain.currentAmount, 0);
}

TEST_F(LevelOneProduction, TheFurnaceIsPaidInPlanks) {
  StartShipped();
  const Building& furnace = *scene().Find("Base/Slots/Furnace/Furnace")->GetComponent<Building>();
  EXPECT_NE(std::find(furnace.resourceTypes.begin(), furnace.resourceTypes.end(), ResourceType::PLANK),
            furnace.resourceTypes.end());
}

}  // namespace
}  // namespace eh::game

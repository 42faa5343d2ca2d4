// The delivery of a building zone: what leaves the balance when, what is saved, what the labels
// show, and when the zone completes.
#include "economy_fixture.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"

namespace eh::game {
namespace {

using test::BuildingJson;
using test::SlotJson;
using test::Tag;

constexpr vec3 kInZone{0, 0, 0.3f};

// A campfire slot at the origin whose build price is `row` over `resources`.
std::string Campfire(const std::string& resources, const std::string& row) {
  // Each row is the price at one level, with one number per resource: `row` needs two here and one
  // in CampfireWood. The later rows only give the building levels beyond the first.
  return SlotJson("Campfire", 0, BuildingJson("Campfire", "CAMPFIRE", resources, {row, "[9, 9]", "[0, 0]"}));
}
std::string CampfireWood(const std::string& row) {
  return SlotJson("Campfire", 0, BuildingJson("Campfire", "CAMPFIRE", R"(["WOOD"])", {row, "[9]", "[0]"}));
}

// Both helpers search again at every call, so they stay right after a Restart, when references
// taken earlier no longer serve.
struct BuildingAreaTest : test::EconomyFixture {
  Building& fire() { return building("Campfire", "Campfire"); }
  BuildingArea& zone() { return buildZone(fire()); }
};

TEST_F(BuildingAreaTest, CompletesOnFirstLandingAfterLastLaunch) {
  store().Save("resourcesBalance", save::IntList{0, 5, 0, 0, 0, 0});
  StartLevel(CampfireWood("[3]"));
  ASSERT_EQ(Labels(zone()), std::vector<std::string>{Tag(ResourceType::WOOD, 3)});

  PlacePlayer(kInZone);
  std::vector<double> launches;
  double completedAt = -1;
  std::vector<std::string> labelsAtCompletion;
  int inFlightAtCompletion = -1;
  // At 0.02 s a frame, 50 frames give the delivery one second; the loop ends early on completion,
  // so the values below are those of that very frame.
  for (int frame = 0; frame < 50 && completedAt < 0; ++frame) {
    runner().Frame();
    const int32_t wood = Balance(ResourceType::WOOD);
    // A launch shows as the balance dropping below what the launches seen so far explain. With
    // none seen the mark is 5, so a balance of 4 records the first; the mark then falls to 4.
    if (wood < 5 - static_cast<int32_t>(launches.size())) {
      launches.push_back(runner().time().time);
      EXPECT_EQ(wood, 5 - static_cast<int32_t>(launches.size())) << "one unit per item, at once";
      // Completion empties the paid list, so it can be compared with the launches only while the
      // building is still at level 0.
      if (fire().buildingLevel == 0) {
        EXPECT_EQ(Paid("Campfire"), save::IntList{static_cast<int32_t>(launches.size())}) << "recorded at launch";
        EXPECT_EQ(store().Load<save::IntListMap>("buildingResourcesLoaded")->at("Campfire"), Paid("Campfire"));
      }
    }
    // Labels and flying items are noted at once, because the third item is still on its way and
    // would be gone some frames later. Two of the three have landed, so the label reads 1.
    if (fire().buildingLevel == 1) {
      completedAt = runner().time().time;
      labelsAtCompletion = Labels(zone());
      inFlightAtCompletion = Flying();
    }
  }
  ASSERT_EQ(launches.size(), 3u);
  EXPECT_NEAR(launches[1] - launches[0], 0.1, 1e-4);
  EXPECT_NEAR(launches[2] - launches[0], 0.2, 1e-4);
  // Price is counted at launch but completion is checked at a landing. Items launched at 0, 0.1
  // and 0.2 s are all paid for by 0.2 s, and the next one to land, not the last, finishes the
  // zone.
  ASSERT_GT(completedAt, launches[2]) << "no landing completes it before the last launch";
  EXPECT_LT(completedAt - launches[2], 0.1) << "the next landing does";
  EXPECT_EQ(labelsAtCompletion, std::vector<std::string>{Tag(ResourceType::WOOD, 1)})
      << "the third item, still in the air, is not on the label";
  EXPECT_EQ(inFlightAtCompletion, 1);
  EXPECT_EQ(Balance(ResourceType::WOOD), 2);
  EXPECT_EQ(store().Load<save::IntMap>("buildingLevels")->at("Campfire"), 1);
  EXPECT_TRUE(Paid("Campfire").empty()) << "the new level starts with nothing paid";
  EXPECT_FALSE(zone().gameObject().activeInHierarchy()) << "gone with the level-0 model";
  runner().Advance(0.5);
  EXPECT_EQ(fire().buildingLevel, 1) << "the last item lands nowhere";
}

TEST_F(BuildingAreaTest, AShortBalanceIsTakenAndTheRestWaitsForTheNextVisit) {
  store().Save("resourcesBalance", save::IntList{0, 2, 0, 0, 0, 0});
  StartLevel(CampfireWood("[3]"));
  PlacePlayer(kInZone);
  // Two of the three units are taken and both have time to land, so the balance, the paid list and
  // the label agree: 0 left, 2 paid, 1 still owed.
  runner().Advance(1.0);
  EXPECT_EQ(Balance(ResourceType::WOOD), 0);
  EXPECT_EQ(Paid("Campfire"), save::IntList{2});
  EXPECT_EQ(Labels(zone()), std::vector<std::string>{Tag(ResourceType::WOOD, 1)});
  EXPECT_EQ(fire().buildingLevel, 0);

  data().BalanceChanged(ResourceType::WOOD, 1);  // collected while still standing there
  runner().Advance(0.5);
  EXPECT_EQ(Balance(ResourceType::WOOD), 1) << "the delivery ended; only a new entry starts one";

  LeaveZones();
  // The exit has to be noticed in frames of its own before the player returns; otherwise the zone
  // would see one unbroken visit and start no new delivery.
  runner().Advance(0.2);
  PlacePlayer(kInZone);
  runner().Advance(0.5);
  EXPECT_EQ(Balance(ResourceType::WOOD), 0);
  EXPECT_EQ(fire().buildingLevel, 1);
}

struct OrderCase {
  const char* name;
  save::IntList balance;
  std::vector<ResourceType> launches;  // in order
  std::vector<std::string> labels;     // after everything landed
};

class DeliveryOrder : public BuildingAreaTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(DeliveryOrder, FollowsThePriceListAndSkipsWhatThePlayerLacks) {
  const OrderCase& c = GetParam();
  store().Save("resourcesBalance", c.balance);
  // The price is two wood and one stone. With one wood in the balance, the wood goes first, the
  // missing second unit is skipped and the stone still leaves, so the label keeps one wood owed
  // and the stone's is hidden.
  StartLevel(Campfire(R"(["WOOD", "STONE"])", "[2, 1]"));
  PlacePlayer(kInZone);
  std::vector<ResourceType> launched;
  save::IntList last = data().resourcesBalance;
  int firstLaunchFrame = -1;
  for (int frame = 0; frame < 40; ++frame) {
    runner().Frame();
    for (int r = 0; r < kResourceTypeCount; ++r) {
      // One entry per unit lost: a fall from 5 to 4 adds one launch, a fall by two would add two,
      // and a rise adds none.
      for (int32_t n = last[static_cast<size_t>(r)]; n > data().resourcesBalance[static_cast<size_t>(r)]; --n) {
        launched.push_back(ResourceAt(r));
        if (firstLaunchFrame < 0) firstLaunchFrame = frame;
      }
    }
    last = data().resourcesBalance;
  }
  EXPECT_EQ(launched, c.launches);
  EXPECT_EQ(firstLaunchFrame, 0) << "the first item leaves on the step the player is found";
  // When everything is paid the zone is gone with its model, which is why the case "Both" lists no
  // labels.
  if (fire().buildingLevel == 0) {
    EXPECT_EQ(Labels(zone()), c.labels);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeliveryOrder,
    ::testing::Values(
        OrderCase{"Both", {0, 5, 5, 0, 0, 0}, {ResourceType::WOOD, ResourceType::WOOD, ResourceType::STONE}, {}},
        OrderCase{"NoWood", {0, 0, 5, 0, 0, 0}, {ResourceType::STONE}, {Tag(ResourceType::WOOD, 2), "-"}},
        OrderCase{"OneWood",
                  {0, 1, 5, 0, 0, 0},
                  {ResourceType::WOOD, ResourceType::STONE},
                  {Tag(ResourceType::WOOD, 1), "-"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BuildingAreaTest, WalkingAcrossTakesNothing) {
  store().Save("resourcesBalance", save::IntList{0, 5, 0, 0, 0, 0});
  StartLevel(CampfireWood("[3]"));
  anim::Animator& idle = *zone().animator;
  // The player crosses in steps of 0.1 with the moving flag set. The idle animation is checked
  // only within 1 of the centre, leaving the moment of crossing the edge open.
  for (float x = -1.5f; x <= 1.5f; x += 0.1f) {
    PlacePlayer({x, 0, 0.3f}, true);
    runner().Frame();
    if (std::abs(x) < 1) {
      EXPECT_FALSE(idle.enabled()) << "the idle animation stops while the player is inside";
    }
  }
  LeaveZones();
  runner().Frames(2);
  EXPECT_EQ(Balance(ResourceType::WOOD), 5);
  EXPECT_EQ(Flying(), 0);
  EXPECT_TRUE(Paid("Campfire").empty());
  EXPECT_FALSE(idle.enabled());
  // Together with the two frames above this makes about 0.2 s since the player left, past the 0.15
  // s delay; just before it the animation was still off.
  runner().Advance(0.16);
  EXPECT_TRUE(idle.enabled()) << "back 0.15 s after the exit";
  EXPECT_EQ(zone().model->transform().localScale(), vec3(1));
}

TEST_F(BuildingAreaTest, StoppingInsideAfterWalkingInStartsTheDelivery) {
  store().Save("resourcesBalance", save::IntList{0, 5, 0, 0, 0, 0});
  StartLevel(CampfireWood("[3]"));
  PlacePlayer(kInZone, true);
  runner().Advance(0.5);
  EXPECT_EQ(Balance(ResourceType::WOOD), 5) << "nothing while walking";
  EXPECT_NEAR(zone().model->transform().localScale().x, 1.2f, 1e-4) << "the occupied zone is enlarged";
  // Only the flag changes and the player stays in place, so no new entry occurs: the zone must
  // keep watching a player who is already inside.
  controller().isMoving = false;
  runner().Advance(0.5);
  EXPECT_EQ(fire().buildingLevel, 1) << "the same visit goes on once the player stops";
}

TEST_F(BuildingAreaTest, AnItemOfAnotherResourceIsDroppedWithoutCountingOrCompleting) {
  // Two of three wood are already paid, so a single landing wrongly counted would complete the
  // building and be noticed.
  store().Save("buildingResourcesLoaded", save::IntListMap{{"Campfire", {2}}});
  StartLevel(CampfireWood("[3]"));
  ASSERT_EQ(Labels(zone()), std::vector<std::string>{Tag(ResourceType::WOOD, 1)});
  const PrefabRef ore = gameData().resourcesSmallItemPrefabs[Index(ResourceType::ORE)];
  const Ref<GameObject> item(scene().Instantiate(*ore, vec3(0, 0.3f, 0), quat(1, 0, 0, 0)));
  runner().Frames(2);
  EXPECT_FALSE(item) << "landed and destroyed at once, long before its flight would end";
  EXPECT_EQ(fire().buildingLevel, 0);
  EXPECT_EQ(Labels(zone()), std::vector<std::string>{Tag(ResourceType::WOOD, 1)});
}

TEST_F(BuildingAreaTest, ARestartRebuildsTheLabelsFromWhatWasPaid) {
  store().Save("resourcesBalance", save::IntList{0, 2, 0, 0, 0, 0});
  StartLevel(Campfire(R"(["WOOD", "STONE"])", "[3, 4]"));
  PlacePlayer(kInZone);
  runner().Advance(1.0);
  // Wood ran out after two units and no stone was there to give, so the list holds a zero for
  // stone. After the restart the remainders are 3 - 2 = 1 and 4 - 0 = 4.
  ASSERT_EQ(Paid("Campfire"), (save::IntList{2, 0}));

  Restart();
  EXPECT_EQ(zone().resourceLeft, (std::vector<int32_t>{1, 4}));
  EXPECT_EQ(Labels(zone()), (std::vector<std::string>{Tag(ResourceType::WOOD, 1), Tag(ResourceType::STONE, 4)}));

  // Written straight to the store, so the next start must read it from there. A remainder of zero
  // hides its label, shown here as "-".
  store().Save("buildingResourcesLoaded", save::IntListMap{{"Campfire", {3, 0}}});
  Restart();
  EXPECT_EQ(Labels(zone()), (std::vector<std::string>{"-", Tag(ResourceType::STONE, 4)})) << "wood is paid up";
  data().BalanceChanged(ResourceType::STONE, 4);
  data().BalanceChanged(ResourceType::WOOD, 5);
  // Read after the deposit, so the final check shows that none of the five new wood was taken,
  // although the player had plenty.
  const int32_t wood = Balance(ResourceType::WOOD);
  PlacePlayer(kInZone);
  runner().Advance(1.0);
  EXPECT_EQ(fire().buildingLevel, 1);
  EXPECT_EQ(Balance(ResourceType::STONE), 0);
  EXPECT_EQ(Balance(ResourceType::WOOD), wood) << "no more wood was asked";
}

TEST_F(BuildingAreaTest, APaidListSavedBeforeThePriceGrewKeepsWhatWasPaid) {
  // Saved when the campfire asked for wood alone; now it asks for stone too.
  store().Save("buildingResourcesLoaded", save::IntListMap{{"Campfire", {2}}});
  store().Save("resourcesBalance", save::IntList{0, 0, 3, 0, 0, 0});
  StartLevel(Campfire(R"(["WOOD", "STONE"])", "[3, 2]"));
  // The saved list has one entry for two resources; the absent one counts as nothing paid, giving
  // 3 - 2 = 1 wood and 2 - 0 = 2 stone.
  EXPECT_EQ(zone().resourceLeft, (std::vector<int32_t>{1, 2}));
  PlacePlayer(kInZone);
  runner().Advance(0.5);
  // No wood is at hand, so only the stone moves: the list grows to two entries, the old 2 stays
  // first, and 3 - 2 = 1 stone remains in the balance.
  EXPECT_EQ(Paid("Campfire"), (save::IntList{2, 2}));
  EXPECT_EQ(Balance(ResourceType::STONE), 1);
}

}  // namespace
}  // namespace eh::game

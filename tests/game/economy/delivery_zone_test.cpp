// What the two zone kinds share and where they differ: the wait between items, the landing, and
// the delivery sound when the player leaves.
#include "economy_fixture.h"
#include "engine/audio/audio_source.h"
#include "game/economy/locked_area.h"
#include "game/economy/purchase_area_zone.h"

namespace eh::game {
namespace {

using test::BuildingJson;
using test::SlotJson;
using test::Tag;
using test::ZoneJson;

// A locked area at x = 20 whose purchase zone asks 3 wood.
const char* kYard = R"({"name": "Yard", "position": [20, 0, 0], "components": [
    {"type": "LockedArea", "areaID": "Yard", "purchaseAreaZone": "./Zone", "resourceTypes": ["WOOD"],
     "resourcePrices": [3]}], "children": [)";

struct ZoneKind {
  const char* name;
  bool purchase;
  double stepWait;        // [s]
  bool soundStopsAtExit;  // else it runs out 0.15 s after the last launch
};

class ZoneKinds : public test::EconomyFixture, public ::testing::WithParamInterface<ZoneKind> {
 protected:
  void SetUp() override {
    store().Save("resourcesBalance", save::IntList{0, 5, 0, 0, 0, 0});
    const std::string campfire =
        SlotJson("Campfire", 0, BuildingJson("Campfire", "CAMPFIRE", R"(["WOOD"])", {"[3]", "[9]", "[0]"}));
    const std::string yard = std::string(kYard) + ZoneJson("Zone", "PurchaseAreaZone", R"("lockedArea": "..")") + "]}";
    WriteEconomyLevel(campfire, yard, R"("lockedAreas": ["Yard"])");
    // Frames of 0.01 s, so waits of 0.05 s end on a frame.
    Start(1, RunnerOptions{.frameTime = 0.01f, .seed = 1, .fixedDeltaTime = 0.01f});
    ASSERT_TRUE(levelErrors().empty()) << levelErrors().front();
  }
  DeliveryZone& zone() {
    if (GetParam().purchase) return *scene().Find("Yard/Zone")->GetComponent<PurchaseAreaZone>();
    return *building("Campfire", "Campfire").buildingArea;
  }
  vec3 inZone() { return zone().transform().position() + vec3(0, 0, 0.3f); }
  save::IntList paid() {
    if (!GetParam().purchase) return Paid("Campfire");
    auto it = data().lockedAreaResourcesLoaded.find("Yard");
    return it == data().lockedAreaResourcesLoaded.end() ? save::IntList{} : it->second;
  }
  // Runs frames until the balance drops; the time it dropped.
  double NextLaunch() {
    const int32_t before = Balance(ResourceType::WOOD);
    for (int i = 0; i < 50 && Balance(ResourceType::WOOD) == before; ++i) runner().Frame();
    EXPECT_LT(Balance(ResourceType::WOOD), before);
    return runner().time().time;
  }
};

TEST_P(ZoneKinds, LaunchesOneItemPerStep) {
  ASSERT_EQ(Labels(zone()), std::vector<std::string>{Tag(ResourceType::WOOD, 3)}) << "built at level start";
  PlacePlayer(inZone());
  const double first = NextLaunch();
  EXPECT_NEAR(NextLaunch() - first, GetParam().stepWait, 1e-4);
  EXPECT_NEAR(NextLaunch() - first, 2 * GetParam().stepWait, 1e-4);
  EXPECT_EQ(paid(), save::IntList{3});
}

TEST_P(ZoneKinds, AnItemInFlightStillCountsAfterThePlayerLeaves) {
  audio::AudioSource& sound = *zone().audioSource;
  PlacePlayer(inZone());
  const double launch = NextLaunch();
  ASSERT_EQ(Flying(), 1);
  EXPECT_TRUE(sound.isPlaying());
  LeaveZones();
  runner().Frame();
  EXPECT_FALSE(zone().isPlayerInside);
  EXPECT_EQ(sound.isPlaying(), !GetParam().soundStopsAtExit);

  runner().RunUntil([&] { return runner().time().time >= launch + 0.12; }, 1.0);
  EXPECT_FALSE(sound.isPlaying() && GetParam().soundStopsAtExit);
  if (!GetParam().soundStopsAtExit) {
    EXPECT_TRUE(sound.isPlaying()) << "runs on for 0.15 s after the last launch";
  }
  runner().RunUntil([&] { return runner().time().time >= launch + 0.2; }, 1.0);
  EXPECT_FALSE(sound.isPlaying());
  EXPECT_EQ(Labels(zone()), std::vector<std::string>{Tag(ResourceType::WOOD, 2)}) << "the item landed and counted";
  EXPECT_EQ(Balance(ResourceType::WOOD), 4) << "nothing more left after the exit";
  EXPECT_EQ(paid(), save::IntList{1});
  EXPECT_EQ(zone().model->transform().localScale(), vec3(1)) << "a landing after the exit leaves no enlarged zone";
}

TEST_P(ZoneKinds, ALandingPunchesTheModelAroundItsSize) {
  data().BalanceChanged(ResourceType::WOOD, -4);  // one item only
  Transform& model = zone().model->transform();
  PlacePlayer(inZone());
  NextLaunch();
  ASSERT_TRUE(runner().RunUntil([&] { return Labels(zone()).front() == Tag(ResourceType::WOOD, 2); }, 0.3));
  runner().Frame();
  EXPECT_GT(std::abs(model.localScale().x - (GetParam().purchase ? 1.2f : 1.0f)), 1e-3f) << "mid-punch";
  runner().Advance(0.06);
  // A building zone drops back to its own size at a landing; a purchase zone stays enlarged.
  EXPECT_NEAR(model.localScale().x, GetParam().purchase ? 1.2f : 1.0f, 1e-5);
  LeaveZones();
  runner().Advance(0.2);
  EXPECT_EQ(model.localScale(), vec3(1));
}

TEST_P(ZoneKinds, EachPaymentIsSavedWithTheBalanceItLeft) {
  PlacePlayer(inZone());
  NextLaunch();
  NextLaunch();
  // A restart now, well inside the balance's quiet time: nothing may be both paid and carried.
  Restart();
  EXPECT_EQ(Balance(ResourceType::WOOD), 3);
  EXPECT_EQ(paid(), save::IntList{2});
}

TEST_P(ZoneKinds, AZoneFoundPaidAtStartCompletes) {
  // The last item was in flight when the game ended: the paid list covers the price.
  if (GetParam().purchase) {
    store().Save("lockedAreaResourcesLoaded", save::IntListMap{{"Yard", {3}}});
  } else {
    store().Save("buildingResourcesLoaded", save::IntListMap{{"Campfire", {3}}});
  }
  Restart();
  runner().Frame();
  if (GetParam().purchase) {
    EXPECT_EQ(data().unlockAreas, save::StringList{"Yard"});
  } else {
    EXPECT_EQ(building("Campfire", "Campfire").buildingLevel, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ZoneKinds,
                         ::testing::Values(ZoneKind{"BuildingArea", false, 0.1, true},
                                           ZoneKind{"PurchaseAreaZone", true, 0.05, false}),
                         [](const auto& info) { return std::string(info.param.name); });

using PurchaseAreaZoneTest = test::EconomyFixture;

TEST_F(PurchaseAreaZoneTest, AnUnlockedAreasZoneIsNotBuiltAtStart) {
  store().Save("unlockAreas", save::StringList{"Yard"});
  StartLevel("", std::string(kYard) + ZoneJson("Zone", "PurchaseAreaZone", R"("lockedArea": "..")") + "]}",
             R"("lockedAreas": ["Yard"])");
  EXPECT_FALSE(scene().Find("Yard")->activeSelf());
  EXPECT_TRUE(scene().Find("Yard/Zone")->GetComponent<PurchaseAreaZone>()->resourceLeft.empty());
}

}  // namespace
}  // namespace eh::game

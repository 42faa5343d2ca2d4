// Opening a fenced area: paid in full through its purchase zone, saved at once, then its stand
// shrinks, its fence and the area sink, and the area's object is switched off.
#include "economy_fixture.h"
#include "game/economy/locked_area.h"
#include "game/economy/purchase_area_zone.h"

namespace eh::game {
namespace {

using test::ZoneJson;

struct LockedAreaTest : test::EconomyFixture {
  void StartYard() {
    store().Save("resourcesBalance", save::IntList{0, 5, 0, 0, 0, 0});
    StartLevel("", R"({"name": "Yard", "position": [20, 0, 0], "components": [
        {"type": "LockedArea", "areaID": "Yard", "purchaseAreaZone": "./Zone", "resourceTypes": ["WOOD"],
         "resourcePrices": [3], "purchaseStand": "./Stand", "fence": "./Fence"}],
       "children": [)" + ZoneJson("Zone", "PurchaseAreaZone", R"("lockedArea": "..")") +
                          R"(, {"name": "Stand"}, {"name": "Fence"}]})",
               R"("lockedAreas": ["Yard"])");
  }
  GameObject& yard() { return *scene().Find("Yard"); }
};

TEST_F(LockedAreaTest, PayingThePriceSavesTheAreaThenSinksAndHidesIt) {
  StartYard();
  haptics().recorder().Clear();
  PlacePlayer({20, 0, 0});
  runner().Advance(0.2);  // three items at 0.05 s steps, the last landing 0.2 s after its launch
  runner().RunUntil([&] { return !scene().Find("Yard/Zone")->activeSelf(); }, 1.0);
  EXPECT_EQ(data().unlockAreas, (save::StringList{"Yard"}));
  EXPECT_EQ(*store().Load<save::StringList>("unlockAreas"), (save::StringList{"Yard"})) << "saved before the animation";
  EXPECT_EQ(Balance(ResourceType::WOOD), 2);
  const auto pulses = haptics().recorder().presets();
  EXPECT_EQ(std::count(pulses.begin(), pulses.end(), haptics::HapticPreset::Success), 1);

  const double opened = runner().time().time;
  runner().RunUntil([&] { return !yard().activeSelf(); }, 3.0);
  EXPECT_NEAR(runner().time().time - opened, 1.35, 0.03) << "stand 0.35 s, fence 0.5 s, area 0.5 s";
  EXPECT_NEAR(scene().Find("Yard/Fence")->transform().localPosition().y, -5, 1e-4);
  EXPECT_NEAR(yard().transform().localPosition().y, -10, 1e-4);
  EXPECT_EQ(scene().Find("Yard/Stand")->transform().localScale(), vec3(0));

  Restart();
  EXPECT_FALSE(yard().activeSelf()) << "stays open at the next start";
}

TEST_F(LockedAreaTest, VibrationOffGivesNoPulse) {
  store().Save("vibrations", false);
  StartYard();
  haptics().recorder().Clear();
  scene().Find("Yard/Zone")->GetComponent<PurchaseAreaZone>()->UnlockArea();
  runner().Advance(2);
  EXPECT_TRUE(haptics().recorder().presets().empty());
  EXPECT_FALSE(yard().activeSelf());
}

}  // namespace
}  // namespace eh::game

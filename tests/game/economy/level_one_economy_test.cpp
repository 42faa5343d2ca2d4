// The economy of level 1 as shipped: the campfire is built from the wood the player carries,
// the slots waiting for it appear, a gun tower is chosen and built, and all of it is there
// again after a restart.
#include <cstdlib>
#include <filesystem>

#include "economy_fixture.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "game/economy/select_building_area.h"
#include "game/player/player_movement.h"
#include "game/ui/gui_controller.h"
#include "game/ui/turret_card.h"
#include "game/ui/turret_panel.h"

namespace eh::game {
namespace {

using test::Tag;

// Plays the opening of the shipped level through real zones, input and UI, then checks the turret
// cards against the prefabs they place. The first test is one chain: the campfire reveals the
// firework slot, the firework reveals the first turret slot, and the tower is picked from the
// panel there, so a step that fails leaves the later ones without their objects. The restart at
// its end reads back what the steps before it saved.
struct LevelOne : test::EconomyFixture {
  // Takes "slot/building". The shipped slots lie under Base, so the fixture's building(), which
  // searches from Slots, does not fit here.
  Building& At(const std::string& path) { return *scene().Find("Base/Slots/" + path)->GetComponent<Building>(); }
  // Stands the player still at `at` (on the ground).
  void StandAt(vec3 at) {
    // Clears a walk set earlier in the test; otherwise the stick would carry the player off the
    // spot again.
    input().joystick().SetGamepad(vec2(0));
    player().transform().SetPosition(at);
  }
};

TEST_F(LevelOne, TheCampfireIsBuiltFromCarriedWoodAndATurretIsChosenAndBuilt) {
  // Saved before the start so that the level loads with it. The 30 wood must cover the campfire's
  // 5 and then the firework and the tower.
  store().Save("resourcesBalance", save::IntList{0, 30, 0, 0, 0, 0});
  store().Save("currentTutorialStep", 15);  // past the tutorial, which keeps the firework for later
  StartShipped();
  Building& campfire = At("Campfire/Campfire");
  ASSERT_EQ(campfire.buildingLevel, 0);
  EXPECT_EQ(Labels(*campfire.buildingArea), (std::vector<std::string>{Tag(ResourceType::WOOD, 5), "-"}));
  ASSERT_FALSE(scene().Find("Base/Slots/Firework")->activeSelf()) << "waits for the campfire";

  StandAt({0, 0, -0.6f});
  ASSERT_TRUE(runner().RunUntil([&] { return campfire.buildingLevel == 1; }, 3.0)) << "the logs fly in";
  EXPECT_EQ(Balance(ResourceType::WOOD), 25);
  EXPECT_NE(scene().Find("LevelUp"), nullptr) << "with the level-up effect";
  runner().Advance(2.0);
  ASSERT_TRUE(scene().Find("Base/Slots/Firework")->activeSelf()) << "revealed once the campfire stands";
  runner().Advance(1.6);  // the camera's flight to the new slot and back, which holds the player

  // Walking off the new campfire.
  input().joystick().SetGamepad({0, -1});
  // The player was placed at z = -0.6, so passing -1.5 takes more than 0.9 m in this second; a
  // building that held the player in would fail it.
  runner().Advance(1.0);
  EXPECT_LT(player().transform().position().z, -1.5f) << "the player walks out of the built campfire";

  Building& firework = At("Firework/Firework");
  StandAt(scene().Find("Base/Slots/Firework")->transform().position());
  ASSERT_TRUE(runner().RunUntil([&] { return firework.buildingLevel == 1; }, 3.0));
  // The same waits as after the campfire in one go: 2.0 s for the reveal and 1.6 s for the camera.
  runner().Advance(3.6);
  ASSERT_TRUE(scene().Find("Base/Slots/TURRET_Slot_1")->activeSelf()) << "the first turret slot waits for the firework";

  StandAt(scene().Find("Base/Slots/TURRET_Slot_1")->transform().position());
  runner().Frames(3);
  GUIController& gui = *GUIController::guiController;
  ASSERT_TRUE(gui.turretPanel->gameObject().activeSelf());
  ASSERT_TRUE(scene().Find("HUD/TurretPanel/Cards/Gun")->GetComponent<ui::Button>()->Click());
  // No frame runs between the click and these loads, so the choice must already be in the store by
  // the time Click returns.
  EXPECT_EQ(store().Load<save::IntMap>("buildingSlots")->at("TURRET_Slot_1"), 0);
  EXPECT_EQ(store().Load<save::IntMap>("buildingLevels")->at("TURRET_Slot_1_GunTower"), 0);
  Building& tower = At("TURRET_Slot_1/GunTower");
  ASSERT_TRUE(runner().RunUntil([&] { return tower.buildingLevel == 1; }, 3.0)) << "paid by the player standing there";
  runner().Advance(1.5);

  Restart();
  EXPECT_EQ(At("Campfire/Campfire").buildingLevel, 1);
  EXPECT_EQ(At("Firework/Firework").buildingLevel, 1);
  EXPECT_EQ(At("TURRET_Slot_1/GunTower").buildingLevel, 1);
  // The object keeps the name GunTower while its title carries the slot's id; after a restart the
  // prefix must be there exactly once.
  EXPECT_EQ(At("TURRET_Slot_1/GunTower").buildingTitle, "TURRET_Slot_1_GunTower");
  EXPECT_FALSE(scene().Find("Base/Slots/TURRET_Slot_1/Select")->activeSelf());
  EXPECT_TRUE(At("TURRET_Slot_1/GunTower").upgradeArea->gameObject().activeSelf()) << "its upgrade zone is offered";
}

TEST_F(LevelOne, EveryTurretCardPlacesAKindWithThreeLevels) {
  StartShipped();
  const GameData& g = gameData();
  ASSERT_EQ(g.turretsList.size(), static_cast<size_t>(kTurretTypeCount));
  for (size_t i = 0; i < g.turretsList.size(); ++i) {
    const TurretData& card = *g.turretsList[i];
    EXPECT_EQ(static_cast<size_t>(card.turretType), i) << card.title;
    GameObject& copy = scene().Instantiate(*card.prefab);
    const Building& b = *copy.GetComponent<Building>();
    EXPECT_EQ(b.buildingType, BuildingType::TURRET) << card.title;
    // gamedataID is an index into buildingPrefabs and must lead back to the very prefab the card
    // places.
    EXPECT_EQ(g.buildingPrefabs[static_cast<size_t>(b.gamedataID)], card.prefab) << card.title;
    EXPECT_EQ(b.LevelCount(), 3) << card.title;
    EXPECT_EQ(b.resourceTypes, card.resourceTypes) << card.title << ": the card shows the build price";
    // Row 0 is the price of going from level 0 to 1. Card and prefab each hold a copy, so a price
    // change has to be made in both.
    EXPECT_EQ(b.resourcePrices.pricesList[0].levelPrices, card.prices) << card.title;
    scene().Destroy(copy);
  }
  const Building& gun = *scene().Instantiate(*g.turretsList[0]->prefab).GetComponent<Building>();
  // Outside a slot the title has no prefix. Slot id, underscore and title form the buildingLevels
  // key the first test reads.
  EXPECT_EQ("TURRET_Slot_1_" + gun.buildingTitle, "TURRET_Slot_1_GunTower");
}

}  // namespace
}  // namespace eh::game

// The turret choice of an empty slot: the select zone opens the panel, the cards show their
// turret and its lock, and a chosen card places, saves and initialises the turret building.
#include "economy_fixture.h"
#include "engine/anim/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_resources.h"
#include "game/economy/select_building_area.h"
#include "game/player/camera_movement.h"
#include "game/ui/gui_controller.h"
#include "game/ui/turret_card.h"
#include "game/ui/turret_panel.h"

namespace eh::game {
namespace {

using test::BuildingJson;
using test::SlotJson;
using test::Tag;

// Checks how an empty slot gets its turret, from the player stopping there to the saved result.
// Element, Card and kHud build the interface as JSON text, and StartChoice joins it with turret
// data and slots into a level that the economy fixture starts. OpenPanel then opens the panel
// through the select zone, a card or the close button is clicked, and the tests read back the
// scene, the store and the haptics recorder. Saved values a level should begin with must be stored
// before StartChoice.
std::string Element(const std::string& name, const std::string& graphic, const std::string& children = "") {
  return R"({"name": ")" + name + R"(", "components": [{"type": "RectTransform"})" +
         (graphic.empty() ? "" : R"(, {"type": ")" + graphic + R"("})") + "]" +
         (children.empty() ? "" : R"(, "children": [)" + children + "]") + "}";
}

// The child names must match the "./" paths of the TurretCard component, and "." is the card
// object itself, which carries the Image and the Button. Needed sits under Lock, so it goes out of
// view together with the lock screen. Prices gets no graphic because it only holds the price
// entries.
std::string Card(const std::string& name) {
  return R"({"name": ")" + name + R"(", "components": [
      {"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"},
      {"type": "TurretCard", "title": "./Title", "image": "./Picture", "typeIcon": "./Type", "background": ".",
       "light": "./Light", "priceWrapper": "./Prices", "priceBlockPrefab": "test/label", "lockScreen": "./Lock",
       "lockIcon": "./LockIcon", "neededText": "./Lock/Needed", "button": "."}],
    "children": [)" +
         Element("Title", "Text") + "," + Element("Picture", "Image") + "," + Element("Type", "Image") + "," +
         Element("Light", "Image") + "," + Element("Prices", "") + "," +
         Element("Lock", "Image", Element("Needed", "Text")) + "," + Element("LockIcon", "Image") + "]}";
}

// %CARDS% is filled in by StartChoice. Nothing here marks Panel as inactive, so its being shut at
// level start is the game's doing and worth testing.
const char* kHud =
    R"({"name": "HUD", "components": [{"type": "Canvas"}, {"type": "GUIController", "turretPanel": "./Panel"}],
  "children": [{"name": "Panel", "components": [{"type": "RectTransform"},
      {"type": "TurretPanel", "turretCards": ["./Gun", "./Rocket"], "animator": "."}, {"type": "Animator"}],
    "children": [%CARDS%, {"name": "Close", "components": [{"type": "RectTransform"}, {"type": "Image"},
      {"type": "Button", "onClick": {"target": "/HUD", "call": "GUIController.CloseTurretPanel"}}]}]}]})";

// The accessors look their object up by path at every call, so they also find the new objects
// after a restart. They dereference the result at once and therefore need a started level.
struct TurretChoiceTest : test::EconomyFixture {
  // A level with an empty turret slot at the origin and, with `sawmill`, a sawmill at x = 10.
  void StartChoice(bool sawmill = true) {
    // The final 0 here and 1 for the rocket follow the order of buildingPrefabs below. The choice
    // test expects the same numbers as gamedataID and as the saved slot value.
    WriteTemplate("test/gun", BuildingJson("GunTower", "TURRET", R"(["WOOD"])", {"[3]", "[4]", "[0]"}, 0));
    WriteTemplate("test/rocket", BuildingJson("RocketTower", "TURRET", R"(["WOOD", "GOLD"])", {"[5, 2]", "[0, 0]"}, 1));
    // Prices pair up with resourceTypes by position: 3 WOOD and 0 GOLD, the zero being there to
    // test a hidden entry. An empty buildingNeeded leaves the card without a lock.
    dir().Write("data/turrets/gun.json", R"({"title": "Gun Tower", "prefab": "test/gun", "turretType": "GUN",
        "image": "Wood", "backgroundColor": "#334455", "lightColor": "#ffee0080", "resourceTypes": ["WOOD", "GOLD"],
        "prices": [3, 0], "buildingNeeded": ""})");
    dir().Write("data/turrets/rocket.json",
                R"({"title": "Rocket Tower", "prefab": "test/rocket", "turretType": "ROCKET",
        "image": "Stone", "backgroundColor": "#553322", "lightColor": "#ff8800", "resourceTypes": ["WOOD", "GOLD"],
        "prices": [5, 2], "buildingNeeded": "Sawmill"})");
    std::string hud = kHud;
    // 7 is the length of "%CARDS%". The names Gun and Rocket must stay those listed in turretCards
    // of kHud.
    hud.replace(hud.find("%CARDS%"), 7, Card("Gun") + "," + Card("Rocket"));
    std::string slots = SlotJson("TURRET_Slot_1", 0);
    // Leaving the sawmill out gives the case where the building the rocket needs does not exist in
    // the level at all.
    if (sawmill)
      slots += "," + SlotJson("Sawmill", 10, BuildingJson("Sawmill", "SAWMILL", R"(["WOOD"])", {"[1]", "[0]"}));
    // turretTypeIcons is read by turret type: the card test expects GUN to show the first entry,
    // Gold, and ROCKET the sixth, Ingot.
    StartLevel(slots, hud + R"(, {"name": "OnTop"}, {"name": "Rig", "position": [0, 15, -32], "components": [
                   {"type": "CameraMovement", "player": "Player", "playerContrtoller": "Player"}]})",
               R"("turretsList": ["turrets/gun", "turrets/rocket"], "buildingPrefabs": ["test/gun", "test/rocket"],
                  "turretTypeIcons": ["Gold", "Wood", "Stone", "Ore", "Plank", "Ingot"],
                  "onTopCamera": "OnTop", "cameraMovement": "Rig")");
  }

  GUIController& gui() { return *GUIController::guiController; }
  GameObject& panel() { return *scene().Find("HUD/Panel"); }
  TurretCard& card(const char* name) {
    return *scene().Find(std::string("HUD/Panel/") + name)->GetComponent<TurretCard>();
  }
  SelectBuildingArea& select() {
    return *scene().Find("Slots/TURRET_Slot_1/Select")->GetComponent<SelectBuildingArea>();
  }
  CameraMovement& camera() { return *scene().Find("Rig")->GetComponent<CameraMovement>(); }
  GameObject& part(TurretCard& c, const char* name) { return c.transform().Find(name)->gameObject(); }
  // Lists the entries in child order and writes a hidden one as "-", so a test sees both how many
  // entries exist and which are shown.
  std::vector<std::string> Prices(TurretCard& c) {
    std::vector<std::string> out;
    for (Transform* t : c.priceWrapper->transform().children()) {
      out.push_back(
          t->gameObject().activeSelf() ? t->gameObject().GetComponent<BuildingAreaResourceItem>()->text->text() : "-");
    }
    return out;
  }
  // The player stops in the slot's select zone and the panel opens.
  void OpenPanel() {
    // The slot is at the origin, so 0.3 in z is inside its select zone.
    PlacePlayer({0, 0, 0.3f});
    runner().Frames(2);
    ASSERT_TRUE(panel().activeSelf());
  }
};

// Follows one visit through walking in, stopping, closing, standing on, leaving and coming back.
TEST_F(TurretChoiceTest, StoppingInTheSelectZoneOpensThePanelOncePerVisit) {
  StartChoice();
  EXPECT_FALSE(panel().activeSelf()) << "closed at level start";
  PlacePlayer({0, 0, 0.3f}, true);
  runner().Advance(0.5);
  EXPECT_FALSE(panel().activeSelf()) << "not while walking";

  // Drops earlier pulses so that the check below sees just the one from opening.
  haptics().recorder().Clear();
  // Stops the player by the flag alone; the position stays the same, so stopping is what opens the
  // panel.
  controller().isMoving = false;
  runner().Frame();
  ASSERT_TRUE(panel().activeSelf());
  EXPECT_EQ(gui().currentSelectBuildingArea.get(), &select());
  EXPECT_FALSE(scene().Find("OnTop")->activeSelf());
  EXPECT_FALSE(camera().isFollowing) << "the camera flies to the slot";
  EXPECT_FALSE(scene().Find("HUD/Panel")->GetComponent<anim::Animator>()->enabled()) << "no tutorial, no animation";
  EXPECT_EQ(haptics().recorder().presets(), std::vector<haptics::HapticPreset>{haptics::HapticPreset::LightImpact});

  ASSERT_TRUE(scene().Find("HUD/Panel/Close")->GetComponent<ui::Button>()->Click());
  EXPECT_FALSE(panel().activeSelf());
  EXPECT_TRUE(scene().Find("OnTop")->activeSelf());
  EXPECT_FALSE(gui().currentSelectBuildingArea);
  // The second serves two checks: the panel has time to reopen wrongly, and the camera has time to
  // return.
  runner().Advance(1.0);
  EXPECT_FALSE(panel().activeSelf()) << "standing on does not open it again";
  EXPECT_TRUE(camera().isFollowing) << "back with the player";

  LeaveZones();
  runner().Frames(2);
  PlacePlayer({0, 0, 0.3f});
  runner().Frames(2);
  EXPECT_TRUE(panel().activeSelf()) << "a new visit opens it again";

  input().KeyDown(input::Key::Escape);  // the back key closes it like its close button
  EXPECT_FALSE(panel().activeSelf());
  // The key is released first so that the next KeyDown is a fresh press.
  input().KeyUp(input::Key::Escape);
  input().KeyDown(input::Key::Escape);
  EXPECT_FALSE(panel().activeSelf()) << "with the panel shut the key does nothing more";
}

TEST_F(TurretChoiceTest, CardsShowTheirTurretKind) {
  StartChoice();
  OpenPanel();
  TurretCard& gun = card("Gun");
  ui::SpriteSheet& sheet = ui::UiResources::Of(runner().engine()).sprites();
  EXPECT_EQ(gun.title->text(), "Gun Tower");
  // Sprites are compared by where their pixels start in the sheet, which tells one icon from
  // another.
  EXPECT_EQ(gun.image->sprite().pixels.x, sheet.Find("Wood")->pixels.x);
  EXPECT_EQ(gun.typeIcon->sprite().pixels.x, sheet.Find("Gold")->pixels.x) << "the icon of TurretType GUN";
  EXPECT_EQ(card("Rocket").typeIcon->sprite().pixels.x, sheet.Find("Ingot")->pixels.x) << "the icon of ROCKET";
  // The colour "#334455" has no alpha digits and must come out opaque. The light's "#ffee0080" has
  // them, giving 128/255, about half.
  EXPECT_EQ(gun.background->color(), vec4(0x33, 0x44, 0x55, 0xff) / 255.0f);
  EXPECT_EQ(gun.light->color(), vec4(0xff, 0xee, 0x00, 0x80) / 255.0f);
  EXPECT_EQ(gun.prefab, gameData().buildingPrefabs[0]);
  EXPECT_EQ(Prices(gun), (std::vector<std::string>{Tag(ResourceType::WOOD, 3), "-"})) << "a price of 0 is not shown";
  EXPECT_EQ(Prices(card("Rocket")), (std::vector<std::string>{Tag(ResourceType::WOOD, 5), Tag(ResourceType::GOLD, 2)}));

  // Reopening builds the price entries anew instead of adding to them.
  ASSERT_TRUE(scene().Find("HUD/Panel/Close")->GetComponent<ui::Button>()->Click());
  // Opened directly, because a player still standing in the zone does not open the panel a second
  // time.
  gui().ShowTurretPanel(&select());
  // Hidden entries count too, so two means the old ones are gone; adding to them would give four.
  EXPECT_EQ(Prices(gun).size(), 2u);
}

// sawmillLevel has no effect when sawmillInLevel is false, since no levels are saved then.
struct LockCase {
  const char* name;
  bool sawmillInLevel;
  int32_t sawmillLevel;
  bool unlocked;
};

class CardLock : public TurretChoiceTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(CardLock, ACardWaitsForTheBuildingItNeeds) {
  const LockCase& c = GetParam();
  // Saved before the level starts, so that the sawmill comes up at this level.
  if (c.sawmillInLevel) store().Save("buildingLevels", save::IntMap{{"Sawmill", c.sawmillLevel}, {"Firework", 0}});
  StartChoice(c.sawmillInLevel);
  OpenPanel();
  TurretCard& rocket = card("Rocket");
  EXPECT_EQ(rocket.button->interactable(), c.unlocked);
  EXPECT_EQ(rocket.lockScreen->activeSelf(), !c.unlocked);
  EXPECT_EQ(rocket.lockIcon->activeSelf(), !c.unlocked);
  EXPECT_EQ(rocket.light->gameObject().activeSelf(), c.unlocked);
  if (!c.unlocked) {
    EXPECT_EQ(rocket.neededText->text(), "<sprite name=Sawmill> Sawmill needed");
    EXPECT_FALSE(rocket.button->Click()) << "a locked card cannot be chosen";
    EXPECT_TRUE(panel().activeSelf());
  }
  // Checked in each case to show that the lock belongs to the single card, not to the panel.
  TurretCard& gun = card("Gun");
  EXPECT_TRUE(gun.button->interactable()) << "needing nothing, always open";
  EXPECT_FALSE(gun.lockScreen->activeSelf());
}

// The border lies between level 0, where the sawmill's slot exists but it is not built, and level
// 1.
INSTANTIATE_TEST_SUITE_P(Cases, CardLock,
                         ::testing::Values(LockCase{"NotBuilt", true, 0, false},
                                           LockCase{"NoSuchBuilding", false, 0, false},
                                           LockCase{"Built", true, 1, true}, LockCase{"Upgraded", true, 2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TurretChoiceTest, ACardUnlocksAtTheNextOpeningOnceItsBuildingIsBuilt) {
  StartChoice();
  OpenPanel();
  ASSERT_FALSE(card("Rocket").button->interactable());
  scene().Find("HUD/Panel/Close")->GetComponent<ui::Button>()->Click();
  // Raises the sawmill from level 0 directly, without a player paying for it. The lock is read
  // again when the panel is next shown.
  building("Sawmill", "Sawmill").Upgrade();
  gui().ShowTurretPanel(&select());
  EXPECT_TRUE(card("Rocket").button->interactable());
  EXPECT_FALSE(card("Rocket").lockScreen->activeSelf());
}

// key is the slot's name, an underscore and the building's title, as used in buildingLevels; index
// is the turret's place in buildingPrefabs.
struct ChoiceCase {
  const char* card;
  const char* key;
  int32_t index;
};

class TurretChoice : public TurretChoiceTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(TurretChoice, PlacesSavesAndInitialisesTheTurret) {
  const ChoiceCase& c = GetParam();
  // The rocket's card can only be clicked with the sawmill at level 1 or more.
  store().Save("buildingLevels", save::IntMap{{"Sawmill", 1}, {"Firework", 0}});
  StartChoice();
  OpenPanel();
  // Opening the panel has already played a pulse; without this the check below would find two.
  haptics().recorder().Clear();
  ASSERT_TRUE(card(c.card).button->Click());

  // No frame runs after the click, so saving, placing and closing must all be done within it.
  EXPECT_EQ(*store().Load<save::IntMap>("buildingSlots"), (save::IntMap{{"TURRET_Slot_1", c.index}}));
  // Level 0 means placed but not yet built.
  EXPECT_EQ(store().Load<save::IntMap>("buildingLevels")->at(c.key), 0);
  BuildingSlot& slot = *scene().Find("Slots/TURRET_Slot_1")->GetComponent<BuildingSlot>();
  ASSERT_TRUE(slot.assignedBuilding);
  Building& turret = *slot.assignedBuilding->GetComponent<Building>();
  EXPECT_EQ(turret.buildingTitle, c.key);
  EXPECT_EQ(turret.gamedataID, c.index);
  // One resource for the gun and two for the rocket.
  EXPECT_EQ(turret.buildingArea->resourceLeft.size(), turret.resourceTypes.size()) << "its build zone asks its price";
  EXPECT_FALSE(select().gameObject().activeSelf());
  EXPECT_FALSE(panel().activeSelf());
  EXPECT_FALSE(gui().currentSelectBuildingArea);
  EXPECT_EQ(haptics().recorder().presets(), std::vector<haptics::HapticPreset>{haptics::HapticPreset::LightImpact});

  // The level is built again from the store, so the slot and its building are looked up anew.
  Restart();
  BuildingSlot& again = *scene().Find("Slots/TURRET_Slot_1")->GetComponent<BuildingSlot>();
  ASSERT_TRUE(again.assignedBuilding) << "placed again at the next start";
  EXPECT_EQ(again.assignedBuilding->GetComponent<Building>()->buildingTitle, c.key);
  EXPECT_EQ(again.assignedBuilding->GetComponent<Building>()->buildingLevel, 0);
  EXPECT_FALSE(scene().Find("Slots/TURRET_Slot_1/Select")->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Cases, TurretChoice,
                         ::testing::Values(ChoiceCase{"Gun", "TURRET_Slot_1_GunTower", 0},
                                           ChoiceCase{"Rocket", "TURRET_Slot_1_RocketTower", 1}),
                         [](const auto& info) { return std::string(info.param.card); });

TEST_F(TurretChoiceTest, TheChosenTurretTakesItsPriceFromThePlayerStandingThere) {
  // The second entry is WOOD: 10 less the gun's price of 3 leaves the 7 checked below.
  store().Save("resourcesBalance", save::IntList{0, 10, 0, 0, 0, 0});
  StartChoice();
  OpenPanel();
  card("Gun").button->Click();
  runner().Advance(1.0);
  Building& turret = *scene().Find("Slots/TURRET_Slot_1/GunTower")->GetComponent<Building>();
  EXPECT_EQ(turret.buildingLevel, 1) << "the build zone appeared around the player";
  EXPECT_EQ(Balance(ResourceType::WOOD), 7);
}

}  // namespace
}  // namespace eh::game

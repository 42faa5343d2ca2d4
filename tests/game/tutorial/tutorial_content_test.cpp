// Level 1's tutorial content: what each step must hold for it to be followed is checked when
// the level loads, with errors naming the rule; and a step whose target is gone during play is
// passed over with one error line instead of holding the player for good.
#include <fstream>
#include <functional>

#include "engine/core/log.h"
#include "tutorial_fixture.h"

namespace eh::game {
namespace {

using content::Json;
using test::TutorialFixture;

// One way to spoil the shipped content. breakIt edits the parsed JSON in place, error is a part of
// the message expected in return, and name becomes the end of the test's name, so it must be
// unique and hold only letters and digits.
struct BrokenCase {
  const char* name;
  std::function<void(Json& level, Json& campfire)> breakIt;
  const char* error;
};

// Like the other helpers here, this returns a reference into the document, so an edit made through
// it ends up in the file written back. A missing object throws, which keeps a case from passing
// over content it never changed.
Json& Tutorial(Json& level) {
  for (Json& o : level["objects"]) {
    if (o["name"] == "Tutorial") return o;
  }
  throw std::runtime_error("no Tutorial object");
}
// Looks at the level's first object only, so GameData has to stay there.
Json& GameDataOf(Json& level) {
  for (Json& c : level["objects"][0]["components"]) {
    if (c["type"] == "GameData") return c;
  }
  throw std::runtime_error("no GameData on the level's first object");
}
// Takes the Tutorial object's first component without checking its type; putting another component
// before it would break the cases that use this.
Json& Steps(Json& level) { return Tutorial(level)["components"][0]["tutorialSteps"]; }
Json& CampfireComponent(Json& campfire) {
  for (Json& c : campfire["components"]) {
    if (c["type"] == "Campfire") return c;
  }
  throw std::runtime_error("no Campfire component");
}

// Each entry breaks one rule and leaves the rest as shipped. Array indices are step numbers:
// erasing index 14 removes the last of 15 steps and leaves 0 to 13.
const BrokenCase kBroken[] = {
    {"FourteenSteps", [](Json& l, Json&) { Steps(l).erase(14); },
     "the tutorial has 15 steps (0 to 14), this one has 14"},
    {"FirstTargetNotATree", [](Json& l, Json&) { Steps(l)[0]["tutorialStepTarget"] = "World/Rocks/Rock01"; },
     "tutorial step 0 ends when its target tree is felled"},
    {"SecondTreeMissing", [](Json& l, Json&) { Steps(l)[2]["tutorialStepTarget"] = nullptr; },
     "tutorial step 2 ends when its target tree is felled"},
    {"FireworkNotShown", [](Json& l, Json&) { Steps(l)[5]["tutorialStepTarget"] = nullptr; },
     "tutorial step 5 shows its target with the camera"},
    {"TurretTargetOutsideASlot", [](Json& l, Json&) { Steps(l)[11]["tutorialStepTarget"] = "World/Forest/Birch02"; },
     "tutorial step 11 ends when a turret is placed in the slot of its target"},
    {"TurretSlotWithABuilding",
     [](Json& l, Json&) { Steps(l)[11]["tutorialStepTarget"] = "Base/Slots/Firework/Firework"; },
     "slot 'Firework' must offer the turret choice"},
    {"StepHidesItsTarget",
     [](Json& l, Json&) { Steps(l)[4]["objectsToHide"].push_back("Base/Slots/Campfire/Campfire"); },
     "tutorial step 4 hides 'Base/Slots/Campfire/Campfire', which holds its own target"},
    {"NotNamedByGameData", [](Json& l, Json&) { GameDataOf(l).erase("tutorialController"); },
     "GameData must name the tutorial's object"},
    {"NoMarker", [](Json& l, Json&) { Tutorial(l)["components"][0].erase("currentTargetWaypoint"); },
     "needs its marker (currentTargetWaypoint)"},
    {"MarkerShownAtStart", [](Json& l, Json&) { Tutorial(l)["children"][0]["active"] = true; },
     "the tutorial's marker starts hidden"},
    {"StorageCollidersUnnamed", [](Json&, Json& c) { CampfireComponent(c).erase("storageBoxCollider"); },
     "the Campfire needs its storage colliders"},
    {"StorageWithAnotherWayIn",
     [](Json&, Json& c) {
       // The named colliders stay as they are and one more trigger is added beside them. If no
       // child were called Storage, nothing would change and the case would fail for want of its
       // error.
       for (Json& child : c["children"]) {
         if (child["name"] == "Storage")
           child["components"].push_back({{"type", "SphereCollider"}, {"isTrigger", true}, {"radius", 1.5}});
       }
     },
     "is not one of the Campfire's storage colliders"},
};

struct TutorialContent : test::TutorialFixture, ::testing::WithParamInterface<BrokenCase> {};

TEST_P(TutorialContent, IsRefusedWithTheRuleItBreaks) {
  StartShipped();  // the content as shipped loads cleanly; a copy of it is broken below
  const BrokenCase& c = GetParam();
  const auto levelFile = dir().path() / "levels/level1.json";
  const auto campfireFile = dir().path() / "templates/buildings/campfire.json";
  Json level = Json::parse(std::ifstream(levelFile));
  Json campfire = Json::parse(std::ifstream(campfireFile));
  c.breakIt(level, campfire);
  // Both files are written back whichever one the case changed, and before Start, which loads the
  // level again from them.
  WriteLevel(1, level.dump());
  WriteTemplate("buildings/campfire", campfire.dump());
  Start(1);
  // The errors are joined into one text because a broken rule may bring others with it; the
  // expected one only has to be among them.
  std::string all;
  for (const std::string& e : levelErrors()) all += e + "\n";
  EXPECT_NE(all.find(c.error), std::string::npos) << all;
}

INSTANTIATE_TEST_SUITE_P(Broken, TutorialContent, ::testing::ValuesIn(kBroken),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the run-time guard

TEST_F(TutorialFixture, ATreeStepWhoseTreeIsGoneEndsOnTheWoodCarried) {
  StartAt(0);
  // Capturing begins after the start, so lines logged while loading are not counted.
  LogCapture log;
  scene().Destroy(*Target(0));
  // Half a second gives the guard many chances to repeat its error. The missing tree alone does
  // not end the step; the 3 wood given afterwards do.
  runner().Advance(0.5);
  EXPECT_EQ(Step(), 0);
  EXPECT_EQ(log.Count("tutorial step 0 cannot be followed", LogLevel::Error), 1) << "one line, not one a step";
  Give(ResourceType::WOOD, 3);
  runner().Frame();
  EXPECT_EQ(Step(), 1);
}

// Steps 11 and 12, the choice of the turret and its build, both need the slot that is destroyed
// here. Each is passed over with its own error, which gives the count of 2 and leaves the tutorial
// running at step 13.
TEST_F(TutorialFixture, TurretStepsWhoseSlotIsGoneArePassedOver) {
  StartAt(11, {{"Campfire", 1}, {"Firework", 1}});
  LogCapture log;
  scene().Destroy(*Target(11));
  runner().Frames(3);
  EXPECT_EQ(Step(), 13) << "neither the choice nor the build can be waited for";
  EXPECT_EQ(log.Count("cannot be followed", LogLevel::Error), 2);
  EXPECT_TRUE(tutorial::Running());
}

}  // namespace
}  // namespace eh::game

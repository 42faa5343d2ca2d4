// What a level's HUD must hold, checked when the level loads: every broken rule is named.
#include <gtest/gtest.h>

#include "game/level_fixture.h"

namespace eh::game {
namespace {

// `fields` continues the GUIController object, so when not empty it must begin with a comma.
// `children` is the inside of the HUD's child list, with commas between several objects.
std::string Hud(const std::string& fields, const std::string& children) {
  return R"({"name": "HUD", "components": [{"type": "Canvas"}, {"type": "GUIController")" + fields +
         R"(}], "children": [)" + children + "]}";
}

// A valid way out of a popup: its target is given from the scene's root, so the button works at
// whatever depth it is placed.
constexpr const char* kButton = R"({"name": "Button", "components": [{"type": "RectTransform"},
    {"type": "Button", "onClick": {"target": "/HUD", "call": "GUIController.HideWaveCompletePopup"}}]})";

TEST(HudContent, BrokenHudsAreRefusedWithTheRuleTheyBreak) {
  struct Case {
    const char* what;
    std::string hud;
    const char* error;
  };
  // Each HUD is meant to break the rule it is named for while keeping the others. The popup shown
  // from the start, for example, is given a button, so that only its active state is wrong.
  const Case cases[] = {
      {"a pausing popup without a way out",
       Hud(R"(, "waveCompletePopup": "./Done")", R"({"name": "Done", "active": false})"),
       "pauses the game and needs a Button"},
      {"a popup shown from the start",
       Hud(R"(, "waveFailedPopup": "./Failed")", std::string(R"({"name": "Failed", "children": [)") + kButton + "]}"),
       "must start inactive"},
      {"a settings panel the controller does not know",
       Hud("", R"({"name": "Settings", "components": [{"type": "SettingsPanel", "musicOnBtn": ".", "soundOnBtn": ".",
                   "vibrationsOnBtn": "."}]})"),
       "settingsPanel must name it"},
      {"a switch without its on control",
       Hud(R"(, "settingsPanel": "./Settings")",
           R"({"name": "Settings", "components": [{"type": "SettingsPanel", "musicOnBtn": "."}]})"),
       "needs the on control of each switch"},
      {"a joystick hint the controller does not show",
       Hud("", R"({"name": "Hint", "components": [{"type": "JoystickTutorial"}]})"), "joystickTutorial"},
      {"a button calling what no component offers",
       Hud("", R"({"name": "B", "components": [{"type": "Button", "onClick": {"target": "/HUD",
                   "call": "GUIController.StartWave"}}]})"),
       "no operation 'GUIController.StartWave'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new fixture for each case keeps the errors of one level out of the next.
    test::LevelFixture f;
    f.WriteLevel(1, test::SmallLevel("", c.hud));
    f.Start(1);
    // Has to stop the test here, since front() on an empty list is undefined.
    ASSERT_FALSE(f.levelErrors().empty());
    // Only a part of the message is compared, enough to tell which rule was reported, and only in
    // the first error.
    EXPECT_NE(f.levelErrors().front().find(c.error), std::string::npos) << f.levelErrors().front();
  }
}

// The counterpart of the refused HUDs: the popup starts inactive and holds a button, and the
// controller names the joystick hint. Without it, a check that refused every HUD would still pass
// the table above.
TEST(HudContent, AWholeHudLoadsCleanly) {
  test::LevelFixture f;
  f.WriteLevel(1,
               test::SmallLevel("", Hud(R"(, "waveCompletePopup": "./Done", "joystickTutorial": "./Hint")",
                                        std::string(R"({"name": "Done", "active": false, "children": [)") + kButton +
                                            R"(]}, {"name": "Hint", "components": [{"type": "JoystickTutorial"}]})")));
  f.Start(1);
  EXPECT_TRUE(f.levelErrors().empty()) << f.levelErrors().front();
}

}  // namespace
}  // namespace eh::game

// The joystick hint: shown at the start of a level while the tutorial is at its first step, and
// gone for good once the stick is pushed past half way on either axis.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "game/level_fixture.h"
#include "game/ui/gui_controller.h"

namespace eh::game {
namespace {

struct JoystickTutorialTest : ::testing::Test, test::LevelFixture {
  void StartAtStep(int32_t step) {
    store().Save("currentTutorialStep", step);
    StartShipped();
  }
  GameObject& hint() { return *GUIController::guiController->joystickTutorial; }
};

TEST_F(JoystickTutorialTest, ShownAtTheStartOnlyWhileTheTutorialIsAtItsFirstStep) {
  StartAtStep(0);
  EXPECT_TRUE(hint().activeSelf());
  StartAtStep(3);  // the game is started again, further on
  EXPECT_FALSE(hint().activeSelf());
}

TEST_F(JoystickTutorialTest, APushBeyondHalfWayOnEitherAxisHidesItForGood) {
  struct Case {
    vec2 push;
    bool hides;
  };
  const Case cases[] = {{{0.5f, 0}, false}, {{0, -0.5f}, false}, {{0.45f, 0.45f}, false},
                        {{0.51f, 0}, true}, {{0, -0.51f}, true}, {{-0.6f, 0.6f}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.push.x << ", " << c.push.y);
    StartAtStep(0);
    ASSERT_TRUE(hint().activeSelf());
    input().joystick().SetGamepad(c.push);
    runner().Frame();
    EXPECT_EQ(hint().activeSelf(), !c.hides);
    input().joystick().SetGamepad({0, 0});
    runner().Advance(1);
    EXPECT_EQ(hint().activeSelf(), !c.hides) << "a hidden hint does not come back";
  }
}

}  // namespace
}  // namespace eh::game

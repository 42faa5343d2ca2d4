/*
 * Feeds scripted pointer, key and gamepad events into an Input and checks the joystick direction
 * and the Back action that come out. A press not claimed by the UI starts a drag, whose offset
 * from the press point is divided by the radius and capped at length 1. While a drag is held it
 * decides the direction; otherwise keys or the pad stick do. Back presses go through bindings from
 * newest to oldest until one returns true, and presses and pointer events stay readable until
 * BeginFrame.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/input/input.h"

namespace eh::input {
namespace {

constexpr PointerId kFinger = 7;

struct DragCase {
  const char* name;
  glm::vec2 offset;  // from the press point [px]
  glm::vec2 axes;
};

// With a radius of 110, an offset of 55 gives 0.5 and -22 gives -0.2. Past the rim the length is
// cut but the angle stays: (200, -200) is about 283 long and becomes (0.707, -0.707).
TEST(Joystick, ScriptedDragGivesAxesAndReleaseReturnsThemToZero) {
  const DragCase cases[] = {
      {"half right", {55, 0}, {0.5f, 0}},
      {"full left", {-110, 0}, {-1, 0}},
      {"up past the rim is clamped", {0, 330}, {0, 1}},
      {"down", {0, -22}, {0, -0.2f}},
      {"diagonal past the rim keeps its angle", {200, -200}, {0.70710678f, -0.70710678f}},
  };
  for (const DragCase& c : cases) {
    SCOPED_TRACE(c.name);
    Input input;
    input.joystick().radius = 110;
    const glm::vec2 start(300, 200);
    input.PointerDown(kFinger, start);
    // The halfway move shows that only the latest offset from the press point counts. Summing both
    // offsets of the first case would give (27.5 + 55) / 110 = 0.75 instead of 0.5.
    input.PointerMove(kFinger, start + c.offset * 0.5f);
    input.PointerMove(kFinger, start + c.offset);
    EXPECT_NEAR(input.joystick().horizontal(), c.axes.x, 1e-5f);
    EXPECT_NEAR(input.joystick().vertical(), c.axes.y, 1e-5f);
    EXPECT_LE(glm::length(input.joystick().direction()), 1.0f + 1e-6f);

    const JoystickView view = input.joystick().view();
    EXPECT_TRUE(view.visible);
    EXPECT_EQ(view.backgroundCentre, start);  // the stick floats to where the drag began
    EXPECT_LE(glm::length(view.knobOffset), view.radius + 1e-3f);

    input.PointerUp(kFinger, start + c.offset);
    EXPECT_EQ(input.joystick().direction(), glm::vec2(0));
    EXPECT_FALSE(input.joystick().view().visible);
  }
}

// The range outside the dead zone is stretched back to 0..1: 15 px is 0.15 and reads zero, 60 px
// gives (0.6 - 0.2) / (1 - 0.2) = 0.5, and 100 px gives 1. Without the stretch the value would
// jump from 0 to 0.2 at the edge.
TEST(Joystick, DeadZoneReadsZeroNearTheCentreAndStillReachesAFullPush) {
  Input input;
  input.joystick().radius = 100;
  input.joystick().deadZone = 0.2f;
  input.PointerDown(kFinger, {0, 0});
  input.PointerMove(kFinger, {15, 0});
  EXPECT_EQ(input.joystick().direction(), glm::vec2(0));
  input.PointerMove(kFinger, {60, 0});
  EXPECT_NEAR(input.joystick().horizontal(), 0.5f, 1e-5f);
  input.PointerMove(kFinger, {100, 0});
  EXPECT_NEAR(input.joystick().horizontal(), 1.0f, 1e-5f);
}

struct KeysCase {
  const char* name;
  std::vector<Key> keys;
  glm::vec2 direction;
};

// Held keys are summed per axis and then scaled to unit length, so W and D give (1, 1) and then
// (0.707, 0.707). A and D sum to zero, which must stay zero, as dividing by that length would give
// NaN.
TEST(Joystick, KeyboardGivesUnitLengthDirectionsOnDiagonals) {
  constexpr float d = 0.70710678f;
  const KeysCase cases[] = {
      {"W D", {Key::W, Key::D}, {d, d}},
      {"W A", {Key::W, Key::A}, {-d, d}},
      {"S A", {Key::S, Key::A}, {-d, -d}},
      {"arrows down right", {Key::Down, Key::Right}, {d, -d}},
      {"mixed W and right arrow", {Key::W, Key::Right}, {d, d}},
      {"W alone", {Key::W}, {0, 1}},
      {"left arrow alone", {Key::Left}, {-1, 0}},
      {"opposite keys cancel", {Key::A, Key::D}, {0, 0}},
      {"three keys leave one axis", {Key::A, Key::D, Key::W}, {0, 1}},
  };
  for (const KeysCase& c : cases) {
    SCOPED_TRACE(c.name);
    Input input;
    for (Key k : c.keys) input.KeyDown(k);
    EXPECT_NEAR(input.joystick().horizontal(), c.direction.x, 1e-5f);
    EXPECT_NEAR(input.joystick().vertical(), c.direction.y, 1e-5f);
    for (Key k : c.keys) input.KeyUp(k);
    EXPECT_EQ(input.joystick().direction(), glm::vec2(0));
  }
}

TEST(Joystick, DragTakesOverFromKeysAndGamepadWhileHeld) {
  Input input;
  input.KeyDown(Key::W);
  input.PointerDown(kFinger, {100, 100});
  input.PointerMove(kFinger, {100 + 110, 100});
  // W is still down, so blending the two sources would give a diagonal here.
  EXPECT_EQ(input.joystick().direction(), glm::vec2(1, 0));
  input.PointerUp(kFinger, {210, 100});
  // The held key counts again as soon as the finger lifts, with no new key press.
  EXPECT_EQ(input.joystick().direction(), glm::vec2(0, 1));
  // W is let go before the stick moves, so the test does not depend on which of keys and pad wins.
  input.KeyUp(Key::W);
  input.PadStick({0, -1});
  EXPECT_EQ(input.joystick().direction(), glm::vec2(0, -1));
}

// The dead zone applies to the length of the stick vector: (0.15, 0.1) is about 0.18 long and
// reads zero. Beyond it the value is rescaled, so 0.6 gives (0.6 - 0.2) / 0.8 = 0.5, and the
// corner, about 1.41 long, is capped at 1.
TEST(Joystick, GamepadStickHasARadialDeadZone) {
  Input input;
  input.padDeadZone = 0.2f;
  input.PadStick({0.15f, 0.1f});  // a worn stick at rest
  EXPECT_EQ(input.joystick().direction(), glm::vec2(0));
  input.PadStick({0.6f, 0});
  EXPECT_NEAR(input.joystick().horizontal(), 0.5f, 1e-5f);
  input.PadStick({1, 1});  // a square stick's corner is still a unit push
  EXPECT_NEAR(glm::length(input.joystick().direction()), 1.0f, 1e-5f);
}

TEST(Joystick, PressClaimedByTheUiNeverMovesTheJoystick) {
  Input input;
  // A button in the lower left corner.
  input.pointerClaimedByUi = [](input::PointerId, glm::vec2 p) { return p.x < 100 && p.y < 100; };
  input.PointerDown(kFinger, {50, 50});
  // This point is outside the button, but the claim was settled at the press and holds for the
  // finger until it lifts.
  input.PointerMove(kFinger, {400, 50});
  EXPECT_FALSE(input.joystick().held());
  EXPECT_EQ(input.joystick().direction(), glm::vec2(0));
  ASSERT_EQ(input.pointerEvents().size(), 2u);
  EXPECT_TRUE(input.pointerEvents()[0].claimedByUi);
  EXPECT_TRUE(input.pointerEvents()[1].claimedByUi);
  input.PointerUp(kFinger, {400, 50});
  EXPECT_TRUE(input.pointerEvents().back().claimedByUi);

  // The same finger pressing outside the button next time does move it.
  input.BeginFrame();
  input.PointerDown(kFinger, {300, 300});
  input.PointerMove(kFinger, {300, 410});
  EXPECT_TRUE(input.joystick().held());
  EXPECT_NEAR(input.joystick().vertical(), 1.0f, 1e-5f);
  // BeginFrame emptied the event list, so index 0 is the new press and not the claimed one from
  // before.
  EXPECT_FALSE(input.pointerEvents()[0].claimedByUi);
}

// The first finger's 55 px give 0.5 at the default radius. The second finger's 300 px would read
// as a full push if it had taken over, and its release would give zero if the stick did not check
// the id.
TEST(Joystick, SecondFingerNeitherStealsNorReleasesTheStick) {
  Input input;
  input.PointerDown(1, {100, 100});
  input.PointerMove(1, {155, 100});
  input.PointerDown(2, {600, 600});
  input.PointerMove(2, {900, 600});
  input.PointerUp(2, {900, 600});
  EXPECT_NEAR(input.joystick().horizontal(), 0.5f, 1e-5f);
  EXPECT_EQ(input.joystick().backgroundAnchoredPosition(), glm::vec2(100, 100));
}

TEST(Joystick, BackgroundIsParkedFarRightOnlyWhileDisabled) {
  Input input;
  Joystick& stick = input.joystick();
  stick.SetRestCentre({640, 160});
  // The bound of 10000 separates a position on screen from the parked one, so the test does not
  // fix the exact parking place.
  EXPECT_LT(stick.backgroundAnchoredPosition().x, 10000.0f);

  input.PointerDown(kFinger, {200, 150});
  input.PointerMove(kFinger, {300, 150});
  EXPECT_LT(stick.backgroundAnchoredPosition().x, 10000.0f);

  stick.SetEnabled(false);  // mid-drag: the drag is let go
  EXPECT_GT(stick.backgroundAnchoredPosition().x, 10000.0f);
  EXPECT_FALSE(stick.view().visible);
  // The dragging finger is still down, but its moves must not revive the drag. Key D is remembered
  // while disabled, though it gives no direction yet.
  input.PointerMove(kFinger, {310, 150});
  input.KeyDown(Key::D);
  EXPECT_EQ(stick.direction(), glm::vec2(0));
  input.PointerDown(3, {500, 500});
  EXPECT_FALSE(stick.held());

  stick.SetEnabled(true);
  // Fingers 7 and 3 have not been lifted, yet enabling brings the stick back to its rest centre
  // without starting a drag for either.
  EXPECT_EQ(stick.backgroundAnchoredPosition(), glm::vec2(640, 160));
  EXPECT_EQ(stick.direction(), glm::vec2(1, 0));  // the key still held counts again
}

TEST(Input, BackFiresTheNewestBindingThatHandlesIt) {
  Input input;
  std::vector<std::string> heard;
  // The returned binding must be kept, since its destruction removes the handler. That is how
  // popup drops out at the end of the inner block.
  ActionBinding hud = input.Bind(Action::Back, [&] {
    heard.push_back("hud");
    return true;
  });
  {
    ActionBinding popup = input.Bind(Action::Back, [&] {
      heard.push_back("popup");
      return true;
    });
    input.KeyDown(Key::Escape);
    input.KeyUp(Key::Escape);
  }
  ActionBinding listener = input.Bind(Action::Back, [&] {
    heard.push_back("listener");
    return false;  // only looks
  });
  input.PadButtonDown(PadButton::B);
  // Escape reached popup, which handled it, so hud heard nothing. Button B then reached listener,
  // which returned false and let the press go on to hud.
  EXPECT_EQ(heard, (std::vector<std::string>{"popup", "listener", "hud"}));
  EXPECT_TRUE(input.WasPressed(Action::Back));
  input.BeginFrame();
  EXPECT_FALSE(input.WasPressed(Action::Back));
}

TEST(Input, HeldBackKeyFiresOnce) {
  Input input;
  int count = 0;
  // Always returns true, so each press counts as handled while the counter goes up.
  ActionBinding b = input.Bind(Action::Back, [&] { return ++count > 0; });
  input.KeyDown(Key::AndroidBack);
  // A second KeyDown with no KeyUp between them is a key repeat and must not fire the action
  // again.
  input.KeyDown(Key::AndroidBack);
  EXPECT_EQ(count, 1);
  input.KeyUp(Key::AndroidBack);
  input.KeyDown(Key::AndroidBack);
  EXPECT_EQ(count, 2);
}

TEST(Input, BindingMayOutliveTheInput) {
  ActionBinding binding;
  {
    Input input;
    binding = input.Bind(Action::Back, [] { return true; });
  }
  // Says only that the binding was made and not reset, not that its Input still exists. Reset, and
  // the destructor after it, must cope with the Input being gone.
  EXPECT_TRUE(binding.bound());
  binding.Reset();
}

// All three sources are active at once, because the drag hides the other two. The direction is
// zero at the end only if keys and pad were cleared along with it.
TEST(Input, ReleaseAllLetsGoOfKeysDragAndGamepad) {
  Input input;
  input.KeyDown(Key::W);
  input.PadStick({1, 0});
  input.PointerDown(kFinger, {10, 10});
  input.PointerMove(kFinger, {50, 10});
  input.ReleaseAll();
  EXPECT_FALSE(input.joystick().held());
  EXPECT_FALSE(input.IsHeld(Key::W));
  EXPECT_EQ(input.joystick().direction(), glm::vec2(0));
}

}  // namespace
}  // namespace eh::input

/*
 * Feeds hand-made SDL events to the backend one at a time and checks what they leave in the shared
 * Input: joystick state, pointer events and fired actions. The tests open no window; SetUp just
 * tells the backend a size of 800 by 600 points and 1600 by 1200 pixels, so mouse positions double
 * and y is turned over. Within a test the events build on each other, so their order matters.
 */
#include "engine/input/sdl_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace eh::input {
namespace {

SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.which = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event MouseMotion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event KeyEvent(Uint32 type, SDL_Scancode code, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = code;
  e.key.repeat = repeat;
  return e;
}

class SdlInputTest : public testing::Test {
 protected:
  void SetUp() override { backend.SetWindowSize({800, 600}, {1600, 1200}); }
  // Declared before backend, which binds a reference to it while being constructed.
  Input input;
  SdlInput backend{input};
};

TEST_F(SdlInputTest, MouseDragMapsToScreenPixelsWithYUp) {
  backend.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 50));
  // x is 100 * 2 = 200; y is counted from the bottom edge, 1200 - 50 * 2 = 1100.
  EXPECT_EQ(input.joystick().backgroundAnchoredPosition(), glm::vec2(200, 1100));
  backend.Handle(MouseMotion(100, 0));  // 50 points up is 100 pixels up
  EXPECT_NEAR(input.joystick().vertical(), 100.0f / input.joystick().radius, 1e-5f);
  backend.Handle(MouseButton(SDL_MOUSEBUTTONUP, 100, 0));
  EXPECT_FALSE(input.joystick().held());
}

TEST_F(SdlInputTest, MouseMotionWithoutAButtonIsNoDrag) {
  backend.Handle(MouseMotion(300, 300));
  EXPECT_TRUE(input.pointerEvents().empty());
}

TEST_F(SdlInputTest, TouchUsesFingerEventsAndIgnoresTheMouseCopy) {
  // Finger positions are fractions of the window: 0.25 * 1600 = 400 and 1200 - 0.75 * 1200 = 300.
  // The mouse event below is the same spot in points, and SDL_TOUCH_MOUSEID marks it as made from
  // a touch; counting it too would give two pointers for one finger.
  backend.Handle(Finger(SDL_FINGERDOWN, 42, 0.25f, 0.75f));
  backend.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 200, 450, SDL_TOUCH_MOUSEID));
  ASSERT_EQ(input.pointerEvents().size(), 1u);
  EXPECT_EQ(input.pointerEvents()[0].pointer, 42);
  EXPECT_EQ(input.pointerEvents()[0].position, glm::vec2(400, 300));
  backend.Handle(Finger(SDL_FINGERUP, 42, 0.25f, 0.75f));
  EXPECT_FALSE(input.joystick().held());
}

TEST_F(SdlInputTest, KeysSteerAndRepeatsDoNotFireBackAgain) {
  int backs = 0;
  ActionBinding b = input.Bind(Action::Back, [&] { return ++backs > 0; });
  backend.Handle(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE));
  backend.Handle(KeyEvent(SDL_KEYUP, SDL_SCANCODE_ESCAPE));
  backend.Handle(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_AC_BACK));
  backend.Handle(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_AC_BACK, 1));
  // One for Escape and one for AC_BACK; the key up and the repeat add nothing.
  EXPECT_EQ(backs, 2);
  backend.Handle(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_UP));
  backend.Handle(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_A));
  // Up and A give (-1, 1), scaled to length 1, so each axis has size 1 / sqrt(2).
  EXPECT_NEAR(input.joystick().horizontal(), -0.70710678f, 1e-5f);
  EXPECT_NEAR(input.joystick().vertical(), 0.70710678f, 1e-5f);
}

TEST_F(SdlInputTest, LosingFocusLetsGoOfEverything) {
  backend.Handle(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_D));
  backend.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10));
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  EXPECT_FALSE(backend.Handle(focus));  // the app sees window events too
  EXPECT_EQ(input.joystick().direction(), glm::vec2(0));
  EXPECT_FALSE(input.joystick().held());
}

TEST_F(SdlInputTest, GamepadStickUpIsPositive) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
  // The lowest value of the axis, which SDL uses for up. Divided by 32767 it would be about
  // 1.00003 in size, outside the tolerance below.
  e.caxis.value = -32768;
  backend.Handle(e);
  EXPECT_NEAR(input.joystick().vertical(), 1.0f, 1e-5f);
}

}  // namespace
}  // namespace eh::input

/*
 * Feeds touches to an input service and checks that the on-screen stick appears at the press,
 * follows the finger with its knob and hides on release. Touches are in pixels and the rects in
 * canvas units, so the screen size must be set before positions are compared.
 */
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/level_fixture.h"
#include "game/ui/joystick_display.h"

namespace eh::game {
namespace {

TEST(JoystickDisplay, ShowsTheStickWhereItIsHeldInCanvasUnits) {
  test::LevelFixture f;
  // Matching by width alone makes the scale depend on the 540 px, not the height. The ring's
  // anchors sit in the corner, so its anchored position is the press point itself, scaled.
  f.WriteLevel(1, test::SmallLevel("", R"({"name": "HUD", "components": [{"type": "Canvas", "matchWidthOrHeight": 0}],
    "children": [{"name": "Joystick", "components": [{"type": "JoystickDisplay", "background": "./Ring", "knob": "./Ring/Knob"}],
      "children": [{"name": "Ring", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0]}],
        "children": [{"name": "Knob", "components": [{"type": "RectTransform"}]}]}]}]})"));
  f.Start(1);
  ASSERT_TRUE(f.levelErrors().empty()) << f.levelErrors().front();
  auto input = std::make_shared<input::Input>();
  f.runner().engine().SetService(input);
  ui::UiSystem::Of(f.scene()).SetScreenSize({540, 960});
  GameObject& ring = *f.scene().Find("HUD/Joystick/Ring");
  f.runner().Frame();
  EXPECT_FALSE(ring.activeSelf()) << "hidden while nobody holds the stick";

  input->PointerDown(1, {100, 200});
  // The ring stays at the press, 100 px or 200 units, while the knob shows the 50 px drag as 100
  // units.
  input->PointerMove(1, {150, 200});
  f.runner().Frame();
  ASSERT_TRUE(ring.activeSelf());
  auto* rt = ring.GetComponent<ui::RectTransform>();
  EXPECT_NEAR(rt->anchoredPosition().x, 200, 1e-3) << "540 px wide shows 1080 units: 2 units a pixel";
  EXPECT_NEAR(rt->anchoredPosition().y, 400, 1e-3);
  // The ring spans the stick's whole reach: twice the radius in pixels, times 2 units a pixel.
  EXPECT_NEAR(rt->sizeDelta().x, 2 * input->joystick().radius * 2, 1e-3);
  EXPECT_NEAR(f.scene().Find("HUD/Joystick/Ring/Knob")->GetComponent<ui::RectTransform>()->anchoredPosition().x, 100,
              1e-3);
  input->PointerUp(1, {150, 200});
  f.runner().Frame();
  EXPECT_FALSE(ring.activeSelf());
}

}  // namespace
}  // namespace eh::game

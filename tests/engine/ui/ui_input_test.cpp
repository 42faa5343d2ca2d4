/*
 * Checks which presses the UI takes and which buttons they click, by sending pointer events at
 * screen positions and recording the names of the clicked buttons. A press is taken when something
 * that accepts the pointer lies under it, and the click comes on the release over the same button.
 * Later tests add what changes the answer: hidden or disabled parts, overlap, masks, canvas order,
 * screen scale, and pointers that are lost or whose button is destroyed. The names gather in one
 * list, so tests clear it between taps.
 */
#include "engine/ui/ui_input.h"

#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

namespace eh::ui {
namespace {

using testing::Placement;
using testing::RectOf;
using testing::UiFixture;

class ButtonInput : public UiFixture {
 protected:
  // A 200x100 button in the middle of the reference screen: (440,910)-(640,1010).
  Button& MakeButton(const char* name, GameObject* parent = nullptr, Placement p = {.size = {200, 100}}) {
    GameObject& o = Element(name, p, parent);
    o.AddComponent<Image>();
    Button& b = o.AddComponent<Button>();
    // The lambda keeps the `name` pointer, not a copy of the text, so it must outlive the button.
    // The callers pass string literals.
    b.onClick = [this, name] { clicks.push_back(name); };
    return b;
  }
  UiInput& input() { return UiInput::Of(scene()); }
  // A whole tap: true when the UI took it.
  bool Tap(glm::vec2 at) {
    // The release is sent even when the press was not taken, so no pointer stays down for the next
    // tap; the result is that of the press alone.
    const bool taken = input().PointerDown(at);
    input().PointerUp(at);
    return taken;
  }

  std::vector<std::string> clicks;
};

TEST_F(ButtonInput, PressOnAButtonIsTakenAndClicksBesideItIsNot) {
  MakeButton("Play");
  struct Case {
    const char* name;
    glm::vec2 at;
    bool taken;
  };
  // The edges belong to the button: x = 640 still hits and 641 misses, and y = 1011 is one unit
  // above its top at 1010.
  const Case cases[] = {
      {"centre", {540, 960}, true},       {"lower-left corner", {440, 910}, true}, {"right edge", {640, 960}, true},
      {"just beside", {641, 960}, false}, {"above", {540, 1011}, false},           {"far away", {10, 10}, false},
  };
  for (const Case& c : cases) {
    clicks.clear();
    EXPECT_EQ(Tap(c.at), c.taken) << c.name;
    EXPECT_EQ(clicks.size(), c.taken ? 1u : 0u) << c.name;
  }
}

TEST_F(ButtonInput, HiddenDisabledOrNonInteractableButtonsLetThePointerThrough) {
  struct Case {
    const char* name;
    void (*hide)(Button&);
    bool clickInCode;  // Click() from code still works (it is not drawn, but it exists)
  };
  const Case cases[] = {
      {"object inactive", [](Button& b) { b.gameObject().SetActive(false); }, false},
      {"parent inactive", [](Button& b) { b.transform().parent()->gameObject().SetActive(false); }, false},
      {"not interactable", [](Button& b) { b.SetInteractable(false); }, false},
      {"component disabled", [](Button& b) { b.SetEnabled(false); }, false},
      {"canvas disabled",
       [](Button& b) { b.transform().root().gameObject().GetComponent<Canvas>()->SetEnabled(false); }, true},
  };
  for (const Case& c : cases) {
    // The holder stretches over the whole canvas, so the button stays in the middle and the same
    // tap would hit it if it were not hidden. It also gives the inactive parent case a parent to
    // turn off.
    GameObject& holder = Element("Holder", {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {0, 0}});
    Button& button = MakeButton(c.name, &holder);
    c.hide(button);
    clicks.clear();
    EXPECT_FALSE(Tap({540, 960})) << c.name;
    EXPECT_TRUE(clicks.empty()) << c.name;
    EXPECT_EQ(button.Click(), c.clickInCode) << c.name;
    // Cleans up for the next case: the last one disables the canvas shared by the test, and the
    // frame lets the destruction finish.
    scene().Destroy(holder);
    canvas->SetEnabled(true);
    runner.Frame();
  }
}

TEST_F(ButtonInput, ClickNeedsTheReleaseOnTheSameButtonAndShowsThePressedLook) {
  Button& button = MakeButton("Play");
  Image& look = *button.gameObject().GetComponent<Image>();
  EXPECT_TRUE(input().PointerDown({540, 960}));
  EXPECT_TRUE(button.isPressed());
  EXPECT_EQ(look.tint(), button.pressedColor);
  // Dragging off drops the pressed look at once, but the UI keeps the pointer until it is
  // released, so the release is still taken though nothing is clicked.
  input().PointerMove({900, 960});
  EXPECT_FALSE(button.isPressed()) << "dragged off";
  EXPECT_EQ(look.tint(), button.normalColor);
  EXPECT_TRUE(input().PointerUp({900, 960})) << "the UI still owned the pointer";
  EXPECT_TRUE(clicks.empty()) << "released beside it";
  EXPECT_FALSE(input().PointerUp({540, 960})) << "already up";

  button.SetInteractable(false);
  EXPECT_EQ(look.tint(), button.disabledColor);
  button.SetInteractable(true);
  EXPECT_EQ(look.tint(), button.normalColor);
}

TEST_F(ButtonInput, TopmostThingUnderThePointerDecides) {
  Button& lower = MakeButton("Lower");
  Button& upper = MakeButton("Upper", nullptr, {.position = {100, 0}, .size = {200, 100}});
  // The lower button spans x 440 to 640 and the upper one 540 to 740, so x = 600 lies on both and
  // x = 460 only on the lower.
  EXPECT_TRUE(Tap({600, 960}));
  EXPECT_EQ(clicks, std::vector<std::string>{"Upper"}) << "the later sibling draws on top";
  clicks.clear();
  EXPECT_TRUE(Tap({460, 960}));
  EXPECT_EQ(clicks, std::vector<std::string>{"Lower"}) << "where only the lower one is";

  // A panel background marked as a raycast target covers both: taken, no click.
  GameObject& panel = Element("Panel", {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {0, 0}});
  // The image has no button, so the press is taken but clicks nothing. As the latest sibling it
  // lies above both buttons.
  panel.AddComponent<Image>().SetRaycastTarget(true);
  clicks.clear();
  EXPECT_TRUE(Tap({600, 960}));
  EXPECT_TRUE(clicks.empty());
  EXPECT_TRUE(Tap({10, 10})) << "the joystick does not see presses on the panel";
  // Turned off so that it does not cover the buttons in the taps that follow.
  panel.SetActive(false);

  // A raycast-target label inside a button presses that button.
  GameObject& caption =
      Element("Caption", {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {0, 0}}, &upper.gameObject());
  caption.AddComponent<Text>().SetRaycastTarget(true);
  clicks.clear();
  EXPECT_TRUE(Tap({600, 960}));
  EXPECT_EQ(clicks, std::vector<std::string>{"Upper"});

  // A non-interactable button on top does not hide the one below.
  upper.SetInteractable(false);
  clicks.clear();
  // The caption fills the upper button and would still be a raycast target at this spot, so it is
  // switched off too. That leaves only the non-interactable button above the lower one.
  caption.GetComponent<Text>()->SetRaycastTarget(false);
  EXPECT_TRUE(Tap({600, 960}));
  EXPECT_EQ(clicks, std::vector<std::string>{"Lower"});
  (void)lower;
}

TEST_F(ButtonInput, MasksClipWhereAButtonCanBePressed) {
  GameObject& viewport = Element("Viewport", {.size = {100, 100}});  // (490,910)-(590,1010)
  viewport.AddComponent<Mask>();
  // The button spans x 390 to 690 while the mask ends at 590, so x = 620 is on the button yet
  // clipped away.
  MakeButton("Card", &viewport, {.size = {300, 60}});
  EXPECT_TRUE(Tap({540, 960}));
  EXPECT_FALSE(Tap({620, 960})) << "on the button but outside the mask";
}

TEST_F(ButtonInput, HigherCanvasesAndWindowScaleAreHonoured) {
  MakeButton("Below");
  GameObject& top = scene().CreateObject("Popup");
  // The popup's button covers the same middle as the one below, so the sort order alone must
  // decide which is clicked.
  top.AddComponent<Canvas>().sortOrder = 10;
  Element("Ok", {.size = {200, 100}}, &top).AddComponent<Button>().onClick = [this] { clicks.push_back("Ok"); };
  GameObject& world = scene().CreateObject("World");
  world.AddComponent<Canvas>().renderMode = Canvas::RenderMode::World;
  // A world canvas takes no part in screen presses, so this name must not appear among the clicks.
  world.AddComponent<Button>().onClick = [this] { clicks.push_back("World"); };

  // At half scale the 200x100 button covers 220 to 320 by 455 to 505 pixels. The old middle (540,
  // 960) is now the screen's corner, far outside it.
  ui().SetScreenSize({540, 960});  // half size: the middle is at (270, 480) pixels
  EXPECT_TRUE(Tap({270, 480}));
  EXPECT_EQ(clicks, std::vector<std::string>{"Ok"});
  clicks.clear();
  EXPECT_FALSE(Tap({540, 960})) << "pixels, not reference units";
}

TEST_F(ButtonInput, ClickMayDestroyTheButtonAndLostPointersAreForgotten) {
  Button& button = MakeButton("Close");
  // The handler destroys its own button while the release is still being handled, so the input
  // code must get through the rest of PointerUp. The frame that follows removes the object, and
  // the second tap finds nothing.
  button.onClick = [this, &button] {
    clicks.push_back("Close");
    scene().Destroy(button.gameObject());
  };
  EXPECT_TRUE(Tap({540, 960}));
  runner.Frame();
  EXPECT_FALSE(Tap({540, 960})) << "gone";
  EXPECT_EQ(clicks.size(), 1u);

  Button& again = MakeButton("Again");
  EXPECT_TRUE(input().PointerDown({540, 960}, 3));
  // The same pointer id goes down twice, as when a release was lost. The new press takes over, and
  // one release completes it with a click.
  EXPECT_TRUE(input().PointerDown({540, 960}, 3)) << "a second down without an up";
  EXPECT_TRUE(input().PointerUp({540, 960}, 3));
  EXPECT_EQ(clicks.back(), "Again");
  EXPECT_TRUE(input().PointerDown({540, 960}, 4));
  // Cancelling lifts the pressed look without a click and forgets the pointer, so its later
  // release is no longer the UI's.
  input().CancelPointers();
  EXPECT_FALSE(again.isPressed());
  EXPECT_FALSE(input().PointerUp({540, 960}, 4));
}

}  // namespace
}  // namespace eh::ui

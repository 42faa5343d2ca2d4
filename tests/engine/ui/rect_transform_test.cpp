/*
 * Checks that anchors, pivot, position and size turn into the right rectangles, and that canvases
 * scale correctly from their reference resolution. The layout tests build elements on the
 * fixture's 1080x1920 canvas and compare GetCanvasCorners() with corners worked out by hand.
 * Others move elements through the offset setters or the transform and read the corners again
 * straight away, without running a frame. The CanvasScale tests need no elements and call
 * ScaleFactor() on a canvas directly.
 */
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace eh::ui {
namespace {

using testing::Placement;
using testing::RectOf;
using testing::UiFixture;

// Corner 0 is the lower left and corner 2 the upper right. Comparing those two is enough only for
// rectangles that are not rotated.
void ExpectCorners(const std::array<glm::vec2, 4>& c, glm::vec2 min, glm::vec2 max, const std::string& what) {
  EXPECT_NEAR(c[0].x, min.x, 1e-3f) << what;
  EXPECT_NEAR(c[0].y, min.y, 1e-3f) << what;
  EXPECT_NEAR(c[2].x, max.x, 1e-3f) << what;
  EXPECT_NEAR(c[2].y, max.y, 1e-3f) << what;
}

class RectTransformLayout : public UiFixture {
 protected:
  // A 400x200 panel in the middle of the 1080x1920 reference screen: (340,860)-(740,1060).
  GameObject& Panel() { return Element("Panel", {.size = {400, 200}}); }
};

// An anchor is a fraction of the parent, the position runs from the anchor to the pivot, and size
// is added to the distance between the anchors. For the upper-right case the anchor is (740,1060),
// the pivot lands on (730,1040), and taking off 100x50 gives (630,990). For the stretched case the
// width is 400 - 20 = 380. With the pivot off the middle, x starts at 540 + 5 - 0.25 * 80 = 525.
TEST_F(RectTransformLayout, PlacesChildrenByAnchorsPivotPositionAndSize) {
  struct Case {
    const char* name;
    Placement placement;
    glm::vec2 min, max;  // expected corners in canvas units
  };
  const Case cases[] = {
      {"fixed size at the centre", {.size = {100, 50}}, {490, 935}, {590, 985}},
      {"lower-left anchor, pivot and offset",
       {.anchorMin = {0, 0}, .anchorMax = {0, 0}, .pivot = {0, 0}, .position = {10, 20}, .size = {100, 50}},
       {350, 880},
       {450, 930}},
      {"upper-right anchor pulled inwards",
       {.anchorMin = {1, 1}, .anchorMax = {1, 1}, .pivot = {1, 1}, .position = {-10, -20}, .size = {100, 50}},
       {630, 990},
       {730, 1040}},
      {"stretched with a margin",
       {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {-20, -40}},
       {350, 880},
       {730, 1040}},
      {"top strip",
       {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1}, .position = {0, -10}, .size = {0, 30}},
       {340, 1020},
       {740, 1050}},
      {"left-pivoted block placed by its centre's anchored x",
       {.anchorMin = {0, 0.5f}, .anchorMax = {0, 0.5f}, .pivot = {0.5f, 0.5f}, .position = {330, 0}, .size = {200, 42}},
       {570, 939},
       {770, 981}},
      {"pivot off the middle", {.pivot = {0.25f, 1}, .position = {5, 5}, .size = {80, 40}}, {525, 925}, {605, 965}},
  };
  GameObject& panel = Panel();
  for (const Case& c : cases) {
    // The children pile up under one panel, which is harmless because siblings do not influence
    // each other's rectangle.
    GameObject& child = Element(c.name, c.placement, &panel);
    ExpectCorners(RectOf(child).GetCanvasCorners(), c.min, c.max, c.name);
    EXPECT_NEAR(RectOf(child).rect().width(), c.max.x - c.min.x, 1e-3f) << c.name;
  }
}

// An offset is the distance from an anchor to the matching corner: offsetMin is position - pivot *
// size, and offsetMax is position + (1 - pivot) * size. In the stretched case x gives 4 - 0 = 4
// and 4 - 20 = -16, and y gives 0 + 5 = 5 and 0 - 5 = -5.
TEST_F(RectTransformLayout, CornerOffsetsMoveOneCornerAndKeepTheOther) {
  struct Case {
    const char* name;
    Placement placement;
    glm::vec2 offsetMin, offsetMax;  // expected before any change
  };
  const Case cases[] = {
      {"fixed at the centre", {.size = {100, 50}}, {-50, -25}, {50, 25}},
      {"upper-right pivot",
       {.anchorMin = {1, 1}, .anchorMax = {1, 1}, .pivot = {1, 1}, .position = {-10, -20}, .size = {100, 50}},
       {-110, -70},
       {-10, -20}},
      {"stretched",
       {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .pivot = {0, 0.5f}, .position = {4, 0}, .size = {-20, -10}},
       {4, 5},
       {-16, -5}},
  };
  GameObject& panel = Panel();
  for (const Case& c : cases) {
    RectTransform& rt = RectOf(Element(c.name, c.placement, &panel));
    EXPECT_NEAR(rt.offsetMin().x, c.offsetMin.x, 1e-4f) << c.name;
    EXPECT_NEAR(rt.offsetMin().y, c.offsetMin.y, 1e-4f) << c.name;
    EXPECT_NEAR(rt.offsetMax().x, c.offsetMax.x, 1e-4f) << c.name;
    EXPECT_NEAR(rt.offsetMax().y, c.offsetMax.y, 1e-4f) << c.name;
    const auto before = rt.GetCanvasCorners();

    // Moving one corner changes the size, and the position has to follow according to the pivot,
    // or the opposite corner would drift. The three cases use different pivots for that reason.
    rt.SetOffsetMax(c.offsetMax + glm::vec2(-30, 7));
    auto after = rt.GetCanvasCorners();
    EXPECT_NEAR(after[0].x, before[0].x, 1e-3f) << c.name << ": lower-left stays";
    EXPECT_NEAR(after[0].y, before[0].y, 1e-3f) << c.name;
    EXPECT_NEAR(after[2].x, before[2].x - 30, 1e-3f) << c.name << ": upper-right moves";
    EXPECT_NEAR(after[2].y, before[2].y + 7, 1e-3f) << c.name;

    // The first move is still in force, so the upper-right corner is expected at its shifted
    // place, 30 left of and 7 above where it began.
    rt.SetOffsetMin(c.offsetMin + glm::vec2(12, -3));
    after = rt.GetCanvasCorners();
    EXPECT_NEAR(after[0].x, before[0].x + 12, 1e-3f) << c.name << ": lower-left moves";
    EXPECT_NEAR(after[0].y, before[0].y - 3, 1e-3f) << c.name;
    EXPECT_NEAR(after[2].x, before[2].x - 30, 1e-3f) << c.name << ": upper-right stays";
    EXPECT_NEAR(after[2].y, before[2].y + 7, 1e-3f) << c.name;
  }
}

TEST_F(RectTransformLayout, MaskRightEdgeOffsetTracksProgress) {
  // A bar of width 160 with a mask stretched over it; the right edge offset is -(1 - p) * 160.
  GameObject& bar = Element(
      "Bar", {.anchorMin = {0, 1}, .anchorMax = {0, 1}, .pivot = {0, 1}, .position = {20, -30}, .size = {160, 24}});
  RectTransform& mask = RectOf(Element("Mask", {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {0, 0}}, &bar));
  const float left = 20, width = 160;
  for (float p : {1.0f, 0.6f, 0.5f, 0.25f, 0.0f}) {
    // The current y is passed back in because the setter takes both axes; another value would
    // change the height. At p = 0.25 the x offset is -120, which puts the right edge at 20 + 40 =
    // 60.
    mask.SetOffsetMax({-(1 - p) * width, mask.offsetMax().y});
    const auto corners = mask.GetCanvasCorners();
    EXPECT_NEAR(mask.offsetMax().x, -(1 - p) * width, 1e-4f) << p;
    EXPECT_NEAR(corners[0].x, left, 1e-3f) << "left edge stays at " << p;
    EXPECT_NEAR(corners[2].x, left + p * width, 1e-3f) << "right edge at " << p;
    // The bar hangs from the upper-left corner of the 1920-unit screen: its top is 30 below it and
    // its bottom another 24 lower.
    EXPECT_NEAR(corners[0].y, 1920 - 30 - 24, 1e-3f) << "height unchanged at " << p;
    EXPECT_NEAR(corners[2].y, 1920 - 30, 1e-3f) << p;
    EXPECT_NEAR(mask.offsetMin().x, 0, 1e-4f) << p;
  }
}

// The widths fill the strip exactly: 4 * 115 + 200 = 660.
TEST_F(RectTransformLayout, WaveStripBlocksSitEdgeToEdgeFromTheirCentres) {
  // Five waves over 660 units, the current (index 2) 200 wide, the others 115: a block's
  // anchored x is its centre measured from the strip's left end.
  GameObject& strip = Element(
      "Strip",
      {.anchorMin = {0, 0.5f}, .anchorMax = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {210, 0}, .size = {660, 42}});
  const float W = 200, w = 115;
  const int current = 2;
  float expectedLeft = 210;
  for (int i = 0; i < 5; ++i) {
    const float width = i == current ? W : w;
    // Blocks before the current one count only narrow widths; those after it count the wide one
    // and i - 1 narrow ones. The centres are 57.5, 172.5, 330, 487.5 and 602.5.
    const float centre = i < current ? w / 2 + i * w : i == current ? W / 2 + current * w : W + w / 2 + (i - 1) * w;
    GameObject& block =
        Element("Block", {.anchorMin = {0, 0.5f}, .anchorMax = {0, 0.5f}, .position = {centre, 0}, .size = {width, 42}},
                &strip);
    const auto c = RectOf(block).GetCanvasCorners();
    EXPECT_NEAR(c[0].x, expectedLeft, 1e-3f) << "block " << i;
    EXPECT_NEAR(c[2].x - c[0].x, width, 1e-3f) << "block " << i;
    // Each block must start where the previous one ended, so a gap or an overlap fails at the
    // block that causes it.
    expectedLeft += width;
  }
  EXPECT_NEAR(expectedLeft, 210 + 660, 1e-3f);
}

TEST_F(RectTransformLayout, TransformScaleAndRotationActAboutThePivot) {
  GameObject& icon = Element(
      "Icon", {.anchorMin = {0, 0}, .anchorMax = {0, 0}, .pivot = {0, 0}, .position = {100, 200}, .size = {40, 20}});
  icon.transform().SetLocalScale(2);
  ExpectCorners(RectOf(icon).GetCanvasCorners(), {100, 200}, {180, 240}, "grows from its lower-left pivot");

  GameObject& needle = Element(
      "Needle",
      {.anchorMin = {0, 0}, .anchorMax = {0, 0}, .pivot = {0.5f, 0}, .position = {500, 500}, .size = {10, 100}});
  // Corners keep their order when the element turns: 2 and 3 are still the needle's own upper
  // corners, although they now lie to the right. The pivot at (500,500) stays put and the 100-unit
  // length points along x.
  needle.transform().SetLocalEulerAngles({0, 0, -90});  // turned clockwise a quarter
  const auto c = RectOf(needle).GetCanvasCorners();
  // The tip (upper middle) now points right of the pivot.
  const glm::vec2 tip = (c[2] + c[3]) * 0.5f;
  EXPECT_NEAR(tip.x, 600, 1e-3f);
  EXPECT_NEAR(tip.y, 500, 1e-3f);
}

TEST_F(RectTransformLayout, NestedElementsComposeThroughEveryParent) {
  GameObject& panel = Panel();
  // The anchors span the panel's left half, 200x200, and the negative size takes 10 off each axis,
  // shared evenly by the centred pivot.
  GameObject& inner = Element("Inner", {.anchorMin = {0, 0}, .anchorMax = {0.5f, 1}, .size = {-10, -10}}, &panel);
  GameObject& leaf =
      Element("Leaf", {.anchorMin = {1, 1}, .anchorMax = {1, 1}, .pivot = {1, 1}, .size = {20, 20}}, &inner);
  // Inner: left half of the panel less 5 all round: (345,865)-(535,1055).
  ExpectCorners(RectOf(leaf).GetCanvasCorners(), {515, 1035}, {535, 1055}, "upper-right corner of the inner rect");
  // A plain object without a RectTransform in between stretches over its parent.
  GameObject& group = scene().CreateObject("Group", &inner.transform());
  GameObject& grouped =
      Element("Grouped", {.anchorMin = {0, 0}, .anchorMax = {0, 0}, .pivot = {0, 0}, .size = {10, 10}}, &group);
  ExpectCorners(RectOf(grouped).GetCanvasCorners(), {345, 865}, {355, 875}, "through a plain group");
}

// Canvas units are pixels divided by the scale factor. The square screen has ratios 1 and 0.5625,
// whose half-way blend is 0.75, and 1080 / 0.75 = 1440.
TEST_F(RectTransformLayout, ScreenCanvasRectFollowsTheWindowInCanvasUnits) {
  GameObject& full = Element("Full", {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {0, 0}});
  ui().SetScreenSize({540, 960});  // the same shape: still 1080x1920 units
  EXPECT_NEAR(RectOf(full).rect().width(), 1080, 1e-3f);
  EXPECT_NEAR(RectOf(full).rect().height(), 1920, 1e-3f);
  ui().SetScreenSize({1080, 1080});  // square, half way between width and height: 1440 units each way
  EXPECT_NEAR(RectOf(full).rect().width(), 1440, 1e-2f);
  EXPECT_NEAR(RectOf(full).rect().height(), 1440, 1e-2f);
}

// The child stays active itself but sits under an inactive panel; its corners must still be
// computed, here a strip 30 high along the panel's bottom edge.
TEST_F(RectTransformLayout, LayoutIsReadableOnInactiveObjects) {
  GameObject& panel = Panel();
  GameObject& child =
      Element("Child", {.anchorMin = {0, 0}, .anchorMax = {1, 0}, .pivot = {0.5f, 0}, .size = {0, 30}}, &panel);
  panel.SetActive(false);
  ExpectCorners(RectOf(child).GetCanvasCorners(), {340, 860}, {740, 890}, "hidden panel");
}

// The width and height ratios are blended as powers, not linearly: 2160x1920 has ratios 2 and 1,
// and half way between them is sqrt(2 * 1) = 1.414, where a linear mix would give 1.5. Match 0
// takes the width ratio alone and 1 the height ratio alone.
TEST(CanvasScale, ScreenCanvasesScaleFromTheReferenceResolution) {
  struct Case {
    glm::vec2 screen;
    float match;
    float scale;
  };
  const Case cases[] = {
      {{1080, 1920}, 0, 1},       {{1080, 1920}, 1, 1},       {{540, 960}, 0.5f, 0.5f},
      {{1080, 1080}, 0, 1},       {{1080, 1080}, 1, 0.5625f}, {{1080, 1080}, 0.5f, 0.75f},
      {{2160, 1920}, 0, 2},       {{2160, 1920}, 1, 1},       {{2160, 1920}, 0.5f, 1.41421356f},
      {{1080, 1080}, 7, 0.5625f},  // out of range: clamped to height
  };
  Runner runner;
  Canvas& canvas = runner.scene().CreateObject("Canvas").AddComponent<Canvas>();
  for (const Case& c : cases) {
    canvas.matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas.ScaleFactor(c.screen), c.scale, 1e-5f)
        << c.screen.x << "x" << c.screen.y << " match " << c.match;
  }
  // A world canvas is not fitted to the screen, so the size passed in has no effect.
  canvas.renderMode = Canvas::RenderMode::World;
  EXPECT_EQ(canvas.ScaleFactor({540, 960}), 1.0f);
}

// A reference width of 0 cannot be divided by, so the factor falls back to 1. ScaleFactor is
// called twice because the error must not be repeated on every call.
TEST(CanvasScale, BadReferenceResolutionIsReportedAndDrawsUnscaled) {
  Runner runner;
  GameObject& o = runner.scene().CreateObject("HudCanvas");
  Canvas& canvas = o.AddComponent<Canvas>();
  canvas.referenceResolution = {0, 1920};
  LogCapture log;
  EXPECT_EQ(canvas.ScaleFactor({540, 960}), 1.0f);
  EXPECT_EQ(canvas.ScaleFactor({540, 960}), 1.0f);
  EXPECT_EQ(log.Count("HudCanvas", LogLevel::Error), 1) << "reported once, naming the canvas";
}

}  // namespace
}  // namespace eh::ui

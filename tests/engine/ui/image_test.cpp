/*
 * Checks the geometry and texture coordinates an Image emits when it is partly filled, sliced or
 * held to its picture's aspect. The drawing tests place one 100x50 image, set its properties, call
 * Draw() and measure the first layer of the list that comes back. ShapeOf reduces that layer to an
 * area and bounds, so the fill cases do not depend on how the image is split into triangles. The
 * sliced test does depend on vertex order.
 */
#include "engine/ui/image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ui_fixture.h"

namespace eh::ui {
namespace {

using testing::UiFixture;

// The bounds start inside out, so the first vertex taken in replaces both min and max.
struct Shape {
  float area = 0;
  glm::vec2 min{1e9f};
  glm::vec2 max{-1e9f};
};

// Walks the indices of layer 0 three at a time. A list without layers gives area 0 and leaves the
// bounds inside out, so min and max mean nothing then.
Shape ShapeOf(const render::UiDrawList& list) {
  Shape s;
  if (list.layers.empty()) return s;
  const render::UiLayer& layer = list.layers[0];
  for (size_t i = 0; i < layer.indices.size(); i += 3) {
    const glm::vec2 p = layer.vertices[layer.indices[i]].position;
    const glm::vec2 q = layer.vertices[layer.indices[i + 1]].position;
    const glm::vec2 r = layer.vertices[layer.indices[i + 2]].position;
    // Half the cross product of two edges with its sign kept: counter-clockwise triangles add and
    // clockwise ones subtract. The positive areas expected below therefore pin the winding too,
    // and overlapping triangles would show up as extra area.
    s.area += 0.5f * ((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y));
    for (glm::vec2 v : {p, q, r}) s.min = glm::min(s.min, v), s.max = glm::max(s.max, v);
  }
  return s;
}

class ImageFill : public UiFixture {
 protected:
  // A plain 100x50 image with its lower-left corner at (100, 100).
  Image& MakeImage() {
    GameObject& o = Element(
        "Bar", {.anchorMin = {0, 0}, .anchorMax = {0, 0}, .pivot = {0, 0}, .position = {100, 100}, .size = {100, 50}});
    Image& image = o.AddComponent<Image>();
    image.SetType(Image::Type::Filled);
    return image;
  }
};

// The radial angle is measured as if the image were square and then stretched with it. An eighth
// from the bottom is 45 degrees, which reaches the corner: the triangle (50,25), (50,0), (0,0) has
// area 625, an eighth of 5000. With true angles on the 100x50 shape the ray would meet the bottom
// edge at x = 25 and cover only 312.5.
TEST_F(ImageFill, DrawsTheFilledPartOnly) {
  using M = Image::FillMethod;
  using O = Image::FillOrigin;
  struct Case {
    const char* name;
    M method;
    O origin;
    bool clockwise;
    float amount;
    float areaFraction;
    glm::vec2 min, max;  // bounds relative to the image's lower-left corner
  };
  const Case cases[] = {
      {"horizontal from the left", M::Horizontal, O::Left, true, 0.25f, 0.25f, {0, 0}, {25, 50}},
      {"horizontal from the right", M::Horizontal, O::Right, true, 0.25f, 0.25f, {75, 0}, {100, 50}},
      {"vertical from the bottom", M::Vertical, O::Bottom, true, 0.5f, 0.5f, {0, 0}, {100, 25}},
      {"vertical from the top", M::Vertical, O::Top, true, 0.3f, 0.3f, {0, 35}, {100, 50}},
      {"radial eighth from the bottom, clockwise", M::Radial360, O::Bottom, true, 0.125f, 0.125f, {0, 0}, {50, 25}},
      {"radial eighth from the bottom, counter-clockwise",
       M::Radial360,
       O::Bottom,
       false,
       0.125f,
       0.125f,
       {50, 0},
       {100, 25}},
      {"radial half from the top, clockwise", M::Radial360, O::Top, true, 0.5f, 0.5f, {50, 0}, {100, 50}},
      {"radial half from the left, clockwise", M::Radial360, O::Left, true, 0.5f, 0.5f, {0, 25}, {100, 50}},
      {"radial three quarters from the right", M::Radial360, O::Right, false, 0.75f, 0.75f, {0, 0}, {100, 50}},
      // The sweep is an angle: 3.6 degrees short of full leaves out a thin triangle by the start.
      {"radial nearly full",
       M::Radial360,
       O::Bottom,
       true,
       0.99f,
       1 - std::tan(3.6f * 3.14159265f / 180) / 8,
       {0, 0},
       {100, 50}},
      {"full", M::Radial360, O::Top, true, 1, 1, {0, 0}, {100, 50}},
  };
  Image& image = MakeImage();
  for (const Case& c : cases) {
    image.SetFillMethod(c.method);
    image.SetFillOrigin(c.origin);
    image.SetFillClockwise(c.clockwise);
    image.SetFillAmount(c.amount);
    const Shape s = ShapeOf(Draw());
    EXPECT_NEAR(s.area, c.areaFraction * 5000, 0.5f) << c.name;
    EXPECT_NEAR(s.min.x - 100, c.min.x, 1e-3f) << c.name;
    EXPECT_NEAR(s.min.y - 100, c.min.y, 1e-3f) << c.name;
    EXPECT_NEAR(s.max.x - 100, c.max.x, 1e-3f) << c.name;
    EXPECT_NEAR(s.max.y - 100, c.max.y, 1e-3f) << c.name;
  }
  // Zero must give no layer at all, not a layer of zero-area triangles.
  image.SetFillAmount(0);
  EXPECT_TRUE(Draw().layers.empty()) << "an empty fill draws nothing";
}

TEST_F(ImageFill, AmountIsClampedSoCountdownsCanTestForZero) {
  Image& image = MakeImage();
  struct Case {
    float in, out;
  };
  // NaN compares false with everything, so a clamp built on plain comparisons can let it through;
  // here it has to come out as 0.
  const Case cases[] = {{0.5f, 0.5f}, {1.5f, 1}, {-0.02f, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}, {1, 1}};
  for (const Case& c : cases) {
    image.SetFillAmount(c.in);
    EXPECT_EQ(image.fillAmount(), c.out) << c.in;
  }
  // A countdown stepping past zero reads exactly 0.
  image.SetFillAmount(0.01f);
  image.SetFillAmount(image.fillAmount() - 0.02f);
  EXPECT_EQ(image.fillAmount(), 0);
}

// A quarter fill must end a quarter of the way along the sprite's u range. A picture squeezed into
// the filled part would still reach uv.max.x.
TEST_F(ImageFill, PictureIsCutWithTheFillNotSqueezed) {
  Image& image = MakeImage();
  image.SetSprite(*resources().sprites().Find("Round"));
  image.SetFillMethod(Image::FillMethod::Horizontal);
  image.SetFillAmount(0.25f);
  const render::UiLayer& layer = Draw().layers.at(0);
  const Rect uv = image.sprite().Uv();
  float uMax = -1;
  for (const render::UiVertex& v : layer.vertices) uMax = std::max(uMax, v.uv.x);
  EXPECT_NEAR(uMax, glm::mix(uv.min.x, uv.max.x, 0.25f), 1e-6f);
}

TEST_F(ImageFill, SlicedImageKeepsItsBorders) {
  // An 8x8 px picture with 3 px borders stretched over 100x50: nine parts, the corners 3x3.
  UiAtlas atlas(64, 64);
  render::Image picture;
  picture.width = picture.height = 8;
  picture.rgba.assign(8 * 8 * 4, 255);
  Sprite sprite{atlas.image(), *atlas.Add(8, 8, picture.rgba.data()), {3, 3, 3, 3}};
  Image& image = MakeImage();
  image.SetType(Image::Type::Sliced);
  image.SetSprite(sprite);
  const render::UiLayer& layer = Draw().layers.at(0);
  // Nine parts with four vertices each, none shared between neighbours.
  EXPECT_EQ(layer.vertices.size(), 36u);
  const Rect uv = sprite.Uv();
  // The lower-left corner piece: 3x3 units showing the picture's 3x3 lower-left pixels.
  EXPECT_EQ(layer.vertices[2].position, glm::vec2(103, 103));
  EXPECT_NEAR(layer.vertices[2].uv.x, uv.min.x + 3.0f / 64, 1e-6f);
  // v falls as the picture goes up, so uv.min.y is the v of the lower edge and three pixels higher
  // is a subtraction.
  EXPECT_NEAR(layer.vertices[2].uv.y, uv.min.y - 3.0f / 64, 1e-6f);
  EXPECT_NEAR(ShapeOf(drawList).area, 5000, 1e-2f);

  image.SetBorderScale(10);  // 30-unit borders do not fit 50 units: both shrink to 25
  const render::UiLayer& shrunk = Draw().layers.at(0);
  // Only the height is too small: 30 + 30 fits into 100 units across, so x stays at 100 + 30 while
  // y is 100 + 25.
  EXPECT_EQ(shrunk.vertices[2].position, glm::vec2(130, 125));
}

// The largest square in 100x50 has sides of 50, leaving 25 free on the left and right: x runs from
// 125 to 175.
TEST_F(ImageFill, PreservedAspectCentresThePicture) {
  Image& image = MakeImage();
  image.SetType(Image::Type::Simple);
  image.SetSprite(*resources().sprites().Find("Round"));  // square
  image.SetPreserveAspect(true);
  const Shape s = ShapeOf(Draw());
  EXPECT_NEAR(s.min.x, 125, 1e-3f);
  EXPECT_NEAR(s.max.x, 175, 1e-3f);
  EXPECT_NEAR(s.max.y - s.min.y, 50, 1e-3f);
}

}  // namespace
}  // namespace eh::ui

#include "engine/ui/icon_painter.h"

#include <gtest/gtest.h>

#include <limits>

namespace eh::ui {
namespace {

int Covered(const render::Image& image) {
  int covered = 0;
  for (size_t i = 3; i < image.rgba.size(); i += 4) covered += image.rgba[i] > 0;
  return covered;
}

// Shapes reaching far past the picture are cut at its edge: the pixel range is worked out in
// floats first, since such coordinates do not fit an int.
TEST(IconPainter, ShapesFarOutsideThePictureAreCutAtItsEdge) {
  const Paint paint = Paint::Solid({1, 0, 0, 1});
  const float huge = 1e30f;
  const float most = std::numeric_limits<float>::max();
  struct Case {
    const char* name;
    std::function<void(IconPainter&)> draw;
    int covered;  // pixels of the 16 x 16 picture
  };
  const Case cases[] = {
      {"circle over everything",
       [&](IconPainter& p) {
         p.Circle({0.5f, 0.5f}, huge, paint);
       },
       256},
      {"box over everything",
       [&](IconPainter& p) {
         p.Box({-most, -most}, {most, most}, 0, paint);
       },
       256},
      {"circle far to the right",
       [&](IconPainter& p) {
         p.Circle({huge, 0.5f}, 0.2f, paint);
       },
       0},
      {"circle far to the left",
       [&](IconPainter& p) {
         p.Circle({-huge, 0.5f}, 0.2f, paint);
       },
       0},
      {"huge outline",
       [&](IconPainter& p) {
         p.Circle({0.5f, 0.5f}, 0.1f, paint.WithOutline({0, 0, 0, 1}, huge));
       },
       -1},
      {"star of too many points",
       [&](IconPainter& p) {
         p.Star({0.5f, 0.5f}, 2000000000, 0.4f, 0.2f, paint);
       },
       -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IconPainter painter(16);
    c.draw(painter);
    const render::Image image = painter.Finish();
    ASSERT_EQ(image.rgba.size(), 16u * 16u * 4u);
    if (c.covered >= 0) {
      EXPECT_EQ(Covered(image), c.covered);
    }
  }
}

}  // namespace
}  // namespace eh::ui

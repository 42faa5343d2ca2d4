/*
 * Checks the icon sheet, the atlas beneath it and the shapes that the UI resources draw
 * themselves. Pictures of one repeated byte value go in, and the tests read the same rectangle
 * back out of the atlas image, so a misplaced or overwritten piece shows as a wrong byte. The
 * sheet tests cover names, indices and refusals, the atlas test covers growth and overlap, and the
 * last test samples alpha at chosen points of the panel and the disc.
 */
#include "engine/ui/sprite_sheet.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/ui/ui_atlas.h"
#include "engine/ui/ui_resources.h"

namespace eh::ui {
namespace {

// The value goes into the alpha byte too, so a whole picture compares with one vector equality. A
// width or height of 0 gives an empty buffer, which the refusal cases use.
render::Image Filled(int w, int h, uint8_t value) {
  render::Image image;
  image.width = w;
  image.height = h;
  image.rgba.assign(static_cast<size_t>(w) * h * 4, value);
  return image;
}

// The pixels of `r` read back from the atlas.
std::vector<uint8_t> Read(const UiAtlas& atlas, const PixelRect& r) {
  std::vector<uint8_t> out;
  const render::Image& image = *atlas.image();
  for (int y = r.y; y < r.y + r.h; ++y) {
    // Rows lie a full atlas width apart, not `r.w`, so each row's start is worked out from the
    // image width and only `r.w` pixels are copied.
    const uint8_t* row = &image.rgba[(static_cast<size_t>(y) * image.width + r.x) * 4];
    out.insert(out.end(), row, row + static_cast<size_t>(r.w) * 4);
  }
  return out;
}

TEST(SpriteSheet, AddIconAppendsAndReplacesByName) {
  SpriteSheet sheet(std::make_shared<UiAtlas>(64, 64));
  EXPECT_EQ(sheet.AddIcon("Tower", Filled(8, 8, 10)), 0);
  EXPECT_EQ(sheet.AddIcon("Wall", Filled(8, 8, 20)), 1);
  // Copied by value, because the entry's rectangle can change when the name is added again and the
  // old place is needed for the comparison.
  const PixelRect towerPlace = sheet.Find("Tower")->pixels;
  const uint64_t version = sheet.version();

  EXPECT_EQ(sheet.AddIcon("Tower", Filled(8, 8, 99)), 0) << "same name keeps its index";
  EXPECT_EQ(sheet.Find(0)->pixels.x, towerPlace.x) << "same size is rewritten in place";
  EXPECT_EQ(Read(*sheet.atlas(), towerPlace), Filled(8, 8, 99).rgba);
  EXPECT_GT(sheet.version(), version);

  EXPECT_EQ(sheet.AddIcon("Tower", Filled(12, 6, 50)), 0);
  EXPECT_EQ(sheet.Find(0)->pixels.w, 12) << "another size gets a new place";
  EXPECT_EQ(Read(*sheet.atlas(), sheet.Find(0)->pixels), Filled(12, 6, 50).rgba);
  EXPECT_EQ(sheet.size(), 2);
  EXPECT_EQ(sheet.Find(2), nullptr);
  EXPECT_EQ(sheet.Find(-1), nullptr);
  EXPECT_EQ(sheet.Find("Gate"), nullptr);
}

TEST(SpriteSheet, RefusesIconsATagCannotNameOrBrokenPictures) {
  SpriteSheet sheet(std::make_shared<UiAtlas>(64, 64));
  render::Image shortPixels = Filled(8, 8, 1);
  // 8 x 8 pixels need 256 bytes, so 10 no longer match the stated size.
  shortPixels.rgba.resize(10);
  struct Case {
    const char* name;
    render::Image image;
    const char* message;
  };
  const Case cases[] = {
      {"", Filled(4, 4, 1), "cannot be written"},         {"Fire Tower", Filled(4, 4, 1), "cannot be written"},
      {"a>b", Filled(4, 4, 1), "cannot be written"},      {"Empty", Filled(0, 4, 1), "needs width * height * 4"},
      {"Short", shortPixels, "needs width * height * 4"}, {"Huge", Filled(200, 8, 1), "does not fit"},
  };
  for (const Case& c : cases) {
    // A fresh capture for each case, so the count of one belongs to this refusal alone.
    LogCapture log;
    EXPECT_EQ(sheet.AddIcon(c.name, c.image), -1) << c.name;
    EXPECT_EQ(log.Count(c.message, LogLevel::Error), 1) << c.name;
  }
  EXPECT_EQ(sheet.size(), 0);
}

TEST(UiAtlas, GrowsDownwardKeepingEveryPlaceItGaveOut) {
  UiAtlas atlas(32, 32, 128);
  const uint64_t startVersion = atlas.image()->version;
  std::vector<std::pair<PixelRect, uint8_t>> placed;
  // Two pieces of 12 fit side by side in a width of 32, so twelve pieces need at least six rows of
  // 14, which is 84 pixels. That forces growth past 32 but stays under the limit of 128.
  for (uint8_t i = 1; i <= 12; ++i) {
    const render::Image piece = Filled(12, 14, i);
    const std::optional<PixelRect> r = atlas.Add(12, 14, piece.rgba.data());
    ASSERT_TRUE(r) << int(i);
    placed.emplace_back(*r, i);
  }
  EXPECT_GT(atlas.height(), 32);
  EXPECT_GT(atlas.image()->version, startVersion);
  // Read back after the last Add, so pixels lost or moved while growing would show here.
  for (const auto& [r, value] : placed) {
    EXPECT_EQ(Read(atlas, r), Filled(12, 14, value).rgba) << "piece " << int(value);
    for (const auto& [other, v2] : placed) {
      if (v2 == value) continue;
      // Two rectangles are apart when one ends at or before the other's start on either axis;
      // touching edges are allowed.
      const bool apart =
          r.x + r.w <= other.x || other.x + other.w <= r.x || r.y + r.h <= other.y || other.y + other.h <= r.y;
      EXPECT_TRUE(apart) << int(value) << " and " << int(v2) << " overlap";
    }
  }
  // The white block stays white.
  for (uint8_t v : Read(atlas, atlas.white())) EXPECT_EQ(v, 255);

  LogCapture log;
  // 120 is below the limit of 128, so the refusal comes from the room already taken, not from the
  // picture's height alone.
  const render::Image tall = Filled(8, 120, 7);
  EXPECT_FALSE(atlas.Add(8, 120, tall.rgba.data())) << "beyond the largest height";
  EXPECT_EQ(log.Count("full", LogLevel::Error), 1);
}

// `x` and `y` count from the sprite's own corner; the + 3 picks the alpha byte of the RGBA pixel.
uint8_t AlphaAt(const Sprite& s, int x, int y) {
  const render::Image& image = *s.texture;
  return image.rgba[(static_cast<size_t>(s.pixels.y + y) * image.width + s.pixels.x + x) * 4 + 3];
}

TEST(UiResources, PanelAndDiscAreWhiteShapesWithRoundCorners) {
  const UiResources resources;
  const Sprite& panel = resources.roundedPanel();
  const Sprite& disc = resources.disc();
  ASSERT_FALSE(panel.empty());
  ASSERT_FALSE(disc.empty());
  EXPECT_EQ(panel.border, glm::vec4(18));
  EXPECT_EQ(AlphaAt(panel, 0, 0), 0) << "round corner";
  // x = 24 is past the border of 18, where the rounding has ended, so even the outermost row is
  // opaque.
  EXPECT_EQ(AlphaAt(panel, 24, 0), 255) << "straight edge";
  EXPECT_EQ(AlphaAt(panel, 24, 24), 255);
  EXPECT_EQ(AlphaAt(disc, 2, 2), 0);
  EXPECT_EQ(AlphaAt(disc, 32, 32), 255);
  EXPECT_EQ(resources.spriteSheet()->size(), 0) << "not numbered among the icons, which content adds";
}

}  // namespace
}  // namespace eh::ui

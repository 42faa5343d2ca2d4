// The icons labels draw by number open the sheet in the game's order, wherever their files lie;
// the shipped ones are real pictures.
#include "game/core/inline_icons.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "app/options.h"
#include "content/icon_library.h"
#include "engine/ui/sprite_sheet.h"
#include "support/temp_dir.h"

namespace eh::content {
namespace {

// One small picture serves for every file, since these tests look only at names and their order.
constexpr const char* kDot = R"({"size": 16, "shapes": [{"shape": "circle", "center": [0.5, 0.5], "radius": 0.4}]})";

// Holds no IconLibrary, because each test passes its own list of leading names to the constructor.
struct LeadingIcons : ::testing::Test {
  test::TempDir dir;
  std::shared_ptr<ui::SpriteSheet> sheet = std::make_shared<ui::SpriteSheet>(std::make_shared<ui::UiAtlas>());
  std::vector<std::string> errors;

  // Reads the names by sheet index, the same number a label writes in its sprite tag.
  std::vector<std::string> Order() const {
    std::vector<std::string> out;
    for (int i = 0; i < sheet->size(); ++i) out.push_back(sheet->NameOf(i));
    return out;
  }
};

TEST_F(LeadingIcons, OpenTheSheetInTheirOrderThenTheOthersByPath) {
  for (const char* file : {"icons/a/Apple.json", "icons/z/Wood.json", "icons/b/Gold.json", "icons/Zebra.json"}) {
    dir.Write(file, kDot);
  }
  // The leading names come first in the order given here, although Wood's folder sorts last. Apple
  // and Zebra follow by path; a capital Z (90) sorts before a small a (97) when bytes are
  // compared.
  IconLibrary icons(dir.str(), {"Gold", "Wood"});
  icons.AddTo(sheet, errors);
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_EQ(Order(), (std::vector<std::string>{"Gold", "Wood", "Zebra", "Apple"}))
      << "others in path order: icons/Zebra.json sorts before icons/a/";
}

TEST_F(LeadingIcons, AMissingOneIsAnErrorNamingItsNumber) {
  dir.Write("icons/Gold.json", kDot);
  dir.Write("icons/Stone.json", kDot);
  IconLibrary icons(dir.str(), {"Gold", "Wood", "Stone"});
  icons.AddTo(sheet, errors);
  // One missing icon gives two errors here. Gold takes number 0 and Wood is absent, so Stone lands
  // on 1 while labels ask for it as 2.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("no icon 'Wood'"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("<sprite index=1>"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("icon 'Stone' is number 1 of the sheet; labels draw it as <sprite index=2>"),
            std::string::npos)
      << errors[1];
}

TEST_F(LeadingIcons, AContentFolderWithoutIconsLacksThemAll) {
  IconLibrary icons(dir.str(), {"Gold"});
  icons.AddTo(sheet, errors);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("no icon 'Gold'"), std::string::npos) << errors[0];
}

// The shipped pictures: the game's icons first, each with ink, a transparent surround, and
// unlike the others.
TEST(ShippedInlineIcons, OpenTheSheetInTheGamesOrderAsDistinctPictures) {
  const std::string assets = app::ResolveAssetsDir({});
  auto sheet = std::make_shared<ui::SpriteSheet>(std::make_shared<ui::UiAtlas>());
  std::vector<std::string> errors;
  // The inner braces hold a pair of iterators, so the list is a copy of all the game's names and
  // not a list of two.
  IconLibrary icons(assets, {game::kInlineIconNames.begin(), game::kInlineIconNames.end()});
  icons.AddTo(sheet, errors);
  ASSERT_TRUE(errors.empty()) << errors.front();

  std::set<std::vector<uint8_t>> seen;
  for (size_t i = 0; i < game::kInlineIconNames.size(); ++i) {
    const std::string name(game::kInlineIconNames[i]);
    SCOPED_TRACE(name);
    // Stops at the first icon out of place, since the lookup by index below would then examine the
    // wrong picture.
    ASSERT_EQ(sheet->NameOf(static_cast<int>(i)), name);
    const ui::Sprite& s = *sheet->Find(static_cast<int>(i));
    EXPECT_EQ(s.pixels.w, 64);
    const render::Image& atlas = *sheet->atlas()->image();
    std::vector<uint8_t> px;
    for (int y = s.pixels.y; y < s.pixels.y + s.pixels.h; ++y) {
      // The picture is a window in a wider atlas, so it is copied row by row; one block copy would
      // take in the neighbours' pixels.
      const uint8_t* row = &atlas.rgba[(static_cast<size_t>(y) * atlas.width + s.pixels.x) * 4];
      px.insert(px.end(), row, row + static_cast<size_t>(s.pixels.w) * 4);
    }
    int opaque = 0, clear = 0;
    // Starts at byte 3 and steps by 4 to visit only alpha. Soft edge pixels, from 1 to 250, count
    // for neither side.
    for (size_t k = 3; k < px.size(); k += 4) opaque += px[k] > 250, clear += px[k] == 0;
    // Of 4096 pixels more than 819 must be opaque and, below, more than 409 fully clear.
    EXPECT_GT(opaque, 64 * 64 / 5) << "has ink";
    EXPECT_GT(clear, 64 * 64 / 10) << "has a transparent surround";
    // insert reports false when an equal block of pixels is already in the set, which is how two
    // identical pictures are caught.
    EXPECT_TRUE(seen.insert(px).second) << "differs from the others";
  }
}

}  // namespace
}  // namespace eh::content

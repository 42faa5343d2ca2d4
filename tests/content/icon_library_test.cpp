/*
 * Paints icon files from a temporary folder into a sprite sheet and checks the names, sizes,
 * pixels and errors that result. The library is constructed while the folder is still empty, so
 * the tests rely on AddTo to look for files: each test writes its JSON first, calls AddTo with the
 * shared sheet and error list, and then inspects both. The broken files run as a parameterised
 * suite on the same fixture.
 */
#include "content/icon_library.h"

#include <gtest/gtest.h>

#include "engine/ui/sprite_sheet.h"
#include "support/temp_dir.h"

namespace eh::content {
namespace {

// Members are initialised in the order they are declared, so `dir` must stay above `icons`, which
// takes its path.
struct IconLibraryTest : ::testing::Test {
  test::TempDir dir;
  IconLibrary icons{dir.str()};
  std::shared_ptr<ui::SpriteSheet> sheet = std::make_shared<ui::SpriteSheet>(std::make_shared<ui::UiAtlas>());
  std::vector<std::string> errors;

  // The picture's RGBA at pixel (x, y) from the top-left.
  glm::vec4 Pixel(const std::string& name, int x, int y) {
    // The name must be in the sheet: Find gives null for an unknown one, and the result is used
    // here unchecked.
    const ui::Sprite* s = sheet->Find(name);
    const render::Image& atlas = *s->texture;
    // Pixels are stored row by row over the whole atlas, four bytes each, so the picture's own
    // corner is added first. With a picture at (10, 20) in an atlas 256 wide, pixel (2, 3) starts
    // at 4 * (23 * 256 + 12) = 23600.
    const size_t at = 4 * (static_cast<size_t>(s->pixels.y + y) * static_cast<size_t>(atlas.width) +
                           static_cast<size_t>(s->pixels.x + x));
    // Dividing by 255 maps a full byte to exactly 1 and an empty one to exactly 0, which lets the
    // tests compare pure colours with EXPECT_EQ.
    return glm::vec4(atlas.rgba[at], atlas.rgba[at + 1], atlas.rgba[at + 2], atlas.rgba[at + 3]) / 255.0f;
  }
};

TEST_F(IconLibraryTest, PaintsEachFileUnderItsNameOnce) {
  dir.Write("icons/turrets/Lock.json", R"({"size": 32, "shapes": [
    {"shape": "box", "min": [0, 0], "max": [1, 0.5], "color": "#ff0000"},
    {"shape": "circle", "center": [0.5, 0.75], "radius": 0.2, "color": "#0000ff"}]})");
  dir.Write("icons/Flame.json", R"({"shapes": [{"shape": "teardrop", "base": [0.5, 0.7], "radius": 0.2, "height": 0.5,
    "color": "#ffcc00", "bottom": "#ff3300", "outline": "#000000", "outlineWidth": 0.03}]})");
  icons.AddTo(sheet, errors);
  ASSERT_TRUE(errors.empty()) << errors.front();
  // The folder is not part of the name: icons/turrets/Lock.json is just "Lock".
  EXPECT_EQ(icons.Names(), (std::vector<std::string>{"Flame", "Lock"}));
  ASSERT_NE(sheet->Find("Lock"), nullptr);
  EXPECT_EQ(sheet->Find("Lock")->pixels.w, 32);
  EXPECT_EQ(sheet->Find("Flame")->pixels.w, 64) << "64 px unless the file says";
  // Lock is 32 px wide and y grows downwards, so the box covers rows 0 to 15 and row 4 is red. Row
  // 24 is 24 / 32 = 0.75 of the way down, at the centre of the blue circle. Pixel (2, 30) lies
  // below the box and well to the left of the circle.
  EXPECT_EQ(Pixel("Lock", 16, 4), glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(Pixel("Lock", 16, 24), glm::vec4(0, 0, 1, 1));
  EXPECT_EQ(Pixel("Lock", 2, 30).a, 0) << "outside every shape";

  const int before = sheet->size();
  // Adding the same library to the same sheet again must not paint the icons a second time.
  icons.AddTo(sheet, errors);
  EXPECT_EQ(sheet->size(), before);
}

struct BrokenIcon {
  const char* json;
  const char* error;  // part of the message
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one IconLibraryTest already has.
class BrokenIcons : public IconLibraryTest, public ::testing::WithParamInterface<BrokenIcon> {};

TEST_P(BrokenIcons, AreSkippedWithAnErrorNamingTheFileAndTheRule) {
  dir.Write("icons/Bad.json", GetParam().json);
  // A sound file next to the broken one shows that one bad icon does not stop the rest; the single
  // error must belong to Bad.json.
  dir.Write("icons/Good.json", R"({"shapes": [{"shape": "circle", "center": [0.5, 0.5], "radius": 0.3}]})");
  icons.AddTo(sheet, errors);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Bad.json"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find(GetParam().error), std::string::npos) << errors[0];
  EXPECT_EQ(sheet->Find("Bad"), nullptr);
  EXPECT_NE(sheet->Find("Good"), nullptr);
}

// Positions may lie from -1 to 2 and lengths from 0 to 2, both in units of the picture. The large
// values are picked to reach these rules: -3e38 and 3e9 still fit a float, and 2000000000 still
// fits a 32-bit int, so it is the range check that refuses them and not the number conversion.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenIcons,
    ::testing::Values(BrokenIcon{R"({"shapes": [{"shape": "hexagon"}]})", "unknown shape 'hexagon'"},
                      BrokenIcon{R"({"shapes": [{"shape": "circle", "center": [0.5, 0.5]}]})", "needs \"radius\""},
                      BrokenIcon{R"({"shapes": [{"shape": "circle", "center": [0.5, 0.5], "radius": 0.2, "rim": 1}]})",
                                 "unknown key 'rim'"},
                      BrokenIcon{R"({"shapes": [{"shape": "polygon", "points": [[0, 0], [1, 1]]}]})",
                                 "at least 3 points"},
                      BrokenIcon{R"({"size": 2, "shapes": []})", "size is 8 to 512"},
                      BrokenIcon{R"({"shape": []})", "a list of \"shapes\""},
                      BrokenIcon{R"({"shapes": [{"shape": "box", "min": [0, 0], "max": [1]}]})", "/shapes/0/max"},
                      // Coordinates and sizes far outside the picture, which the painter cannot
                      // turn into pixels.
                      BrokenIcon{R"({"shapes": [{"shape": "circle", "center": [1e30, 0.5], "radius": 0.2}]})",
                                 "/shapes/0/center: center must lie within -1 to 2 of the unit box"},
                      BrokenIcon{R"({"shapes": [{"shape": "circle", "center": [0.5, 0.5], "radius": 3e9}]})",
                                 "/shapes/0/radius: radius must be 0 to 2 of the unit box"},
                      BrokenIcon{R"({"shapes": [{"shape": "ring", "center": [0.5, 0.5], "radius": 0.3,
                                    "width": -1}]})",
                                 "/shapes/0/width: width must be 0 to 2"},
                      BrokenIcon{R"({"shapes": [{"shape": "ellipse", "center": [0.5, 0.5], "radii": [0.2, 1e9]}]})",
                                 "/shapes/0/radii: radii must be 0 to 2"},
                      BrokenIcon{R"({"shapes": [{"shape": "box", "min": [-3e38, 0], "max": [1, 1]}]})",
                                 "/shapes/0/min: min must lie within"},
                      BrokenIcon{R"({"shapes": [{"shape": "box", "min": [0, 0], "max": [1, 1], "cornerRadius": 9}]})",
                                 "/shapes/0/cornerRadius: cornerRadius must be 0 to 2"},
                      BrokenIcon{R"({"shapes": [{"shape": "polygon", "points": [[0, 0], [1, 0], [0, 4e9]]}]})",
                                 "/shapes/0/points: points must lie within"},
                      BrokenIcon{R"({"shapes": [{"shape": "capsule", "from": [0, 0], "to": [1e20, 1],
                                    "radius": 0.1}]})",
                                 "/shapes/0/to: to must lie within"},
                      BrokenIcon{R"({"shapes": [{"shape": "teardrop", "base": [0.5, 0.7], "radius": 0.2,
                                    "height": 1e10}]})",
                                 "/shapes/0/height: height must be 0 to 2"},
                      BrokenIcon{R"({"shapes": [{"shape": "circle", "center": [0.5, 0.5], "radius": 0.2,
                                    "outlineWidth": 1e20}]})",
                                 "/shapes/0/outlineWidth: outlineWidth must be 0 to 2"},
                      BrokenIcon{R"({"shapes": [{"shape": "star", "center": [0.5, 0.5], "points": 2000000000,
                                    "outer": 0.4, "inner": 0.2}]})",
                                 "a star needs at least 2 points and at most 64"}));

// As names carry no folder, the two files clash. The single error also shows that an empty list of
// shapes is accepted.
TEST_F(IconLibraryTest, TwoFilesWithOneNameAreAnError) {
  dir.Write("icons/a/Gun.json", R"({"shapes": []})");
  dir.Write("icons/b/Gun.json", R"({"shapes": []})");
  icons.AddTo(sheet, errors);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("also named 'Gun'"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace eh::content

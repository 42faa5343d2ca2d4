/*
 * Checks how text becomes positioned quads, from UTF-8 decoding and tag parsing to alignment,
 * wrapping and inline icons. The fixture sends each string through the parser and then the layout,
 * and the expected positions are computed from the same font's metrics and advances, so they hold
 * for whichever font is loaded. Coordinates grow upward from the box's lower-left corner. The last
 * tests load bad fonts and check that the failure is logged and that a label without a font draws
 * nothing.
 */
#include "engine/ui/text_layout.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

namespace eh::ui {
namespace {

using testing::SharedResources;

// The font and the sheet are references into the shared resources, which a static pointer keeps
// alive for the whole program. The regular font must have loaded, because the constructor
// dereferences it unchecked.
class TextLayoutTest : public ::testing::Test {
 protected:
  TextLayoutTest() : font(*SharedResources()->font(FontStyle::Regular)), sheet(SharedResources()->sprites()) {}

  // Returns the fixture's one layout, so the next call overwrites what an earlier reference shows.
  // Read the results before laying out another text.
  const TextLayout& Lay(std::string_view text, TextStyle style, glm::vec2 box) {
    ParseRichText(text, &sheet, runs);
    // The last bake is used here, so tests that compare ink must ask for the same bake index.
    LayOutText(runs, font, font.bakeCount() - 1, &sheet, style, box, layout);
    return layout;
  }
  // The font gives advances in units of one em; multiplying by the size gives box units. Kerning
  // is not included.
  float Advance(char32_t c, float size) const { return font.Advance(font.GlyphOf(c)) * size; }

  const Font& font;
  const SpriteSheet& sheet;
  std::vector<RichTextRun> runs;
  TextLayout layout;
};

TEST_F(TextLayoutTest, AlignsTheBlockInItsRectangle) {
  // One capital H, 40 units per em, in a 400x100 box: its ink spans the capital height above
  // the baseline and starts at its left bearing.
  const float size = 40;
  const Font::Metrics& m = font.metrics();
  // The descent is negative, below the baseline, so subtracting it adds its depth to the line's
  // height.
  const float block = (m.ascent - m.descent) * size;
  const float inkWidth = (font.BitmapOf(font.bakeCount() - 1, font.GlyphOf('H')).boxMax.x -
                          font.BitmapOf(font.bakeCount() - 1, font.GlyphOf('H')).boxMin.x) *
                         size;
  const float bearing = font.BitmapOf(font.bakeCount() - 1, font.GlyphOf('H')).boxMin.x * size;
  const float advance = Advance('H', size);
  struct Case {
    HAlign h;
    VAlign v;
    float penX;      // where the glyph's pen starts
    float baseline;  // where its baseline sits
  };
  // The baseline lies one ascent below the block's top. That top is 100 for Top, (100 + block) / 2
  // for Middle and the block's own height for Bottom, which leaves the baseline at minus the
  // descent.
  const Case cases[] = {
      {HAlign::Left, VAlign::Top, 0, 100 - m.ascent * size},
      {HAlign::Center, VAlign::Top, (400 - advance) / 2, 100 - m.ascent * size},
      {HAlign::Right, VAlign::Top, 400 - advance, 100 - m.ascent * size},
      {HAlign::Left, VAlign::Middle, 0, (100 + block) / 2 - m.ascent * size},
      {HAlign::Right, VAlign::Bottom, 400 - advance, -m.descent * size},
  };
  for (const Case& c : cases) {
    const TextLayout& l = Lay("H", {.fontSize = size, .hAlign = c.h, .vAlign = c.v}, {400, 100});
    ASSERT_EQ(l.quads.size(), 1u);
    const Rect& ink = l.quads[0].box;
    const std::string what = "h" + std::to_string(int(c.h)) + " v" + std::to_string(int(c.v));
    // The pen position is where the advance begins; the ink starts one left bearing further on.
    EXPECT_NEAR(ink.min.x, c.penX + bearing, 1e-3f) << what;
    EXPECT_NEAR(ink.width(), inkWidth, 1e-3f) << what;
    // The ink is pixel-snapped in the bake: within a bake pixel of the true outline.
    const float pixel = size / font.bakeSize(font.bakeCount() - 1);
    EXPECT_NEAR(ink.min.y, c.baseline, pixel) << what;
    EXPECT_NEAR(ink.max.y, c.baseline + m.capHeight * size, pixel) << what;
  }
}

TEST_F(TextLayoutTest, BreaksLinesAtNewlinesAndWhenWrappingAtBlanks) {
  const float size = 30;
  const float word = Advance('a', size) * 3;
  const float blank = Advance(' ', size);
  // Two words and one blank fit with 1 unit to spare, so rounding cannot push the second word
  // down, while a third word is too wide.
  const glm::vec2 fitsTwoWords{word * 2 + blank + 1, 200};
  struct Case {
    const char* text;
    bool wrap;
    int lines;
    float widest;  // negative: at most the box's width
  };
  const Case cases[] = {
      {"aaa aaa aaa", false, 1, word * 3 + blank * 2},
      {"aaa aaa aaa", true, 2, word * 2 + blank},
      {"aaa\naaa", false, 2, word},
      {"aaa\n\naaa", false, 3, word},
      {"aaa aaa    aaa", true, 2, word * 2 + blank},  // the blanks at the break go
      {"aaaaaaaaa", true, 2, -1},                     // a word wider than the box breaks inside
  };
  for (const Case& c : cases) {
    const TextLayout& l = Lay(c.text, {.fontSize = size, .hAlign = HAlign::Left, .wrap = c.wrap}, fitsTwoWords);
    EXPECT_EQ(l.lineCount, c.lines) << c.text;
    // A word broken inside has no width known beforehand, so that case checks just that the lines
    // stay within the box.
    if (c.widest >= 0) {
      EXPECT_NEAR(l.size.x, c.widest, 1e-3f) << c.text;
    } else {
      EXPECT_LE(l.size.x, fitsTwoWords.x) << c.text;
    }
  }
  // The second line of a wrapped text starts at the left edge again.
  const TextLayout& l = Lay("aaa aaa aaa", {.fontSize = size, .hAlign = HAlign::Left, .wrap = true}, fitsTwoWords);
  // Blanks make no quads, so the first two words of three letters fill quads 0 to 5 and the third
  // word starts at 6.
  const Rect& thirdWordFirstGlyph = l.quads[6].box;
  EXPECT_LT(thirdWordFirstGlyph.min.x, Advance('a', size) * 0.5f);
  // y grows upward, so a lower line has the smaller values: the top of this glyph must be under
  // the bottom of the first.
  EXPECT_LT(thirdWordFirstGlyph.max.y, l.quads[0].box.min.y) << "below the first line";
}

TEST_F(TextLayoutTest, InlineIconSitsAfterTheTextAtTheCapitalsMiddle) {
  const float size = 50;
  const TextLayout& l =
      Lay("+3<sprite index=1>", {.fontSize = size, .hAlign = HAlign::Left, .vAlign = VAlign::Top}, {400, 100});
  // One quad each for the plus, the digit and the icon; the tag's own characters must not be
  // drawn.
  ASSERT_EQ(l.quads.size(), 3u);
  const TextQuad& icon = l.quads[2];
  ASSERT_TRUE(icon.icon);
  const Sprite& log = *sheet.Find(1);
  EXPECT_EQ(icon.pixels.x, log.pixels.x);
  EXPECT_EQ(icon.pixels.y, log.pixels.y);
  // The pen after the text includes the kerning between the two characters, otherwise the icon
  // would be expected slightly off in a font that kerns this pair.
  const float pen = Advance('+', size) + font.Kerning(font.GlyphOf('+'), font.GlyphOf('3')) * size + Advance('3', size);
  EXPECT_NEAR(icon.box.min.x, pen + kIconGapEm * size, 1e-3f);
  EXPECT_NEAR(icon.box.height(), kIconHeightEm * size, 1e-3f);
  EXPECT_NEAR(icon.box.width(), kIconHeightEm * size, 1e-3f) << "square icon";
  const float baseline = 100 - font.metrics().ascent * size;
  // Centred on half the capital height above the baseline, not on the middle of the whole line.
  EXPECT_NEAR(icon.box.center().y, baseline + font.metrics().capHeight * size / 2, 1e-3f);
  // The line's width counts a gap on both sides of the icon, although nothing follows it.
  EXPECT_NEAR(l.size.x, pen + (kIconHeightEm + 2 * kIconGapEm) * size, 1e-3f);
}

TEST_F(TextLayoutTest, UnknownCharactersAndBrokenUtf8DrawTheReplacementGlyph) {
  std::vector<char32_t> cps;
  DecodeUtf8("a\xC3\xA9\xFF\xE2\x82", cps);  // a, e-acute, a stray byte, a cut sequence
  // Five characters mean that the two bytes of the cut sequence are replaced one by one: two good
  // characters, the stray byte, then two more.
  ASSERT_EQ(cps.size(), 5u);
  EXPECT_EQ(cps[0], U'a');
  EXPECT_EQ(cps[1], U'\u00E9');
  EXPECT_EQ(cps[2], U'\uFFFD');
  EXPECT_EQ(cps[3], U'\uFFFD');
  EXPECT_EQ(font.GlyphOf(U'\u4E2D'), font.GlyphOf(U'\uFFFD')) << "a character the bake lacks";
  const TextLayout& l = Lay("\xFF", {.fontSize = 20}, {100, 40});
  EXPECT_EQ(l.quads.size(), 1u);
}

TEST(TextFont, MissingFontIsReportedAndItsLabelsDrawNothing) {
  LogCapture log;
  UiResourcesConfig config;
  config.regularFont = "/no/such/dir/Missing.ttf";
  // Its own resources instead of the shared ones, so the missing font does not reach other tests.
  auto resources = std::make_shared<UiResources>(config);
  EXPECT_EQ(resources->font(FontStyle::Regular), nullptr);
  EXPECT_NE(resources->font(FontStyle::Bold), nullptr);
  EXPECT_EQ(log.Count("/no/such/dir/Missing.ttf", LogLevel::Error), 1);

  Runner runner;
  // The service is set before the canvas and the label exist, so this scene works with the
  // resources that lack the regular font.
  runner.engine().SetService(resources);
  GameObject& canvasObject = runner.scene().CreateObject("Canvas");
  canvasObject.AddComponent<Canvas>();
  GameObject& label = runner.scene().CreateObject("Label", &canvasObject.transform());
  label.AddComponent<RectTransform>();
  Text& text = label.AddComponent<Text>();
  text.SetText("12");
  render::UiDrawList list;
  UiSystem::Of(runner.scene()).BuildDrawList({540, 960}, list);
  EXPECT_TRUE(list.layers.empty());
  EXPECT_EQ(text.text(), "12") << "game logic still reads its text";
  // The bold font did load, so the same label draws once it changes style; only the missing font
  // kept it from the list.
  text.SetFontStyle(FontStyle::Bold);
  UiSystem::Of(runner.scene()).BuildDrawList({540, 960}, list);
  EXPECT_EQ(list.layers.size(), 1u);
}

TEST(TextFont, NotAFontIsReported) {
  LogCapture log;
  UiAtlas atlas(64, 64);
  const float sizes[] = {16};
  // This path exists on Linux and can be read, so the error must come from the contents and not
  // from a missing file.
  EXPECT_EQ(Font::Load("/proc/self/cmdline", atlas, sizes), nullptr);
  EXPECT_EQ(log.Count("is not a TrueType font", LogLevel::Error), 1);
}

}  // namespace
}  // namespace eh::ui

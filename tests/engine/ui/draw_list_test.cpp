/*
 * Exercises the path from a tree of UI objects to the draw list: a test builds elements under a
 * canvas, calls Draw() and inspects the resulting layers, commands and vertices. Quads are told
 * apart by vertex colour, or by the atlas block their UVs fall in, and their bounds are compared
 * with layouts worked out by hand. Several tests change a component and draw again, so they also
 * cover what must be refreshed between draws. Layers taken from an earlier Draw() should be
 * fetched again after the next one.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "engine/ui/sprite_sheet.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

namespace eh::ui {
namespace {

using testing::Placement;
using testing::RectOf;
using testing::UiFixture;

// The bounds start inverted, so the first vertex sets both ends. With no match, vertices stays 0
// and min remains above max, so check the count when a match is not certain.
struct Bounds {
  glm::vec2 min{1e9f};
  glm::vec2 max{-1e9f};
  glm::vec2 uvMin{1e9f};
  glm::vec2 uvMax{-1e9f};
  int vertices = 0;
};

// Bounds of the vertices whose colour is `color` (tests tell their quads apart by colour).
Bounds OfColor(const render::UiLayer& layer, glm::vec4 color) {
  Bounds b;
  for (const render::UiVertex& v : layer.vertices) {
    // A vertex is skipped as soon as one channel, alpha included, is off by more than 1e-4.
    if (glm::any(glm::greaterThan(glm::abs(v.color - color), glm::vec4(1e-4f)))) continue;
    b.min = glm::min(b.min, v.position);
    b.max = glm::max(b.max, v.position);
    b.uvMin = glm::min(b.uvMin, v.uv);
    b.uvMax = glm::max(b.uvMax, v.uv);
    ++b.vertices;
  }
  return b;
}

// Vertices whose UVs lie in the block of `sprite`.
Bounds OfSprite(const render::UiLayer& layer, const Sprite& sprite) {
  const Rect uv = sprite.Uv();
  Bounds b;
  for (const render::UiVertex& v : layer.vertices) {
    // The y tests are reversed because v runs downwards: the block's min.y is its larger v. The
    // small margin keeps vertices lying on the block's border. Only the position bounds are filled
    // here, not uvMin and uvMax.
    if (v.uv.x < uv.min.x - 1e-6f || v.uv.x > uv.max.x + 1e-6f || v.uv.y > uv.min.y + 1e-6f ||
        v.uv.y < uv.max.y - 1e-6f)
      continue;
    b.min = glm::min(b.min, v.position);
    b.max = glm::max(b.max, v.position);
    ++b.vertices;
  }
  return b;
}

class DrawList : public UiFixture {};

TEST_F(DrawList, LabelWithAnInlineIconDrawsTheIconWhereTheTextEnds) {
  // "+3" and an icon, 50 units per em, left and top aligned in a 400x100 label centred on a
  // 540x960 window (half the reference size, so canvas units are half a pixel).
  GameObject& label = Element("Label", {.size = {400, 100}});
  Text& text = label.AddComponent<Text>();
  text.SetText("+3<sprite index=1>");
  text.SetFontSize(50);
  text.SetAlignment(HAlign::Left, VAlign::Top);
  text.SetColor({1, 0.9f, 0.2f, 0.8f});
  const render::UiDrawList& list = Draw({540, 960});

  ASSERT_EQ(list.layers.size(), 1u);
  const render::UiLayer& layer = list.layers[0];
  EXPECT_EQ(layer.space, render::UiLayer::Space::Screen);
  ASSERT_EQ(layer.commands.size(), 1u) << "glyphs and icons share the UI atlas";
  EXPECT_EQ(layer.commands[0].texture, resources().texture());
  // A quad is two triangles, so six indices each for the plus sign, the digit and the icon.
  EXPECT_EQ(layer.commands[0].indexCount, 3u * 6u) << "three quads";

  const Font& font = *resources().font(FontStyle::Regular);
  const float size = 50, scale = 0.5f;
  // Advances and kerning are in em, so the sum is multiplied by the font size to give the pen
  // position after the second glyph in canvas units.
  const float pen = (font.Advance(font.GlyphOf('+')) + font.Kerning(font.GlyphOf('+'), font.GlyphOf('3')) +
                     font.Advance(font.GlyphOf('3'))) *
                    size;
  // The full canvas is 1080x1920 units, so its centre is (540, 960) and the 400x100 label starts
  // at (340, 910). Everything is worked out in these units and multiplied by scale only when
  // compared with pixels.
  const glm::vec2 labelMin(540 - 200, 960 - 50);  // canvas units
  const float left = labelMin.x + pen + kIconGapEm * size;
  // From the label's top at 1010, going down by the ascent reaches the baseline, and going up by
  // half the capital height gives the line on which the icon is centred.
  const float middle = labelMin.y + 100 - font.metrics().ascent * size + font.metrics().capHeight * size / 2;
  const float half = kIconHeightEm * size / 2;

  const Bounds icon = OfSprite(layer, *resources().sprites().Find(1));
  ASSERT_EQ(icon.vertices, 4);
  EXPECT_NEAR(icon.min.x, left * scale, 1e-2f);
  // The width is taken as twice half the height, because this icon is expected to be square.
  EXPECT_NEAR(icon.max.x, (left + 2 * half) * scale, 1e-2f);
  EXPECT_NEAR(icon.min.y, (middle - half) * scale, 1e-2f);
  EXPECT_NEAR(icon.max.y, (middle + half) * scale, 1e-2f);
  // The icon keeps its own colours and takes the label's alpha.
  const Bounds white = OfColor(layer, {1, 1, 1, 0.8f});
  EXPECT_EQ(white.vertices, 4);
  EXPECT_EQ(OfColor(layer, text.color()).vertices, 8) << "the two glyphs take the label's colour";
}

// The layout made by the first Draw() has to be dropped when the sheet gains an icon, although the
// label's text is not touched in between.
TEST_F(DrawList, LabelLaysOutAgainWhenItsTextOrItsSheetChanges) {
  auto sheet = std::make_shared<SpriteSheet>(std::make_shared<UiAtlas>(64, 64));
  GameObject& label = Element("Needed", {.size = {600, 100}});
  Text& text = label.AddComponent<Text>();
  text.SetSpriteSheet(sheet);
  text.SetText("<sprite name=Tower>");
  const size_t asText = Draw().layers.at(0).vertices.size();
  // The tag has 19 characters, but the space produces no quad, which leaves 18 quads of four
  // vertices.
  EXPECT_EQ(asText, 4u * 18u) << "an unknown name is drawn as its 18 visible characters";

  render::Image tower;
  tower.width = tower.height = 8;
  tower.rgba.assign(8 * 8 * 4, 200);
  // Must come after the first Draw(): added earlier, the name would be known from the start and no
  // new layout would be needed.
  sheet->AddIcon("Tower", tower);
  const render::UiLayer& layer = Draw().layers.at(0);
  ASSERT_EQ(layer.vertices.size(), 4u) << "the same text now names an icon";
  ASSERT_EQ(layer.commands.size(), 1u);
  EXPECT_EQ(layer.commands[0].texture, sheet->atlas()->image()) << "from the label's own sheet";

  text.SetText("<sprite name=Tower> 2");
  // Icon and digit give two quads, and the space again gives none.
  EXPECT_EQ(Draw().layers.at(0).vertices.size(), 8u);
  EXPECT_EQ(Draw().layers.at(0).commands.size(), 2u) << "icon from its sheet, digit from the font atlas";
}

TEST_F(DrawList, DrawsParentsBeforeChildrenAndSkipsWhatIsHidden) {
  const glm::vec4 red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1}, grey{0.5f, 0.5f, 0.5f, 1};
  GameObject& panel = Element("Panel", {.size = {400, 400}});
  panel.AddComponent<Image>().SetColor(red);
  GameObject& first = Element("First", {.size = {100, 100}}, &panel);
  first.AddComponent<Image>().SetColor(green);
  GameObject& second = Element("Second", {.size = {50, 50}}, &panel);
  second.AddComponent<Image>().SetColor(blue);
  GameObject& off = Element("Off", {.size = {50, 50}}, &panel);
  Image& disabled = off.AddComponent<Image>();
  disabled.SetColor(grey);
  disabled.SetEnabled(false);

  // A pointer, so that it can be aimed at the new layer after each Draw().
  const render::UiLayer* layer = &Draw().layers.at(0);
  ASSERT_EQ(layer->vertices.size(), 12u) << "the disabled image draws nothing";
  EXPECT_EQ(layer->vertices[0].color, red);
  // Each image here is one quad of four vertices, so indices 0, 4 and 8 are the first vertices of
  // the panel and its two visible children.
  EXPECT_EQ(layer->vertices[4].color, green);
  EXPECT_EQ(layer->vertices[8].color, blue);

  first.SetActive(false);
  layer = &Draw().layers.at(0);
  EXPECT_EQ(OfColor(*layer, green).vertices, 0) << "inactive";
  EXPECT_EQ(OfColor(*layer, blue).vertices, 4);
  first.SetActive(true);
  // Moves the blue child ahead of the green one, so its quad now directly follows the panel's.
  second.transform().SetSiblingIndex(0);
  layer = &Draw().layers.at(0);
  EXPECT_EQ(layer->vertices[4].color, blue) << "sibling order is draw order";

  canvasObject->SetActive(false);
  // A canvas that is switched off leaves no layer at all, not an empty one.
  EXPECT_TRUE(Draw().layers.empty());
}

TEST_F(DrawList, MaskCutsTheFillAtTheRightEdgeOffset) {
  // A health bar at 60 %: the fill keeps its full width and UVs, the mask cuts it.
  const glm::vec4 green{0.2f, 0.9f, 0.3f, 1};
  // Anchored and pivoted at the lower-left corner, so the bar covers x from 100 to 260 and y from
  // 100 to 120.
  GameObject& bar = Element(
      "Bar", {.anchorMin = {0, 0}, .anchorMax = {0, 0}, .pivot = {0, 0}, .position = {100, 100}, .size = {160, 20}});
  GameObject& maskObject = Element("Mask", {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {0, 0}}, &bar);
  maskObject.AddComponent<Mask>().showMaskGraphic = false;
  maskObject.AddComponent<Image>();
  // Anchored to the mask's left edge with a fixed width of 160, so pulling in the mask's right
  // edge does not resize the fill. Only its height follows the mask.
  GameObject& fill =
      Element("Fill", {.anchorMin = {0, 0}, .anchorMax = {0, 1}, .pivot = {0, 0.5f}, .size = {160, 0}}, &maskObject);
  Image& fillImage = fill.AddComponent<Image>();
  fillImage.SetColor(green);
  fillImage.SetSprite(*resources().sprites().Find("Square"));
  RectTransform& mask = RectOf(maskObject);
  for (float p : {1.0f, 0.6f, 0.25f}) {
    // For p = 0.6 the right edge moves in by 0.4 * 160 = 64, from 260 to 196, which is the 100 +
    // 96 expected below.
    mask.SetOffsetMax({-(1 - p) * 160, 0});
    const render::UiLayer& layer = Draw().layers.at(0);
    const Bounds b = OfColor(layer, green);
    EXPECT_NEAR(b.min.x, 100, 1e-3f) << p;
    EXPECT_NEAR(b.max.x, 100 + p * 160, 1e-3f) << p;
    EXPECT_NEAR(b.max.y - b.min.y, 20, 1e-3f) << p;
    const Rect uv = fillImage.sprite().Uv();
    EXPECT_NEAR(b.uvMax.x, glm::mix(uv.min.x, uv.max.x, p), 1e-5f) << "the picture is cut, not squeezed";
    EXPECT_EQ(b.vertices % 4, 0) << p;
    // If the mask's own image were drawn, the layer would hold more vertices than the green ones.
    EXPECT_EQ(layer.vertices.size(), static_cast<size_t>(b.vertices)) << "the mask's own graphic is hidden";
  }
  // Moving the edge in by the full 160 leaves the mask zero width, so nothing survives the cut and
  // no layer is listed.
  mask.SetOffsetMax({-160, 0});
  EXPECT_TRUE(Draw().layers.empty()) << "an empty mask shows nothing";
}

TEST_F(DrawList, WorldCanvasFollowsItsObjectAndClipsToo) {
  GameObject& world = scene().CreateObject("ZombieBar");
  Canvas& worldCanvas = world.AddComponent<Canvas>();
  worldCanvas.renderMode = Canvas::RenderMode::World;
  worldCanvas.worldUnitsPerUnit = 0.01f;
  world.AddComponent<RectTransform>().SetSizeDelta({160, 20});
  world.transform().SetPosition({3, 2, -4});
  const glm::vec4 red{1, 0, 0, 1};
  GameObject& maskObject = Element("Mask", {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {0, 0}}, &world);
  maskObject.AddComponent<Mask>();
  GameObject& fill = Element("Fill", {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {0, 0}}, &maskObject);
  fill.AddComponent<Image>().SetColor(red);
  // The canvas spans -80 to 80 in x around its origin, so this puts the mask's right edge at 40.
  RectOf(maskObject).SetOffsetMax({-40, 0});
  // A screen canvas made first still draws after the world one.
  Element("Hud", {.size = {10, 10}}).AddComponent<Image>();

  const render::UiDrawList& list = Draw();
  ASSERT_EQ(list.layers.size(), 2u);
  const render::UiLayer& layer = list.layers[0];
  EXPECT_EQ(layer.space, render::UiLayer::Space::World);
  EXPECT_EQ(list.layers[1].space, render::UiLayer::Space::Screen);
  const Bounds b = OfColor(layer, red);
  EXPECT_NEAR(b.min.x, -80, 1e-3f) << "canvas units around the object's origin";
  EXPECT_NEAR(b.max.x, 40, 1e-3f) << "clipped at the mask";
  // Vertices stay in canvas units and the model matrix takes them into the world: 3 + 40 * 0.01 =
  // 3.4 in x and 2 + 10 * 0.01 = 2.1 in y.
  const glm::vec4 worldRight = layer.model * glm::vec4(b.max.x, b.max.y, 0, 1);
  EXPECT_NEAR(worldRight.x, 3.4f, 1e-5f);
  EXPECT_NEAR(worldRight.y, 2.1f, 1e-5f);
  EXPECT_NEAR(worldRight.z, -4, 1e-5f);

  world.transform().SetPosition({0, 0, 0});
  world.transform().SetLocalScale(2);
  // With the object at the origin and scaled by 2, 40 units become 40 * 0.01 * 2 = 0.8.
  const glm::vec4 scaled = Draw().layers[0].model * glm::vec4(40, 0, 0, 1);
  EXPECT_NEAR(scaled.x, 0.8f, 1e-5f) << "the object's scale grows the canvas";
}

TEST_F(DrawList, ScreenCanvasesDrawBySortOrderAndCanvasesInsideCanvasesAreElements) {
  const glm::vec4 a{1, 0, 0, 1}, b{0, 1, 0, 1};
  // Gives the fixture's canvas the higher order, so it must come second in the list, after the one
  // with order 1.
  canvas->sortOrder = 5;
  Element("OnTop", {.size = {10, 10}}).AddComponent<Image>().SetColor(a);
  GameObject& other = scene().CreateObject("Below");
  other.AddComponent<Canvas>().sortOrder = 1;
  GameObject& inner = scene().CreateObject("Inner", &other.transform());
  inner.AddComponent<Canvas>();
  inner.AddComponent<Image>().SetColor(b);

  const render::UiDrawList& list = Draw();
  ASSERT_EQ(list.layers.size(), 2u) << "the inner canvas is part of its outer one";
  EXPECT_EQ(OfColor(list.layers[0], b).vertices, 4);
  EXPECT_EQ(OfColor(list.layers[1], a).vertices, 4);
}

TEST_F(DrawList, SteadyUiReusesItsBuffers) {
  for (int i = 0; i < 20; ++i) {
    GameObject& o = Element("Row", {.position = {0, i * 40.0f}, .size = {300, 30}});
    o.AddComponent<Text>().SetText("<sprite index=0> " + std::to_string(i * 37));
  }
  Draw();
  // A copy, not a reference, because the next Draw() writes to the same buffer and the comparison
  // would otherwise be of the buffer with itself.
  const std::vector<render::UiVertex> first = drawList.layers.at(0).vertices;
  const render::UiVertex* storage = drawList.layers[0].vertices.data();
  Draw();
  // An unchanged address shows that the second draw refilled the vector without reallocating it.
  // The positions are then compared to show that reuse did not alter the picture.
  EXPECT_EQ(drawList.layers[0].vertices.data(), storage);
  ASSERT_EQ(drawList.layers[0].vertices.size(), first.size());
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(drawList.layers[0].vertices[i].position, first[i].position) << i;
}

TEST_F(DrawList, PunchedScaleGrowsTheElementAboutItsPivot) {
  const glm::vec4 gold{1, 0.8f, 0, 1};
  GameObject& icon =
      Element("Icon", {.anchorMin = {0, 0}, .anchorMax = {0, 0}, .position = {200, 200}, .size = {40, 40}});
  icon.AddComponent<Image>().SetColor(gold);
  icon.transform().SetLocalScale(1.2f);
  const Bounds b = OfColor(Draw().layers.at(0), gold);
  // Half of 40 is 20, and scaled by 1.2 it is 24, so the icon reaches from 176 to 224 around its
  // pivot at 200.
  EXPECT_NEAR(b.min.x, 200 - 24, 1e-3f);
  EXPECT_NEAR(b.max.y, 200 + 24, 1e-3f);
}

}  // namespace
}  // namespace eh::ui

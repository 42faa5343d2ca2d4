/*
 * Paints a set of icons from shapes in code and registers them with a sprite sheet. Each drawing
 * function opens an IconPainter of the asked size, lays shapes down from back to front, starting
 * with the shadow, and returns the finished image. Positions and radii are fractions of the icon
 * with y growing downward, so one set of numbers serves different sizes. The order of the calls is
 * part of the picture: later shapes hide the joints and edges of earlier ones. AddStandardIcons
 * runs the functions and pairs each result with a name by position.
 */
#include "engine/ui/standard_icons.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/ui/icon_painter.h"

namespace eh::ui {

namespace {

using glm::vec2;
constexpr float kPi = std::numbers::pi_v<float>;

// A soft shadow under every icon lifts it off busy backgrounds.
void Shadow(IconPainter& p, vec2 center, vec2 radii) { p.Ellipse(center, radii, Paint::Solid({0, 0, 0, 0.22f})); }

}  // namespace

render::Image DrawCoinIcon(int size) {
  IconPainter p(size);
  Shadow(p, {0.5f, 0.9f}, {0.32f, 0.06f});
  const glm::vec4 rim = Hex("#9A5B0C");
  // The disc reaches 0.41 from the centre; even an outline lying wholly outside it would end at
  // 0.46, within the icon's half width of 0.5.
  p.Circle({0.5f, 0.5f}, 0.41f, Paint::Gradient(Hex("#FFE27A"), Hex("#EE9F1C")).WithOutline(rim, 0.05f));
  p.Ring({0.5f, 0.5f}, 0.29f, 0.035f, Paint::Solid(Hex("#C97F12")));
  p.Star({0.5f, 0.52f}, 5, 0.17f, 0.075f,
         Paint::Gradient(Hex("#FFF4B8"), Hex("#FFC93C")).WithOutline(Hex("#C97F12"), 0.025f));
  p.Capsule({0.27f, 0.36f}, {0.35f, 0.25f}, 0.035f, Paint::Solid({1, 1, 1, 0.6f}));
  return p.Finish();
}

render::Image DrawLogIcon(int size) {
  IconPainter p(size);
  Shadow(p, {0.5f, 0.86f}, {0.4f, 0.06f});
  const glm::vec4 dark = Hex("#4A2A12");
  p.Box({0.08f, 0.3f}, {0.8f, 0.74f}, 0.1f, Paint::Gradient(Hex("#A8672F"), Hex("#6B3C19")).WithOutline(dark, 0.045f));
  const Paint bark = Paint::Solid(Hex("#55301380"));
  p.Capsule({0.2f, 0.43f}, {0.48f, 0.43f}, 0.014f, bark);
  p.Capsule({0.3f, 0.6f}, {0.62f, 0.6f}, 0.014f, bark);
  p.Capsule({0.14f, 0.52f}, {0.3f, 0.52f}, 0.012f, bark);
  // The cut face fits the trunk's end: the trunk spans y 0.3 to 0.74, so its middle is 0.52 and
  // its half height 0.22, the same as this ellipse's centre and vertical radius. Change the two
  // together.
  p.Ellipse({0.78f, 0.52f}, {0.14f, 0.22f}, Paint::Gradient(Hex("#F2D29B"), Hex("#D9A664")).WithOutline(dark, 0.045f));
  // The fill is fully transparent, so only the outline shows, as a growth ring on the face
  // beneath.
  p.Ellipse({0.78f, 0.52f}, {0.075f, 0.125f}, Paint::Solid({0, 0, 0, 0}).WithOutline(Hex("#B27A3C"), 0.02f));
  p.Circle({0.78f, 0.52f}, 0.022f, Paint::Solid(Hex("#B27A3C")));
  return p.Finish();
}

render::Image DrawStoneIcon(int size) {
  IconPainter p(size);
  Shadow(p, {0.52f, 0.86f}, {0.38f, 0.06f});
  // The points run around the outline in order; swapping two neighbours would make edges cross.
  const std::vector<vec2> rock = {{0.16f, 0.66f}, {0.26f, 0.38f}, {0.5f, 0.2f},  {0.76f, 0.3f},
                                  {0.87f, 0.58f}, {0.72f, 0.8f},  {0.32f, 0.82f}};
  p.Polygon(rock, Paint::Gradient(Hex("#C4C9D1"), Hex("#7A818C")).WithOutline(Hex("#474C55"), 0.045f), 0.03f);
  const std::vector<vec2> facet = {{0.3f, 0.42f}, {0.5f, 0.27f}, {0.7f, 0.35f}, {0.52f, 0.48f}};
  p.Polygon(facet, Paint::Solid(Hex("#E4E7EC")), 0.01f);
  // This stroke and the next share the point (0.66, 0.68), which makes them one bent crack; move
  // that end in both.
  p.Capsule({0.55f, 0.56f}, {0.66f, 0.68f}, 0.014f, Paint::Solid(Hex("#5A606A")));
  p.Capsule({0.66f, 0.68f}, {0.72f, 0.64f}, 0.012f, Paint::Solid(Hex("#5A606A")));
  return p.Finish();
}

render::Image DrawOreIcon(int size) {
  IconPainter p(size);
  Shadow(p, {0.5f, 0.86f}, {0.38f, 0.06f});
  const std::vector<vec2> rock = {{0.14f, 0.62f}, {0.28f, 0.3f},  {0.56f, 0.18f}, {0.82f, 0.34f},
                                  {0.86f, 0.64f}, {0.66f, 0.82f}, {0.3f, 0.82f}};
  p.Polygon(rock, Paint::Gradient(Hex("#77716B"), Hex("#46413D")).WithOutline(Hex("#2A2624"), 0.045f), 0.03f);
  const Paint nugget = Paint::Gradient(Hex("#FFB25A"), Hex("#D4601E")).WithOutline(Hex("#7A3210"), 0.025f);
  p.Circle({0.38f, 0.5f}, 0.1f, nugget);
  p.Circle({0.63f, 0.38f}, 0.075f, nugget);
  p.Circle({0.62f, 0.64f}, 0.085f, nugget);
  // Each glint sits up and left of its nugget's centre, by 0.03 and 0.04 on the largest, so the
  // light seems to come from one side. A nugget that moves must take its glint along.
  const Paint glint = Paint::Solid({1, 0.93f, 0.75f, 0.85f});
  p.Circle({0.35f, 0.46f}, 0.028f, glint);
  p.Circle({0.61f, 0.35f}, 0.02f, glint);
  p.Circle({0.6f, 0.61f}, 0.022f, glint);
  return p.Finish();
}

render::Image DrawPlankIcon(int size) {
  IconPainter p(size);
  Shadow(p, {0.5f, 0.86f}, {0.4f, 0.06f});
  const Paint wood = Paint::Gradient(Hex("#F0C27E"), Hex("#C98C44")).WithOutline(Hex("#7A4B1C"), 0.04f);
  const Paint grain = Paint::Solid(Hex("#A86E3280"));
  const Paint nail = Paint::Solid(Hex("#5E524A"));
  // y is the top of a board 0.22 high, and the details are placed relative to it. The boards span
  // 0.26 to 0.48 and 0.52 to 0.74, leaving a gap of 0.04 between them.
  for (float y : {0.26f, 0.52f}) {
    p.Box({0.08f, y}, {0.92f, y + 0.22f}, 0.05f, wood);
    p.Capsule({0.22f, y + 0.09f}, {0.56f, y + 0.09f}, 0.012f, grain);
    p.Capsule({0.46f, y + 0.15f}, {0.8f, y + 0.15f}, 0.012f, grain);
    p.Circle({0.15f, y + 0.11f}, 0.022f, nail);
    p.Circle({0.85f, y + 0.11f}, 0.022f, nail);
  }
  return p.Finish();
}

render::Image DrawIngotIcon(int size) {
  IconPainter p(size);
  Shadow(p, {0.5f, 0.84f}, {0.42f, 0.06f});
  const glm::vec4 edge = Hex("#3C4652");
  // The front's upper edge and the top face's lower edge use the same two points, (0.22, 0.46) and
  // (0.78, 0.46), so the faces meet without a gap.
  const std::vector<vec2> front = {{0.1f, 0.76f}, {0.9f, 0.76f}, {0.78f, 0.46f}, {0.22f, 0.46f}};
  const std::vector<vec2> top = {{0.22f, 0.46f}, {0.78f, 0.46f}, {0.68f, 0.3f}, {0.32f, 0.3f}};
  p.Polygon(front, Paint::Gradient(Hex("#B3C0CE"), Hex("#6E7D8E")).WithOutline(edge, 0.04f), 0.015f);
  p.Polygon(top, Paint::Gradient(Hex("#EEF3F8"), Hex("#C9D3DE")).WithOutline(edge, 0.04f), 0.015f);
  p.Capsule({0.3f, 0.6f}, {0.5f, 0.6f}, 0.02f, Paint::Solid({1, 1, 1, 0.55f}));
  return p.Finish();
}

render::Image DrawCampfireIcon(int size) {
  IconPainter p(size);
  Shadow(p, {0.5f, 0.9f}, {0.38f, 0.06f});
  // The flames go from the large one at the back to the pale core in front. The logs come last so
  // that they cover the flames where they overlap.
  p.Teardrop({0.5f, 0.58f}, 0.2f, 0.5f,
             Paint::Gradient(Hex("#FF9A2E"), Hex("#E8400E")).WithOutline(Hex("#A8260A"), 0.03f));
  p.Teardrop({0.36f, 0.66f}, 0.1f, 0.26f, Paint::Gradient(Hex("#FFB03A"), Hex("#EC5A14")));
  p.Teardrop({0.65f, 0.66f}, 0.1f, 0.28f, Paint::Gradient(Hex("#FFB03A"), Hex("#EC5A14")));
  p.Teardrop({0.5f, 0.66f}, 0.11f, 0.3f, Paint::Gradient(Hex("#FFF3A6"), Hex("#FFC23A")));
  const Paint log = Paint::Gradient(Hex("#9A6232"), Hex("#643A18")).WithOutline(Hex("#3E230E"), 0.035f);
  // The two logs swap the heights of their ends, 0.84 and 0.7, so they cross in the middle at
  // (0.5, 0.77).
  p.Capsule({0.16f, 0.84f}, {0.84f, 0.7f}, 0.07f, log);
  p.Capsule({0.16f, 0.7f}, {0.84f, 0.84f}, 0.07f, log);
  return p.Finish();
}

render::Image DrawFireworkIcon(int size) {
  IconPainter p(size);
  Shadow(p, {0.5f, 0.93f}, {0.26f, 0.05f});
  const glm::vec4 edge = Hex("#5A1610");
  const glm::vec4 finEdge = Hex("#173F68");
  p.Capsule({0.5f, 0.72f}, {0.5f, 0.93f}, 0.035f, Paint::Solid(Hex("#8B5A2B")).WithOutline(Hex("#4A2A12"), 0.02f));
  // The fins mirror each other about x 0.5: 0.36 pairs with 0.64 and 0.18 with 0.82. They reach
  // 0.03 past the body's sides at 0.33 and 0.67, and the body, drawn afterwards, hides that
  // overlap.
  const std::vector<vec2> finL = {{0.36f, 0.52f}, {0.36f, 0.78f}, {0.18f, 0.84f}, {0.2f, 0.66f}};
  const std::vector<vec2> finR = {{0.64f, 0.52f}, {0.8f, 0.66f}, {0.82f, 0.84f}, {0.64f, 0.78f}};
  p.Polygon(finL, Paint::Gradient(Hex("#4A9BE8"), Hex("#2466B0")).WithOutline(finEdge, 0.035f), 0.015f);
  p.Polygon(finR, Paint::Gradient(Hex("#4A9BE8"), Hex("#2466B0")).WithOutline(finEdge, 0.035f), 0.015f);
  p.Box({0.33f, 0.3f}, {0.67f, 0.8f}, 0.05f, Paint::Gradient(Hex("#F25A4A"), Hex("#B8281E")).WithOutline(edge, 0.04f));
  // Inset by 0.02 from each side of the body, so the band leaves the body's edge visible.
  p.Box({0.35f, 0.5f}, {0.65f, 0.59f}, 0.0f, Paint::Solid(Hex("#FFF1D6")));
  p.Capsule({0.41f, 0.36f}, {0.41f, 0.72f}, 0.025f, Paint::Solid({1, 1, 1, 0.35f}));
  // The base lies at 0.33, below the body's top at 0.3, and is 0.03 wider on each side, so the
  // nose covers the body's upper edge.
  const std::vector<vec2> nose = {{0.3f, 0.33f}, {0.7f, 0.33f}, {0.5f, 0.05f}};
  p.Polygon(nose, Paint::Gradient(Hex("#FFE56B"), Hex("#F2A81D")).WithOutline(edge, 0.04f), 0.015f);
  p.Star({0.15f, 0.2f}, 4, 0.11f, 0.035f, Paint::Solid(Hex("#FFE56B")));
  p.Star({0.85f, 0.3f}, 4, 0.09f, 0.03f, Paint::Solid(Hex("#7FE3FF")));
  p.Star({0.84f, 0.08f}, 4, 0.06f, 0.02f, Paint::Solid(Hex("#FF8AD8")));
  return p.Finish();
}

render::Image DrawSawmillIcon(int size) {
  IconPainter p(size);
  Shadow(p, {0.5f, 0.9f}, {0.4f, 0.06f});
  p.Box({0.06f, 0.7f}, {0.94f, 0.86f}, 0.04f,
        Paint::Gradient(Hex("#E9B874"), Hex("#B77B38")).WithOutline(Hex("#6E4318"), 0.035f));
  // A circular blade with raked teeth.
  std::vector<vec2> blade;
  const vec2 c(0.5f, 0.44f);
  constexpr int kTeeth = 12;
  for (int i = 0; i < kTeeth; ++i) {
    const float a = 2 * kPi * static_cast<float>(i) / kTeeth;
    // Each tooth takes 30 degrees: a root at radius 0.34, a tip 21 degrees further at 0.41, then 9
    // degrees back to the next root. The uneven split gives the teeth their rake; 0.5 in place of
    // 0.7 would make them symmetrical.
    const float b = a + 2 * kPi / kTeeth * 0.7f;
    blade.push_back(c + 0.34f * vec2(std::cos(a), std::sin(a)));
    blade.push_back(c + 0.41f * vec2(std::cos(b), std::sin(b)));
  }
  p.Polygon(blade, Paint::Gradient(Hex("#EEF1F4"), Hex("#9AA3AD")).WithOutline(Hex("#474E57"), 0.035f), 0.008f);
  p.Ring(c, 0.2f, 0.025f, Paint::Solid(Hex("#B7BEC6")));
  p.Circle(c, 0.09f, Paint::Gradient(Hex("#D9473A"), Hex("#9E2A20")).WithOutline(Hex("#4E140E"), 0.03f));
  p.Circle(c, 0.03f, Paint::Solid(Hex("#3A3F45")));
  return p.Finish();
}

render::Image DrawFurnaceIcon(int size) {
  IconPainter p(size);
  Shadow(p, {0.5f, 0.92f}, {0.4f, 0.06f});
  const glm::vec4 edge = Hex("#4A1E14");
  p.Circle({0.74f, 0.1f}, 0.06f, Paint::Solid(Hex("#B9B4B0C0")));
  p.Circle({0.66f, 0.05f}, 0.045f, Paint::Solid(Hex("#CFCAC6A0")));
  // The chimney runs down to 0.4 while the body starts at 0.3, so the body, drawn next, hides its
  // lower end.
  p.Box({0.6f, 0.12f}, {0.76f, 0.4f}, 0.02f, Paint::Gradient(Hex("#9A4A36"), Hex("#6E2E20")).WithOutline(edge, 0.035f));
  p.Box({0.14f, 0.3f}, {0.86f, 0.88f}, 0.12f,
        Paint::Gradient(Hex("#C8624A"), Hex("#83382A")).WithOutline(edge, 0.045f));
  const Paint mortar = Paint::Solid(Hex("#5E241880"));
  p.Capsule({0.2f, 0.46f}, {0.8f, 0.46f}, 0.012f, mortar);
  p.Capsule({0.4f, 0.34f}, {0.4f, 0.46f}, 0.012f, mortar);
  p.Capsule({0.62f, 0.34f}, {0.62f, 0.46f}, 0.012f, mortar);
  // The glowing mouth: an arch.
  p.Box({0.32f, 0.54f}, {0.68f, 0.88f}, 0.0f,
        Paint::Gradient(Hex("#FFE066"), Hex("#FF6A1A")).WithOutline(Hex("#3A140C"), 0.035f));
  // The radius 0.18 is half the width of the box above, 0.32 to 0.68, so the arch meets its sides.
  p.Circle({0.5f, 0.56f}, 0.18f, Paint::Gradient(Hex("#FFF2A0"), Hex("#FFB23A")).WithOutline(Hex("#3A140C"), 0.035f));
  // Hides the lower half of the circle's outline, which would otherwise cut across the mouth. It
  // starts at the circle's centre, 0.56, and is slightly wider than the circle.
  p.Box({0.3f, 0.56f}, {0.7f, 0.86f}, 0.0f, Paint::Gradient(Hex("#FFD45A"), Hex("#FF6A1A")));
  // Drawn last to cover the bottom edges of the mouth and the body, which end between 0.86 and
  // 0.88.
  p.Box({0.12f, 0.84f}, {0.88f, 0.9f}, 0.02f, Paint::Solid(edge));
  return p.Finish();
}

void AddStandardIcons(SpriteSheet& sheet, int size) {
  // Zero, negative and very small sizes become 8 before a painter sees them.
  size = std::max(size, 8);
  using Draw = render::Image (*)(int);
  // The order must match kResourceIconNames, as the one below must match kBuildingIconNames,
  // because names and functions are paired by position.
  const Draw resources[] = {DrawCoinIcon, DrawLogIcon, DrawStoneIcon, DrawOreIcon, DrawPlankIcon, DrawIngotIcon};
  const Draw buildings[] = {DrawCampfireIcon, DrawFireworkIcon, DrawSawmillIcon, DrawFurnaceIcon};
  // On an empty sheet, if each icon is added under a new name, resources get indices 0 to 5 and
  // buildings 6 to 9. Calling this again replaces the pictures and keeps the indices.
  for (size_t i = 0; i < std::size(resources); ++i) sheet.AddIcon(kResourceIconNames[i], resources[i](size));
  for (size_t i = 0; i < std::size(buildings); ++i) sheet.AddIcon(kBuildingIconNames[i], buildings[i](size));
}

}  // namespace eh::ui

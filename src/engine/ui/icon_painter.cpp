/*
 * Rasterises shapes into a square buffer of float RGBA pixels. Each shape method supplies a
 * bounding box and a signed distance function, negative inside, and Fill turns the distance at
 * every pixel centre into coverage that Blend composites over what is already there. Later shapes
 * therefore cover earlier ones, and call order is drawing order. Finish converts the buffer to
 * 8-bit without changing it, so drawing can go on afterwards.
 */
#include "engine/ui/icon_painter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/glm.hpp>
#include <numbers>

namespace eh::ui {

namespace {

// Keeps the smallest squared distance to an edge and takes one root at the end. The sign flips at
// each edge that a horizontal ray from p crosses, so either winding works. Needs at least one
// vertex, because v[0] is read first.
float PolygonDistance(glm::vec2 p, std::span<const glm::vec2> v) {
  float d = glm::dot(p - v[0], p - v[0]);
  float s = 1;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
    const glm::vec2 e = v[j] - v[i];
    const glm::vec2 w = p - v[i];
    const glm::vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
    d = std::min(d, glm::dot(b, b));
    const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

float CapsuleDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b, float r) {
  const glm::vec2 pa = p - a, ba = b - a;
  // h is the nearest position along the segment, held to its ends. The tiny floor avoids 0/0 when
  // a equals b, and the shape is then a circle.
  const float h = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-12f), 0.0f, 1.0f);
  return glm::length(pa - ba * h) - r;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

glm::vec4 Hex(const char* rgb) {
  const size_t n = rgb ? std::strlen(rgb) : 0;
  if ((n != 7 && n != 9) || rgb[0] != '#') return {1, 0, 1, 1};
  glm::vec4 c(1);
  // One round per colour pair: three for #RRGGBB, which leaves alpha at 1, and four with alpha.
  // "#FF8000" gives 1, about 0.502 and 0.
  for (size_t k = 0; k < (n - 1) / 2; ++k) {
    const int hi = HexDigit(rgb[1 + 2 * k]), lo = HexDigit(rgb[2 + 2 * k]);
    if (hi < 0 || lo < 0) return {1, 0, 1, 1};
    c[static_cast<int>(k)] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return c;
}

IconPainter::IconPainter(int size)
    : size_(std::max(size, 1)), pixels_(static_cast<size_t>(size_) * size_, glm::vec4(0)) {}

void IconPainter::Blend(int x, int y, glm::vec4 src, float coverage) {
  const float a = src.a * coverage;
  // Besides saving work, this keeps outA above zero for the division below.
  if (a <= 0) return;
  glm::vec4& dst = pixels_[static_cast<size_t>(y) * size_ + x];
  const float outA = a + dst.a * (1 - a);
  // Source-over for straight alpha: colours are weighted by their alpha, then divided by the
  // resulting alpha. Over a fully transparent pixel this yields the source colour unchanged, so
  // soft edges pick up no dark fringe.
  const glm::vec3 rgb = (glm::vec3(src) * a + glm::vec3(dst) * dst.a * (1 - a)) / outA;
  dst = glm::vec4(rgb, outA);
}

float IconPainter::Pixels(float unit) const {
  // Held to a few pixels around the picture while still a float: a coordinate far outside the
  // box, or not a number, would not fit an int.
  const float pixel = unit * static_cast<float>(size_);
  // The negated comparison also catches NaN, which lands at -4 like anything far to the left or
  // above.
  if (!(pixel > -4.0f)) return -4.0f;
  return std::min(pixel, static_cast<float>(size_) + 4.0f);
}

// Shared rasteriser behind the shape methods. `sdf` takes a point in the unit box and returns a
// distance in the same units; the box limits which pixels are visited and sets the span of the
// gradient.
template <class Sdf>
void IconPainter::Fill(glm::vec2 boxMin, glm::vec2 boxMax, const Paint& paint, Sdf&& sdf) {
  const float px = 1.0f / static_cast<float>(size_);  // one pixel in unit-box units
  // The margin of two pixels leaves room for the soft edge. Clamping to the picture keeps Blend's
  // index valid, and a shape wholly outside gives an empty loop.
  const int x0 = std::max(0, static_cast<int>(std::floor(Pixels(boxMin.x - paint.outlineWidth))) - 2);
  const int y0 = std::max(0, static_cast<int>(std::floor(Pixels(boxMin.y - paint.outlineWidth))) - 2);
  const int x1 = std::min(size_ - 1, static_cast<int>(std::ceil(Pixels(boxMax.x + paint.outlineWidth))) + 2);
  const int y1 = std::min(size_ - 1, static_cast<int>(std::ceil(Pixels(boxMax.y + paint.outlineWidth))) + 2);
  const float height = std::max(boxMax.y - boxMin.y, 1e-6f);
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const glm::vec2 p((x + 0.5f) * px, (y + 0.5f) * px);
      const float d = sdf(p) / px;  // in pixels, negative inside
      // Coverage ramps over one pixel: 1 at half a pixel inside, 0.5 on the edge, 0 at half a
      // pixel outside.
      const float edge = std::clamp(0.5f - d, 0.0f, 1.0f);
      if (edge <= 0) continue;
      if (paint.outlineWidth > 0) {
        Blend(x, y, paint.outline, edge);
        // The fill is the same shape shrunk by the outline width, painted over the outline colour.
        // At size 100 with width 0.03 the outline is 3 pixels: at d = -2 inner is 0 and only the
        // outline shows, at d = -4 inner is 1 and the fill covers it.
        const float inner = std::clamp(0.5f - (d + paint.outlineWidth / px), 0.0f, 1.0f);
        if (inner <= 0) continue;
        const float t = std::clamp((p.y - boxMin.y) / height, 0.0f, 1.0f);
        Blend(x, y, glm::mix(paint.top, paint.bottom, t), inner);
      } else {
        const float t = std::clamp((p.y - boxMin.y) / height, 0.0f, 1.0f);
        Blend(x, y, glm::mix(paint.top, paint.bottom, t), edge);
      }
    }
  }
}

void IconPainter::Circle(glm::vec2 c, float r, const Paint& paint) {
  Fill(c - r, c + r, paint, [=](glm::vec2 p) { return glm::length(p - c) - r; });
}

void IconPainter::Ellipse(glm::vec2 c, glm::vec2 radii, const Paint& paint) {
  // Scaled circle distance: exact on the axes, close enough elsewhere for gentle ellipses.
  const float k = std::min(radii.x, radii.y);
  Fill(c - radii, c + radii, paint, [=](glm::vec2 p) { return (glm::length((p - c) / radii) - 1) * k; });
}

void IconPainter::Ring(glm::vec2 c, float r, float width, const Paint& paint) {
  const float h = width * 0.5f;
  // Taking the absolute value folds the disc around its rim: r = 0.3 and width = 0.1 fill the band
  // from 0.25 to 0.35.
  Fill(c - (r + h), c + (r + h), paint, [=](glm::vec2 p) { return std::fabs(glm::length(p - c) - r) - h; });
}

void IconPainter::Box(glm::vec2 min, glm::vec2 max, float radius, const Paint& paint) {
  const glm::vec2 c = (min + max) * 0.5f;
  const glm::vec2 half = (max - min) * 0.5f;
  // A radius above half the shorter side is reduced to it, so a large value gives a pill or a
  // circle.
  radius = std::min({radius, half.x, half.y});
  Fill(min, max, paint, [=](glm::vec2 p) {
    // Measures against a box shrunk by the radius; subtracting the radius at the end grows it back
    // with round corners.
    const glm::vec2 q = glm::abs(p - c) - half + radius;
    return glm::length(glm::max(q, glm::vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
  });
}

void IconPainter::Polygon(std::span<const glm::vec2> points, const Paint& paint, float rounding) {
  if (points.size() < 3) return;
  glm::vec2 lo(1e9f), hi(-1e9f);
  for (glm::vec2 p : points) lo = glm::min(lo, p), hi = glm::max(hi, p);
  // The lambda refers to this copy, which is fine because Fill has finished with it before
  // returning.
  const std::vector<glm::vec2> copy(points.begin(), points.end());
  Fill(lo - rounding, hi + rounding, paint,
       [&copy, rounding](glm::vec2 p) { return PolygonDistance(p, copy) - rounding; });
}

void IconPainter::Capsule(glm::vec2 a, glm::vec2 b, float r, const Paint& paint) {
  Fill(glm::min(a, b) - r, glm::max(a, b) + r, paint, [=](glm::vec2 p) { return CapsuleDistance(p, a, b, r); });
}

void IconPainter::Teardrop(glm::vec2 base, float r, float height, const Paint& paint) {
  // The circle and the triangle from the tip to the circle's tangent points.
  const glm::vec2 tip = base - glm::vec2(0, height);
  // The floor keeps the sine below 1 when the height does not exceed the radius. For r = 0.3 and
  // height = 0.5: s = 0.6, along = 0.32 and halfChord = 0.24, a point exactly 0.3 from the base
  // centre.
  const float s = r / std::max(height, r * 1.0001f);  // sine of the half angle at the tip
  const float along = height - r * s;                 // tip to the tangent chord
  const float halfChord = r * std::sqrt(std::max(0.0f, 1 - s * s));
  const std::vector<glm::vec2> tri = {tip, {base.x + halfChord, tip.y + along}, {base.x - halfChord, tip.y + along}};
  Fill({base.x - r, tip.y}, base + r, paint,
       [=](glm::vec2 p) { return std::min(glm::length(p - base) - r, PolygonDistance(p, tri)); });
}

void IconPainter::Star(glm::vec2 c, int points, float outer, float inner, const Paint& paint) {
  points = std::clamp(points, 2, kMaxStarPoints);
  std::vector<glm::vec2> v;
  for (int i = 0; i < 2 * points; ++i) {
    // y points down, so -90 degrees is straight up. Five tips make ten vertices 36 degrees apart,
    // with even ones on the outer radius and odd ones on the inner.
    const float a = -std::numbers::pi_v<float> / 2 + static_cast<float>(i) * std::numbers::pi_v<float> / points;
    const float r = i % 2 == 0 ? outer : inner;
    v.push_back(c + r * glm::vec2(std::cos(a), std::sin(a)));
  }
  Polygon(v, paint);
}

render::Image IconPainter::Finish() const {
  render::Image image;
  image.width = image.height = size_;
  image.rgba.resize(pixels_.size() * 4);
  for (size_t i = 0; i < pixels_.size(); ++i) {
    // Clamped first so that colours given outside 0..1 cannot wrap around in the 8-bit cast.
    const glm::vec4 c = glm::clamp(pixels_[i], 0.0f, 1.0f);
    for (int k = 0; k < 4; ++k) image.rgba[4 * i + k] = static_cast<uint8_t>(std::lround(c[k] * 255.0f));
  }
  return image;
}

}  // namespace eh::ui

#pragma once
// Draws small pictures in code: filled shapes with smooth edges (each shape is a signed distance
// field, so edges are antialiased at any size), an optional outline and a top-to-bottom
// gradient, composited in order. Coordinates are in a unit box, (0,0) top-left and (1,1)
// bottom-right, so an icon drawn once reads the same at every pixel size.
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <span>
#include <vector>

#include "engine/render/image.h"

namespace eh::ui {

struct Paint {
  glm::vec4 top{1};     // RGBA 0..1 at the top of the shape
  glm::vec4 bottom{1};  // RGBA at the bottom
  glm::vec4 outline{0, 0, 0, 1};
  float outlineWidth = 0;  // [unit box] drawn inside the shape's edge

  static Paint Solid(glm::vec4 c) { return {c, c, {0, 0, 0, 0}, 0}; }
  static Paint Gradient(glm::vec4 top, glm::vec4 bottom) { return {top, bottom, {0, 0, 0, 0}, 0}; }
  Paint WithOutline(glm::vec4 c, float width) const { return {top, bottom, c, width}; }
};

// "#RRGGBB" or "#RRGGBBAA" as RGBA 0..1 (code-authored colours; a malformed string is magenta).
glm::vec4 Hex(const char* rgb);

class IconPainter {
 public:
  // [px] [Limit: >= 1]
  explicit IconPainter(int size);

  void Circle(glm::vec2 center, float radius, const Paint& paint);
  void Ellipse(glm::vec2 center, glm::vec2 radii, const Paint& paint);
  // A ring of `width` centred on the circle of `radius`.
  void Ring(glm::vec2 center, float radius, float width, const Paint& paint);
  void Box(glm::vec2 min, glm::vec2 max, float cornerRadius, const Paint& paint);
  // Any simple polygon, its edges pushed out by `rounding` (round corners).
  void Polygon(std::span<const glm::vec2> points, const Paint& paint, float rounding = 0);
  // A thick segment with round ends.
  void Capsule(glm::vec2 a, glm::vec2 b, float radius, const Paint& paint);
  // A flame or drop: a round base with a point `height` above its centre.
  void Teardrop(glm::vec2 baseCenter, float radius, float height, const Paint& paint);
  // A star of `points` tips [Limit: 2..kMaxStarPoints] between the two radii, one tip straight up.
  void Star(glm::vec2 center, int points, float outer, float inner, const Paint& paint);
  static constexpr int kMaxStarPoints = 64;

  int size() const { return size_; }
  render::Image Finish() const;

 private:
  template <class Sdf>
  void Fill(glm::vec2 boxMin, glm::vec2 boxMax, const Paint& paint, Sdf&& sdf);
  // A unit-box coordinate in pixels, held to a few pixels around the picture.
  float Pixels(float unit) const;
  void Blend(int x, int y, glm::vec4 color, float coverage);

  int size_;
  std::vector<glm::vec4> pixels_;  // straight alpha
};

}  // namespace eh::ui

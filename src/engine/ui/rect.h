#pragma once
// An axis-aligned rectangle in UI units, y up.
#include <glm/vec2.hpp>

namespace eh::ui {

struct Rect {
  glm::vec2 min{0};
  glm::vec2 max{0};

  glm::vec2 size() const { return max - min; }
  glm::vec2 center() const { return (min + max) * 0.5f; }
  float width() const { return max.x - min.x; }
  float height() const { return max.y - min.y; }
  // Edges included, so a point on the border of a button still presses it.
  bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  // The point at normalized coordinates (0,0 lower-left, 1,1 upper-right).
  glm::vec2 At(glm::vec2 normalized) const { return min + normalized * size(); }
};

}  // namespace eh::ui

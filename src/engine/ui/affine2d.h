#pragma once
// A 2D affine map (linear part and offset): how a UI element's local frame sits in its canvas.
#include <cmath>
#include <glm/mat2x2.hpp>
#include <glm/vec2.hpp>

namespace eh::ui {

struct Affine2D {
  glm::mat2 linear{1};
  glm::vec2 offset{0};

  static Affine2D Translation(glm::vec2 t) { return {glm::mat2(1), t}; }
  static Affine2D Scale(glm::vec2 s) { return {glm::mat2(s.x, 0, 0, s.y), glm::vec2(0)}; }

  glm::vec2 Apply(glm::vec2 p) const { return linear * p + offset; }
  // `this` after `inner`: (A * B).Apply(p) == A.Apply(B.Apply(p)).
  Affine2D operator*(const Affine2D& inner) const { return {linear * inner.linear, linear * inner.offset + offset}; }
  float Determinant() const { return linear[0][0] * linear[1][1] - linear[1][0] * linear[0][1]; }
  // False, leaving `out` alone, when the map flattens the plane (a scale of 0 on some axis).
  bool Invert(Affine2D& out) const {
    const float det = Determinant();
    if (!(std::fabs(det) > 1e-12f)) return false;
    const glm::mat2 inv(linear[1][1] / det, -linear[0][1] / det, -linear[1][0] / det, linear[0][0] / det);
    out = {inv, -(inv * offset)};
    return true;
  }
};

}  // namespace eh::ui

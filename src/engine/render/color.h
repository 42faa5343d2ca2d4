#pragma once
// Colours are RGBA floats as a designer picks them: display values with straight alpha. Light is
// added up on linear values, so the renderer converts on the way in and out (gamma 2.2, close
// enough to sRGB for flat-shaded art and cheap on a phone).
#include <cmath>
#include <cstdint>

#include <glm/glm.hpp>

namespace eh::render {

// A colour from 0xRRGGBB, e.g. Hex(0x8DBF5A).
constexpr glm::vec4 Hex(uint32_t rgb, float alpha = 1) {
  return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
          static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
}

inline glm::vec3 ToLinear(glm::vec3 display) { return glm::pow(glm::max(display, glm::vec3(0)), glm::vec3(2.2f)); }
inline glm::vec3 ToDisplay(glm::vec3 linear) { return glm::pow(glm::max(linear, glm::vec3(0)), glm::vec3(1 / 2.2f)); }

}  // namespace eh::render

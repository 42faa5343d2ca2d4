#pragma once
// A perspective camera looking along its object's forward (+z) axis, with y up and +x to the
// right of the picture. Cameras draw in ascending `depth`: the main view first, then (for
// example) a camera that clears only depth and draws the world-space UI on top.
//
// World-to-screen works headless too: the screen is the engine's (render/screen.h), 540x960
// unless set.
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eh::render {

struct Ray {
  vec3 origin;
  vec3 direction;  // unit
  vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
 public:
  enum class Clear { Color, Depth, Nothing };

  // Vertical field of view [degrees]; values outside 1..179 are clamped. Tweens animate it.
  float fieldOfView() const { return fieldOfView_; }
  void SetFieldOfView(float degrees);

  float nearClip = 0.3f;  // [m] [Limit: > 0]
  float farClip = 500;    // [m] [Limit: > nearClip]
  float depth = 0;        // drawing order, lowest first; equal depths draw in the order enabled
  Clear clear = Clear::Color;
  glm::vec4 backgroundColor{0.62f, 0.76f, 0.78f, 1};  // display colour, for Clear::Color
  uint32_t cullingMask = 0xFFFFFFFFu;                 // object layers it draws meshes and particles of (bit n: layer n)
  bool drawsWorldUi = false;                          // world-space canvases are drawn by it, on top of its meshes
  glm::vec4 viewport{0, 0, 1, 1};                     // share of the screen: x, y from the bottom-left, width, height

  // --- the screen and the projection
  glm::ivec2 screenSize() const;  // [px] the whole screen
  glm::vec2 pixelSize() const;    // [px] its viewport
  glm::vec4 pixelRect() const;    // [px] its viewport: x, y from the bottom-left, width, height
  float aspect() const;           // viewport width / height
  // World space to the view space of OpenGL (which looks along -z): the camera's inverse
  // placement (its scale ignored), z flipped.
  glm::mat4 viewMatrix() const;
  glm::mat4 projectionMatrix() const;
  glm::mat4 viewProjectionMatrix() const { return projectionMatrix() * viewMatrix(); }

  // --- projections
  // Pixels from the bottom-left of the screen; z is the distance in front of the camera [m],
  // negative for a point behind it (whose x and y then mean nothing).
  vec3 WorldToScreenPoint(vec3 world) const;
  // Like WorldToScreenPoint, in 0..1 over the camera's viewport.
  vec3 WorldToViewportPoint(vec3 world) const;
  // The world point at screen pixel (x, y) and z metres in front of the camera.
  vec3 ScreenToWorldPoint(vec3 screen) const;
  // The ray from the camera through screen pixel (x, y).
  Ray ScreenPointToRay(vec2 screen) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderWorld;
  // The matrices as last worked out, with what they were worked out from: health bars and
  // labels project dozens of points a frame through a camera that moves once.
  struct Matrices {
    bool valid = false;
    uint32_t version = 0;  // of the camera's transform
    glm::vec4 rect{0};
    float fieldOfView = 0, nearClip = 0, farClip = 0;
    glm::mat4 view{1}, projection{1}, toWorld{1};  // toWorld undoes view
  };
  const Matrices& Current() const;

  mutable Matrices matrices_;
  float fieldOfView_ = 60;
  int32_t slot_ = -1;
  uint64_t order_ = 0;  // when it was enabled, for equal depths
};

}  // namespace eh::render

#pragma once
// A picture for a UI image or an inline icon: a block of a texture.
#include <glm/vec4.hpp>
#include <memory>

#include "engine/render/image.h"
#include "engine/ui/ui_atlas.h"

namespace eh::ui {

struct Sprite {
  std::shared_ptr<const render::Image> texture;  // nullptr: no picture, a plain rectangle
  PixelRect pixels;                              // the block of `texture`, from its top-left
  // [px] edges that a sliced image keeps unscaled: left, bottom, right, top.
  glm::vec4 border{0};

  bool empty() const { return !texture || pixels.empty(); }
  float aspect() const { return pixels.h > 0 ? static_cast<float>(pixels.w) / static_cast<float>(pixels.h) : 1.0f; }
  // UVs of the block, `min` at its lower-left corner, for the texture's current size.
  Rect Uv() const {
    const float w = static_cast<float>(texture->width);
    const float h = static_cast<float>(texture->height);
    return {{pixels.x / w, (pixels.y + pixels.h) / h}, {(pixels.x + pixels.w) / w, pixels.y / h}};
  }
};

}  // namespace eh::ui

#pragma once
// Pixels on the CPU: font atlases, the icon sheet, procedural textures. The renderer uploads an
// image the first time it draws it and again whenever `version` changes, so modules that make
// pictures (ui) never touch GL and run the same headless.
#include <cstdint>
#include <vector>

namespace eh::render {

struct Image {
  int width = 0;   // [px]
  int height = 0;  // [px]
  std::vector<uint8_t> rgba;  // width * height * 4 bytes, rows from the top
  uint64_t version = 1;       // bump after changing the pixels
  bool filterLinear = true;   // false for pixel-exact sampling
};

}  // namespace eh::render

#pragma once
// Screenshots.
#include <string>

#include "engine/render/image.h"

namespace eh::render {

// Writes `image` (rows from the top) as a PNG file. False, with a one-line reason in `error`,
// when the image is malformed or the file cannot be written.
bool WritePng(const std::string& path, const Image& image, std::string& error);

}  // namespace eh::render

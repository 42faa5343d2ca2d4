/*
 * Checks that an image's byte count matches its size, then writes it as an RGBA PNG through
 * stb_image_write.
 */
#include "engine/render/png_writer.h"

#include <cerrno>
#include <cstring>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace eh::render {

bool WritePng(const std::string& path, const Image& image, std::string& error) {
  // Four bytes per pixel, so 2 by 3 needs 24; widening before multiplying avoids int overflow.
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
    error = "cannot write " + path + ": the image has no pixels";
    return false;
  }
  // Cleared so that a failure does not report an older, unrelated error.
  errno = 0;
  if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
    error = "cannot write " + path + ": " + (errno ? std::strerror(errno) : "write failed");
    return false;
  }
  return true;
}

}  // namespace eh::render

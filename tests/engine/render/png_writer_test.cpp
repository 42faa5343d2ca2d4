/*
 * Writes small images with WritePng and reads them back through stb_image, so the encoder is
 * checked by an independent decoder. Bad input must return false and fill the error text.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "engine/render/png_writer.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace eh::render {
namespace {

TEST(PngWriter, WritesPixelsThatReadBackTopRowFirst) {
  Image image;
  image.width = 3;
  image.height = 2;
  // Different values in each row would expose a flipped or padded image, and the alphas 128 and 0
  // show that partly and fully clear pixels keep their bytes.
  image.rgba = {255, 0,  0,  255, 0,  255, 0,  255, 0, 0, 255, 255,  // top row
                10,  20, 30, 255, 40, 50,  60, 128, 0, 0, 0,   0};   // bottom row
  const std::string path = (std::filesystem::temp_directory_path() / "eh_png_writer_test.png").string();
  std::string error;
  ASSERT_TRUE(WritePng(path, image, error)) << error;
  int w = 0, h = 0, channels = 0;
  // Asking for 4 channels makes stb return RGBA, so the 3 * 2 * 4 = 24 bytes compare directly.
  unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + 24), image.rgba);
  // stb allocated the pixels, so stb has to free them.
  stbi_image_free(pixels);
  std::remove(path.c_str());
}

TEST(PngWriter, FailuresSayWhy) {
  struct Case {
    const char* what;
    std::string path;
    Image image;
    // Only a part of the message has to match.
    std::string needle;
  };
  Image good;
  good.width = good.height = 1;
  good.rgba = {1, 2, 3, 4};
  // One pixel needs 4 bytes; this image has the size but only 3.
  Image short_ = good;
  short_.rgba.pop_back();
  const Case cases[] = {
      {"missing folder", "/nonexistent-folder/shot.png", good, "cannot write /nonexistent-folder/shot.png"},
      {"too few bytes", "shot.png", short_, "the image has no pixels"},
      {"no size", "shot.png", Image{}, "the image has no pixels"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(WritePng(c.path, c.image, error)) << c.what;
    EXPECT_NE(error.find(c.needle), std::string::npos) << c.what << ": " << error;
  }
}

}  // namespace
}  // namespace eh::render

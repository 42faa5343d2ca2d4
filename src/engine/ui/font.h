#pragma once
// A TrueType font baked into a UiAtlas at a few em sizes; text picks the bake closest above
// its size on screen, so small and large labels both stay sharp without mipmaps.
// Metrics are per em: a label of font size S (canvas units) scales them by S.
#include <cstdint>
#include <glm/vec2.hpp>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ui/ui_atlas.h"

namespace eh::ui {

enum class FontStyle : uint8_t { Regular, Bold };

class Font {
 public:
  struct Metrics {
    float ascent = 0;     // above the baseline
    float descent = 0;    // below the baseline (negative)
    float lineGap = 0;    // extra space between lines
    float capHeight = 0;  // height of capital letters
    float lineHeight() const { return ascent - descent + lineGap; }
  };
  // The picture of one glyph in one bake.
  struct Bitmap {
    PixelRect region;     // in the atlas; empty for blanks
    glm::vec2 boxMin{0};  // per em, from the pen on the baseline, y up
    glm::vec2 boxMax{0};
  };

  // Reads a TrueType file and bakes the printable ASCII range and a few common symbols at each
  // of `emSizes` [px] into `atlas`. nullptr, with an error line naming the file, when the file
  // cannot be read or is not a font.
  static std::unique_ptr<Font> Load(const std::string& path, UiAtlas& atlas, std::span<const float> emSizes);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& path() const { return path_; }
  const Metrics& metrics() const { return metrics_; }
  int bakeCount() const { return static_cast<int>(bakeSizes_.size()); }
  float bakeSize(int bake) const { return bakeSizes_[static_cast<size_t>(bake)]; }
  // The bake to draw with at `pixelsPerEm` on screen: the smallest at least that big, else the
  // biggest; 0 or less (size unknown, a world canvas) gives the biggest.
  int BakeFor(float pixelsPerEm) const;

  // Glyph slot of a code point; characters the font does not have map to its replacement glyph.
  int GlyphOf(char32_t codepoint) const;
  float Advance(int glyph) const { return advances_[static_cast<size_t>(glyph)]; }  // per em
  float Kerning(int left, int right) const;                                         // per em
  const Bitmap& BitmapOf(int bake, int glyph) const {
    return bitmaps_[static_cast<size_t>(bake) * advances_.size() + static_cast<size_t>(glyph)];
  }

 private:
  struct Impl;
  Font() = default;

  std::string path_;
  std::unique_ptr<Impl> impl_;
  Metrics metrics_;
  std::vector<float> bakeSizes_;
  std::vector<int> fontGlyphs_;  // glyph slot -> glyph id inside the font file
  std::vector<float> advances_;
  std::vector<Bitmap> bitmaps_;  // [bake][glyph slot]
  int ascii_[128] = {};
  std::unordered_map<char32_t, int> others_;
  int replacement_ = 0;
};

}  // namespace eh::ui

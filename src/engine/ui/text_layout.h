#pragma once
// Places the glyphs and inline icons of rich text inside a label's rectangle: lines broken at
// '\n' and, with wrapping on, at blanks before the rectangle's width; each line aligned; the
// block aligned vertically. Results are in canvas units from the rectangle's lower-left corner.
#include <glm/vec2.hpp>
#include <vector>

#include "engine/ui/font.h"
#include "engine/ui/rect.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/ui_atlas.h"

namespace eh::ui {

class SpriteSheet;

enum class HAlign : uint8_t { Left, Center, Right };
enum class VAlign : uint8_t { Top, Middle, Bottom };

struct TextStyle {
  float fontSize = 36;  // [canvas units per em] [Limit: > 0]
  HAlign hAlign = HAlign::Left;
  VAlign vAlign = VAlign::Middle;
  bool wrap = false;      // break lines at blanks to fit the width
  float lineSpacing = 1;  // times the font's line height
};

struct TextQuad {
  Rect box;          // canvas units from the rectangle's lower-left corner
  PixelRect pixels;  // glyph in the font's atlas, or icon in the sheet's atlas
  bool icon = false;
};

struct TextLayout {
  std::vector<TextQuad> quads;
  glm::vec2 size{0};  // extent of the lines: widest line, and height of the block
  int lineCount = 0;
};

// Icons are 1.1 em tall, centred on the middle of the capitals, their width from the picture's
// aspect, with 0.05 em of air on each side.
inline constexpr float kIconHeightEm = 1.1f;
inline constexpr float kIconGapEm = 0.05f;

// Lays out `runs` in a rectangle of `boxSize` with the glyphs of bake `bake` of `font`.
// `out` is cleared first.
void LayOutText(const std::vector<RichTextRun>& runs, const Font& font, int bake, const SpriteSheet* sheet,
                const TextStyle& style, glm::vec2 boxSize, TextLayout& out);

// The code points of UTF-8 text; a byte that starts no valid sequence gives U+FFFD.
void DecodeUtf8(std::string_view text, std::vector<char32_t>& out);

}  // namespace eh::ui

#pragma once
// Rich text: plain characters with inline icons written as tags.
//
//   <sprite index=N>     icon N of the sprite sheet (N in decimal, from 0)
//   <sprite name=KEY>    the icon registered under KEY (KEY may be in "quotes" or 'quotes')
//
// Keywords are matched without regard to case, KEY exactly. A tag that is malformed, names an
// icon the sheet lacks, or is any other tag stays in the text as written, so a content typo is
// visible on screen instead of swallowing part of a label.
#include <string_view>
#include <vector>

namespace eh::ui {

class SpriteSheet;

struct RichTextRun {
  enum class Kind { Text, Sprite };
  Kind kind = Kind::Text;
  std::string_view text;  // Text: UTF-8 characters (a view into the parsed string); Sprite: the tag
  int sprite = -1;        // Sprite: index in the sheet
};

// Splits `text` into runs, in order; neighbouring plain characters form one run. With no
// sheet every tag stays text. `out` is cleared first.
void ParseRichText(std::string_view text, const SpriteSheet* sheet, std::vector<RichTextRun>& out);

}  // namespace eh::ui

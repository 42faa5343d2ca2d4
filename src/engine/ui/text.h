#pragma once
// A rich-text label: UTF-8 text with inline icons (`<sprite index=N>`, `<sprite name=KEY>`, see
// rich_text.h) in one of the UI's fonts, aligned in the element's rectangle. Glyphs take the
// label's colour; icons keep their own colours and take only its alpha, so a coin stays gold on
// a white label and fades with it.
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text_layout.h"

namespace eh::ui {

class SpriteSheet;
class UiResources;

class Text final : public Graphic {
 public:
  const std::string& text() const { return text_; }
  void SetText(std::string text);

  // [canvas units per em] [Limit: > 0]
  float fontSize() const { return style_.fontSize; }
  void SetFontSize(float size);
  FontStyle fontStyle() const { return fontStyle_; }
  void SetFontStyle(FontStyle style);
  HAlign hAlign() const { return style_.hAlign; }
  VAlign vAlign() const { return style_.vAlign; }
  void SetAlignment(HAlign h, VAlign v);
  // Break lines at blanks to fit the rectangle's width; off, lines break only at '\n'.
  bool wrap() const { return style_.wrap; }
  void SetWrap(bool on);
  // Times the font's own line height.
  float lineSpacing() const { return style_.lineSpacing; }
  void SetLineSpacing(float spacing);

  // The icons its tags name; empty (the default) means the UI's own sheet.
  const std::shared_ptr<const SpriteSheet>& spriteSheet() const { return sheet_; }
  void SetSpriteSheet(std::shared_ptr<const SpriteSheet> sheet);

  // The layout in a rectangle of `boxSize` [canvas units] drawn at `pixelsPerUnit` on screen
  // (0: the biggest bake), cached until the text, its style or the box change. Empty when the
  // font could not be loaded.
  const TextLayout& Layout(glm::vec2 boxSize, float pixelsPerUnit = 0);
  // Width of the longest line and height of all lines, without wrapping.
  glm::vec2 PreferredSize();

  void Populate(const Rect& rect, DrawContext& context) override;

 private:
  struct Key {
    glm::vec2 box{-1};
    int bake = -1;
    const Font* font = nullptr;
    const SpriteSheet* sheet = nullptr;
    uint64_t sheetVersion = 0;
    bool operator==(const Key&) const = default;
  };
  const SpriteSheet* ResolveSheet(UiResources& resources) const;
  const TextLayout& LayoutWith(UiResources& resources, glm::vec2 boxSize, float pixelsPerUnit);

  std::string text_;
  TextStyle style_;
  FontStyle fontStyle_ = FontStyle::Regular;
  std::shared_ptr<const SpriteSheet> sheet_;

  bool dirty_ = true;
  Key key_;
  std::vector<RichTextRun> runs_;
  TextLayout layout_;
};

}  // namespace eh::ui

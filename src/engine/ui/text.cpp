/*
 * Turns a label's rich text into quads for the UI mesh. The setters store values and raise dirty_;
 * the work waits until Layout or Populate calls LayoutWith, which parses the tags into runs_,
 * places them in layout_ and remembers the inputs in key_. Populate then shifts the cached boxes
 * to the element's rectangle and picks atlas and colour per quad. PreferredSize measures apart
 * from this cache.
 */
#include "engine/ui/text.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/sprite_sheet.h"
#include "engine/ui/ui_mesh_builder.h"
#include "engine/ui/ui_resources.h"

namespace eh::ui {

void Text::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  dirty_ = true;
}

void Text::SetFontSize(float size) {
  // Written as a negated comparison so that NaN, which is not greater than anything, is refused
  // along with zero and negative sizes.
  if (!(size > 0) || !std::isfinite(size)) {
    LogWarn("text \"{}\": font size {} is not a positive number; kept {}", gameObject().name(), size, style_.fontSize);
    return;
  }
  style_.fontSize = size;
  dirty_ = true;
}

void Text::SetFontStyle(FontStyle style) {
  fontStyle_ = style;
  dirty_ = true;
}

void Text::SetAlignment(HAlign h, VAlign v) {
  style_.hAlign = h;
  style_.vAlign = v;
  dirty_ = true;
}

void Text::SetWrap(bool on) {
  style_.wrap = on;
  dirty_ = true;
}

void Text::SetLineSpacing(float spacing) {
  style_.lineSpacing = std::isfinite(spacing) ? spacing : 1.0f;
  dirty_ = true;
}

void Text::SetSpriteSheet(std::shared_ptr<const SpriteSheet> sheet) {
  sheet_ = std::move(sheet);
  dirty_ = true;
}

const SpriteSheet* Text::ResolveSheet(UiResources& resources) const {
  return sheet_ ? sheet_.get() : resources.spriteSheet().get();
}

const TextLayout& Text::Layout(glm::vec2 boxSize, float pixelsPerUnit) {
  return LayoutWith(UiResources::Of(engine()), boxSize, pixelsPerUnit);
}

const TextLayout& Text::LayoutWith(UiResources& resources, glm::vec2 boxSize, float pixelsPerUnit) {
  const Font* font = resources.font(fontStyle_);
  const SpriteSheet* sheet = ResolveSheet(resources);
  if (!font) {
    layout_ = {};
    return layout_;
  }
  // The sheet's version is part of the key because its icons can change while the pointer stays
  // the same. BakeFor gets pixels per em: 36 units at 2 pixels per unit ask for 72.
  const Key key{boxSize, font->BakeFor(pixelsPerUnit * style_.fontSize), font, sheet, sheet ? sheet->version() : 0};
  if (!dirty_ && key == key_) return layout_;
  // A changed sheet may now hold (or no longer hold) an icon a tag names.
  if (dirty_ || key.sheet != key_.sheet || key.sheetVersion != key_.sheetVersion) ParseRichText(text_, sheet, runs_);
  // When only the box or the bake changed, runs_ is still valid and just the placement is redone.
  LayOutText(runs_, *font, key.bake, sheet, style_, boxSize, layout_);
  key_ = key;
  dirty_ = false;
  return layout_;
}

glm::vec2 Text::PreferredSize() {
  UiResources& resources = UiResources::Of(engine());
  const Font* font = resources.font(fontStyle_);
  if (!font) return glm::vec2(0);
  const SpriteSheet* sheet = ResolveSheet(resources);
  std::vector<RichTextRun> runs;
  ParseRichText(text_, sheet, runs);
  TextStyle unwrapped = style_;
  unwrapped.wrap = false;
  TextLayout layout;
  // With wrapping off the box moves the quads but not layout.size, so a zero box will do; the bake
  // only picks bitmaps.
  LayOutText(runs, *font, font->bakeCount() - 1, sheet, unwrapped, glm::vec2(0), layout);
  return layout.size;
}

void Text::Populate(const Rect& rect, DrawContext& context) {
  if (text_.empty()) return;
  const TextLayout& layout = LayoutWith(context.resources, rect.size(), context.pixelsPerUnit);
  if (layout.quads.empty()) return;
  const SpriteSheet* sheet = ResolveSheet(context.resources);
  const std::shared_ptr<const render::Image>& glyphs = context.resources.texture();
  static const std::shared_ptr<const render::Image> kNone;
  const std::shared_ptr<const render::Image>& icons = sheet ? sheet->atlas()->image() : kNone;
  const glm::vec4 color = drawColor();
  const glm::vec4 iconColor(tint().r, tint().g, tint().b, color.a);
  const UiAtlas& glyphAtlas = context.resources.atlas();
  const UiAtlas* iconAtlas = sheet ? sheet->atlas().get() : nullptr;
  for (const TextQuad& q : layout.quads) {
    const Rect box{rect.min + q.box.min, rect.min + q.box.max};
    if (q.icon) {
      // UVs are worked out on each call, because an atlas that has grown since the layout was
      // cached gives the same pixel place other UVs.
      if (iconAtlas) context.mesh.AddQuad(box, iconAtlas->Uv(q.pixels), iconColor, icons);
    } else {
      context.mesh.AddQuad(box, glyphAtlas.Uv(q.pixels), color, glyphs);
    }
  }
}

}  // namespace eh::ui

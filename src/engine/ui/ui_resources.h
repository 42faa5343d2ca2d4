#pragma once
// What the UI draws with by default, one set per process (an engine service): the atlas
// texture, the regular and bold fonts baked into it, and the sprite sheet of inline icons, which
// starts empty: whoever owns the pictures (the game's content) adds them in the order its tags
// index them.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/image.h"
#include "engine/ui/font.h"
#include "engine/ui/sprite_sheet.h"
#include "engine/ui/ui_atlas.h"

namespace eh {
class Engine;
}

namespace eh::ui {

struct UiResourcesConfig {
  std::string regularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  std::string boldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  // [px per em] sizes each font is baked at; a label uses the smallest at least its size.
  std::vector<float> bakeSizes{32, 64};
};

class UiResources {
 public:
  // A missing or broken font is reported once (naming the file); its labels then draw nothing
  // and everything else works.
  explicit UiResources(const UiResourcesConfig& config = {});

  // The engine's resources, made with the default config on first use.
  static UiResources& Of(Engine& engine);

  UiAtlas& atlas() { return *atlas_; }
  const std::shared_ptr<const render::Image>& texture() const { return texture_; }
  // nullptr when that font could not be loaded.
  const Font* font(FontStyle style) const { return style == FontStyle::Bold ? bold_.get() : regular_.get(); }
  SpriteSheet& sprites() { return *sprites_; }
  const std::shared_ptr<SpriteSheet>& spriteSheet() const { return sprites_; }

  // White shapes to tint, outside the sheet's numbering: a rounded rectangle for sliced
  // panels, cards and buttons (corners of 16 px, borders of 18 px), and a disc (round buttons,
  // radial timers).
  const Sprite& roundedPanel() const { return roundedPanel_; }
  const Sprite& disc() const { return disc_; }

 private:
  std::shared_ptr<UiAtlas> atlas_;
  std::shared_ptr<const render::Image> texture_;
  std::unique_ptr<Font> regular_;
  std::unique_ptr<Font> bold_;
  std::shared_ptr<SpriteSheet> sprites_;
  Sprite roundedPanel_;
  Sprite disc_;
};

}  // namespace eh::ui

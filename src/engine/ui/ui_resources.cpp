/*
 * Builds the shared UI set: the constructor draws two white shapes into a new atlas and then loads
 * both fonts into the same one, while Of creates the set on first request and registers it with
 * the engine.
 */
#include "engine/ui/ui_resources.h"

#include "engine/core/engine.h"
#include "engine/ui/icon_painter.h"

namespace eh::ui {

namespace {

Sprite Shape(UiAtlas& atlas, const render::Image& image, glm::vec4 border) {
  const std::optional<PixelRect> where = atlas.Add(image.width, image.height, image.rgba.data());
  // When the atlas returns no place, the result is a default Sprite.
  return where ? Sprite{atlas.image(), *where, border} : Sprite{};
}

}  // namespace

UiResources::UiResources(const UiResourcesConfig& config)
    : atlas_(std::make_shared<UiAtlas>()), texture_(atlas_->image()), sprites_(std::make_shared<SpriteSheet>(atlas_)) {
  IconPainter panel(48);
  panel.Box({0, 0}, {1, 1}, 16.0f / 48, Paint::Solid(glm::vec4(1)));
  // The 18 px border exceeds the 16 px corner radius, so the curve stays out of the stretched
  // middle.
  roundedPanel_ = Shape(*atlas_, panel.Finish(), glm::vec4(18));
  IconPainter disc(64);
  // Radius 31 of 64 px, leaving a one-pixel margin.
  disc.Circle({0.5f, 0.5f}, 0.5f - 1.0f / 64, Paint::Solid(glm::vec4(1)));
  disc_ = Shape(*atlas_, disc.Finish(), glm::vec4(0));
  regular_ = Font::Load(config.regularFont, *atlas_, config.bakeSizes);
  bold_ = Font::Load(config.boldFont, *atlas_, config.bakeSizes);
}

UiResources& UiResources::Of(Engine& engine) {
  if (UiResources* r = engine.GetService<UiResources>()) return *r;
  return engine.SetService(std::make_shared<UiResources>());
}

}  // namespace eh::ui

#include "engine/ui/ui_resources.h"

#include "engine/core/engine.h"
#include "engine/ui/standard_icons.h"

namespace eh::ui {

UiResources::UiResources(const UiResourcesConfig& config)
    : atlas_(std::make_shared<UiAtlas>()), texture_(atlas_->image()), sprites_(std::make_shared<SpriteSheet>(atlas_)) {
  // Icons first: they are few and on one shelf, and the sheet's order is what tags index.
  if (config.standardIcons) AddStandardIcons(*sprites_, config.iconSize);
  regular_ = Font::Load(config.regularFont, *atlas_, config.bakeSizes);
  bold_ = Font::Load(config.boldFont, *atlas_, config.bakeSizes);
}

UiResources& UiResources::Of(Engine& engine) {
  if (UiResources* r = engine.GetService<UiResources>()) return *r;
  return engine.SetService(std::make_shared<UiResources>());
}

}  // namespace eh::ui

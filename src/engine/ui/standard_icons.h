#pragma once
// The game's inline icons, drawn in code at start-up: the six resources in the order their
// tags index them (coin, log, stone, ore, plank, ingot: `<sprite index=0>` is the coin), then
// one silhouette per building a card can ask for, under its building key ("Campfire",
// "Firework", "Sawmill", "Furnace"). Content may register more keys with AddIcon.
#include "engine/ui/sprite_sheet.h"

namespace eh::ui {

// Names of the resource icons, in sheet order.
inline constexpr const char* kResourceIconNames[] = {"Gold", "Wood", "Stone", "Ore", "Plank", "Ingot"};
inline constexpr const char* kBuildingIconNames[] = {"Campfire", "Firework", "Sawmill", "Furnace"};

// Adds the icons above to `sheet`, each `size` px square [Limit: >= 8].
void AddStandardIcons(SpriteSheet& sheet, int size = 64);

// The pictures themselves, for tools and tests.
render::Image DrawCoinIcon(int size);
render::Image DrawLogIcon(int size);
render::Image DrawStoneIcon(int size);
render::Image DrawOreIcon(int size);
render::Image DrawPlankIcon(int size);
render::Image DrawIngotIcon(int size);
render::Image DrawCampfireIcon(int size);
render::Image DrawFireworkIcon(int size);
render::Image DrawSawmillIcon(int size);
render::Image DrawFurnaceIcon(int size);

}  // namespace eh::ui

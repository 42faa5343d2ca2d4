#pragma once
// The icons the game's labels draw inline, in the sprite sheet's order. First the resources in
// ResourceType order: `<sprite index=i>` draws resource i (price labels, collected amounts).
// Then one icon per building key a turret card can require, drawn by `<sprite name=KEY>`.
// The pictures are content (assets/icons/**/<name>.json); the content loader puts these first,
// in this order, and reports a missing one.
#include <array>
#include <string_view>

#include "game/core/enums.h"

namespace eh::game {

inline constexpr std::array<std::string_view, 10> kInlineIconNames = {
    "Gold",     "Wood",     "Stone",   "Ore",     "Plank", "Ingot",  // by ResourceType
    "Campfire", "Firework", "Sawmill", "Furnace",                    // keys a turret card can require
};
static_assert(kInlineIconNames.size() >= kResourceTypeCount, "every resource has its icon");

}  // namespace eh::game

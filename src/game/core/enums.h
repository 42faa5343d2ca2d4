#pragma once
// The game's four enumerations. Their numbers are stored in saved progress and used as list
// indices, so they never change.
#include <cstdint>
#include <optional>
#include <string_view>

namespace eh::game {

// What the player is dealing with; also the index of the tool the player holds.
enum class ObjectType : int32_t { NONE = 0, ZOMBIE = 1, TREE = 2, ROCK = 3, VEIN = 4, CHEST = 5 };

enum class ResourceType : int32_t { GOLD = 0, WOOD = 1, STONE = 2, ORE = 3, PLANK = 4, INGOT = 5 };
inline constexpr int kResourceTypeCount = 6;

enum class TurretType : int32_t { GUN = 0, MACHINEGUN = 1, FREEZER = 2, SNIPER = 3, FLAME = 4, ROCKET = 5 };
inline constexpr int kTurretTypeCount = 6;

enum class BuildingType : int32_t { CAMPFIRE = 0, FIREWORK = 1, TURRET = 2, SAWMILL = 3, FURNACE = 4 };

// Names as written in content and in slot ids ("TURRET").
std::string_view NameOf(ObjectType v);
std::string_view NameOf(ResourceType v);
std::string_view NameOf(TurretType v);
std::string_view NameOf(BuildingType v);

// Exact, case-sensitive names; nothing for an unknown name.
std::optional<ObjectType> ParseObjectType(std::string_view name);
std::optional<ResourceType> ParseResourceType(std::string_view name);
std::optional<TurretType> ParseTurretType(std::string_view name);
std::optional<BuildingType> ParseBuildingType(std::string_view name);

// The building kind a slot id names: the text before its first "_" (the whole id when it has
// none). An id whose first part names no kind gives CAMPFIRE, which is never a turret slot.
BuildingType SlotBuildingType(std::string_view slotId);

constexpr int32_t Index(ResourceType t) { return static_cast<int32_t>(t); }
constexpr ResourceType ResourceAt(int32_t i) { return static_cast<ResourceType>(i); }

}  // namespace eh::game

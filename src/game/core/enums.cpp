/*
 * Converts the four enumerations to and from their names through tables in which a name's position
 * is its enum number. Both directions share one table per enumeration, so they cannot disagree;
 * slot ids reuse the building table for their first part.
 */
#include "game/core/enums.h"

#include <array>

namespace eh::game {
namespace {

// The order must match the enum's numbers: a swapped pair would still compile but misname both
// values.
constexpr std::array<std::string_view, 6> kObjectTypes = {"NONE", "ZOMBIE", "TREE", "ROCK", "VEIN", "CHEST"};
constexpr std::array<std::string_view, 6> kResourceTypes = {"GOLD", "WOOD", "STONE", "ORE", "PLANK", "INGOT"};
constexpr std::array<std::string_view, 6> kTurretTypes = {"GUN", "MACHINEGUN", "FREEZER", "SNIPER", "FLAME", "ROCKET"};
constexpr std::array<std::string_view, 5> kBuildingTypes = {"CAMPFIRE", "FIREWORK", "TURRET", "SAWMILL", "FURNACE"};

template <class E, size_t N>
std::string_view Name(const std::array<std::string_view, N>& names, E v) {
  // A negative value turns into a huge unsigned one, so the single upper check below covers both
  // ends: -1 gives "?".
  const auto i = static_cast<size_t>(v);
  return i < N ? names[i] : std::string_view("?");
}

template <class E, size_t N>
std::optional<E> Parse(const std::array<std::string_view, N>& names, std::string_view name) {
  for (size_t i = 0; i < N; ++i) {
    if (names[i] == name) return static_cast<E>(i);
  }
  return std::nullopt;
}

}  // namespace

std::string_view NameOf(ObjectType v) { return Name(kObjectTypes, v); }
std::string_view NameOf(ResourceType v) { return Name(kResourceTypes, v); }
std::string_view NameOf(TurretType v) { return Name(kTurretTypes, v); }
std::string_view NameOf(BuildingType v) { return Name(kBuildingTypes, v); }

std::optional<ObjectType> ParseObjectType(std::string_view n) { return Parse<ObjectType>(kObjectTypes, n); }
std::optional<ResourceType> ParseResourceType(std::string_view n) { return Parse<ResourceType>(kResourceTypes, n); }
std::optional<TurretType> ParseTurretType(std::string_view n) { return Parse<TurretType>(kTurretTypes, n); }
std::optional<BuildingType> ParseBuildingType(std::string_view n) { return Parse<BuildingType>(kBuildingTypes, n); }

BuildingType SlotBuildingType(std::string_view slotId) {
  // For "TURRET_2" the underscore is at 6, so the head is "TURRET"; with none, find returns npos
  // and substr keeps the whole id.
  const std::string_view head = slotId.substr(0, slotId.find('_'));
  return ParseBuildingType(head).value_or(BuildingType::CAMPFIRE);
}

}  // namespace eh::game

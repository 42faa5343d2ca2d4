/*
 * Ties four game enumerations to their content names by specializing EnumNames for each. A
 * specialization marks itself as defined, gives the type's name as text and passes Parse on to the
 * game's own parser, so the accepted spellings stay in one place.
 */
#pragma once
// Content names of the game's enumerations.
#include "content/read_value.h"
#include "game/core/enums.h"

namespace eh::content {

template <>
struct EnumNames<game::ObjectType> {
  static constexpr bool defined = true;
  static constexpr const char* kTypeName = "ObjectType";
  // The optional result lets a name be refused without setting aside an enumeration value for it.
  static std::optional<game::ObjectType> Parse(std::string_view n) { return game::ParseObjectType(n); }
};
template <>
struct EnumNames<game::ResourceType> {
  static constexpr bool defined = true;
  static constexpr const char* kTypeName = "ResourceType";
  static std::optional<game::ResourceType> Parse(std::string_view n) { return game::ParseResourceType(n); }
};
template <>
struct EnumNames<game::TurretType> {
  static constexpr bool defined = true;
  static constexpr const char* kTypeName = "TurretType";
  static std::optional<game::TurretType> Parse(std::string_view n) { return game::ParseTurretType(n); }
};
template <>
struct EnumNames<game::BuildingType> {
  static constexpr bool defined = true;
  static constexpr const char* kTypeName = "BuildingType";
  static std::optional<game::BuildingType> Parse(std::string_view n) { return game::ParseBuildingType(n); }
};

}  // namespace eh::content

#pragma once
// Content form of the game's authored records.
#include "content/field_list.h"
#include "content/bindings/game_enums.h"
#include "game/core/authored_data.h"

namespace eh::content {

// A price table is written as a list of rows, one per level: "resourcePrices": [[3, 0], [5, 2]].
bool ReadValue(const Json& j, game::LevelPrices& out, ReadContext& c);
bool ReadValue(const Json& j, game::PricesList& out, ReadContext& c);

template <>
struct RecordFields<game::TurretData> {
  static constexpr bool defined = true;
  static constexpr const char* kTypeName = "TurretData";
  static void Describe(FieldList<game::TurretData>& f);
};
template <>
struct RecordFields<game::WaveData> {
  static constexpr bool defined = true;
  static constexpr const char* kTypeName = "WaveData";
  static void Describe(FieldList<game::WaveData>& f);
};

}  // namespace eh::content

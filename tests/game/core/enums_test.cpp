/*
 * Pins the numbers behind the enums and two lookups by name: parsing a resource's own name, and
 * choosing a building kind from a slot id.
 */
#include <gtest/gtest.h>

#include "game/core/authored_data.h"
#include "game/core/enums.h"

namespace eh::game {
namespace {

TEST(Enums, ValuesAreFixedAndNamesRoundTrip) {
  EXPECT_EQ(static_cast<int>(ResourceType::GOLD), 0);
  EXPECT_EQ(static_cast<int>(ResourceType::INGOT), 5);
  EXPECT_EQ(static_cast<int>(ObjectType::CHEST), 5);
  EXPECT_EQ(static_cast<int>(TurretType::ROCKET), 5);
  EXPECT_EQ(static_cast<int>(BuildingType::FURNACE), 4);
  for (int i = 0; i < kResourceTypeCount; ++i) EXPECT_EQ(ParseResourceType(NameOf(ResourceAt(i))), ResourceAt(i));
  EXPECT_EQ(ParseResourceType("gold"), std::nullopt) << "names are case-sensitive";
  EXPECT_EQ(EmptyBalance(), (ResourceList{0, 0, 0, 0, 0, 0}));
}

TEST(Enums, SlotIdNamesItsBuildingKind) {
  struct Case {
    const char* id;
    BuildingType kind;
  };
  // The part before the underscore, or the whole id without one, has to equal a kind's name in
  // exact case: TURRET_ matches, but TURRETSlot and Turret_Slot_1 fall back to CAMPFIRE, as the
  // empty id does.
  const Case cases[] = {
      {"TURRET_Slot_1", BuildingType::TURRET}, {"TURRET_", BuildingType::TURRET},
      {"SAWMILL", BuildingType::SAWMILL},      {"FIREWORK_main", BuildingType::FIREWORK},
      {"Turret_Slot_1", BuildingType::CAMPFIRE}, {"TURRETSlot", BuildingType::CAMPFIRE},
      {"", BuildingType::CAMPFIRE},
  };
  for (const Case& c : cases) EXPECT_EQ(SlotBuildingType(c.id), c.kind) << c.id;
}

}  // namespace
}  // namespace eh::game

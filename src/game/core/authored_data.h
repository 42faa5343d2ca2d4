#pragma once
// Authored records the game reads: price tables, turret cards and waves.
//
// Amounts of resources: a resource amount list has one 32-bit entry per ResourceType value
// (six), entry i for resource i; entries are not clamped. A price is two lists of equal
// length matched by position (which resources, how many of each); what was paid into a zone is
// a paid-so-far list with one entry per position of its owner's price list (not per resource).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/prefab.h"
#include "game/core/enums.h"

namespace eh::game {

using ResourceList = std::vector<int32_t>;  // indexed by ResourceType value
using PaidList = std::vector<int32_t>;      // indexed by price-list position

// A fresh balance: six zeros.
inline ResourceList EmptyBalance() { return ResourceList(kResourceTypeCount, 0); }

// The price of one level of a building, parallel to the building's `resourceTypes`.
struct LevelPrices {
  std::vector<int32_t> levelPrices;
};

// A building's price table: entry L is asked while the building is at level L (entry 0
// builds it). A table of n entries allows levels 0 to n - 1.
struct PricesList {
  std::vector<LevelPrices> pricesList;
};

// One turret card.
struct TurretData {
  std::string title;
  PrefabRef prefab;  // the turret building placed into the slot
  TurretType turretType = TurretType::GUN;
  std::string image;  // card picture (a sprite name)
  vec4 backgroundColor{1, 1, 1, 1};
  vec4 lightColor{1, 1, 1, 1};
  std::vector<ResourceType> resourceTypes;
  std::vector<int32_t> prices;  // shown only; the building's build zone takes the payment
  std::string buildingNeeded;   // building key that must be built first; "" = none
};

// One wave of a level.
struct WaveData {
  std::vector<PrefabRef> zombiesList;  // ordinary zombies; each spawn picks one at random
  int32_t zombiesAmount = 0;           // zombies in the wave, the boss included
  float zombiesSpawnSpeed = 1;         // divides the random spawn interval [Limit: > 0]
  PrefabRef bossZombie;                // when set, the wave's last zombie
};

}  // namespace eh::game

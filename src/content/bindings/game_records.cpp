/*
 * Reads the authored price, turret and wave records from JSON into their game structs. The price
 * overloads read the inner container first and then test its contents, while the Describe
 * functions tie JSON keys to members and add rules that compare fields with one another.
 */
#include "content/bindings/game_records.h"

#include "content/template_library.h"

namespace eh::content {

bool ReadValue(const Json& j, game::LevelPrices& out, ReadContext& c) {
  if (!ReadValue(j, out.levelPrices, c)) return false;
  // The list is already in out.levelPrices when this runs, so a row such as [3, -1] leaves both
  // amounts there and the caller must go by the return value.
  for (int32_t amount : out.levelPrices) {
    if (amount < 0) {
      c.Error("a price is 0 or more");
      return false;
    }
  }
  return true;
}

bool ReadValue(const Json& j, game::PricesList& out, ReadContext& c) { return ReadValue(j, out.pricesList, c); }

void RecordFields<game::TurretData>::Describe(FieldList<game::TurretData>& f) {
  using T = game::TurretData;
  f.Add("title", &T::title);
  f.Add("prefab", &T::prefab);
  f.Add("turretType", &T::turretType);
  f.Add("image", &T::image);
  f.Add("backgroundColor", &T::backgroundColor);
  f.Add("lightColor", &T::lightColor);
  f.Add("resourceTypes", &T::resourceTypes);
  f.Add("prices", &T::prices);
  f.Add("buildingNeeded", &T::buildingNeeded);
  f.AddRule([](const T& t, ReadContext& c) {
    if (t.resourceTypes.size() != t.prices.size()) c.Error("resourceTypes and prices differ in length");
    if (!t.prefab) c.Error("a turret card needs its building template (prefab)");
  });
}

void RecordFields<game::WaveData>::Describe(FieldList<game::WaveData>& f) {
  using T = game::WaveData;
  f.Add("zombiesList", &T::zombiesList);
  f.Add("zombiesAmount", &T::zombiesAmount).AtLeast(1);
  f.Add("zombiesSpawnSpeed", &T::zombiesSpawnSpeed);
  f.Add("bossZombie", &T::bossZombie);
  f.AddRule([](const T& t, ReadContext& c) {
    if (t.zombiesSpawnSpeed <= 0) c.Error("zombiesSpawnSpeed must be above 0");
    // An empty list passes only with zombiesAmount 1 and bossZombie set; an amount of 2 still
    // needs a list.
    if (t.zombiesList.empty() && !(t.zombiesAmount == 1 && t.bossZombie)) c.Error("a wave needs zombies in zombiesList");
  });
}

}  // namespace eh::content

#pragma once
// The delivery zone of a building: its build zone (offered at level 0) or its upgrade zone
// (offered at the levels below the top). Its price is the building's resourceTypes with the
// price table entry of the building's level; what was paid is kept under the building's key.
// Paid in full, it upgrades the building (which builds it, refills the firework or fixes the
// broken campfire).
#include "game/economy/delivery_zone.h"

namespace eh::game {

class Building;

class BuildingArea final : public DeliveryZone {
 public:
  // Item every 0.1 s; a landing drops the model back to its own size; the sound stops with the exit.
  static constexpr Rules kRules{0.1f, true, true};

  Ref<Building> building;  // authored; the building paid into

  BuildingArea() : DeliveryZone(kRules) {}

  // Back to idle at once: nobody inside, no routine running, the animation from its start.
  void Restore();
  // Upgrades the building as if the zone had been paid (bindable to a control).
  void ActivateBuilding();

 protected:
  PriceList Price() const override;
  const save::IntList* PaidSoFar() const override;
  void RecordPayment(int32_t _positions, int32_t _index, int32_t _amount) override;
  void Complete() override;
};

}  // namespace eh::game

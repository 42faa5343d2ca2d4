#pragma once
// The delivery zone of a locked area, at its purchase stand. Its price is the area's
// resourceTypes with resourcePrices; what was paid is kept under the area's id.
#include "game/economy/delivery_zone.h"

namespace eh::game {

class LockedArea;

class PurchaseAreaZone final : public DeliveryZone {
 public:
  // Item every 0.05 s; a landing punches the model around its enlarged size; the sound runs out
  // on its own after the exit.
  static constexpr Rules kRules{0.05f, false, false};

  Ref<LockedArea> lockedArea;  // authored; the area paid into

  PurchaseAreaZone() : DeliveryZone(kRules) {}

 protected:
  PriceList Price() const override;
  const save::IntList* PaidSoFar() const override;
  void RecordPayment(int32_t _positions, int32_t _index, int32_t _amount) override;
  // Opening the locked area is the area's own (its unlocking belongs with the locked areas);
  // the zone leaves it be until then.
  void Complete() override {}
};

}  // namespace eh::game

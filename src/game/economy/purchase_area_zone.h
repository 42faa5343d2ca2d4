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

  // Opens the area as if it had been paid (bindable to a control).
  void UnlockArea();

 protected:
  PriceList Price() const override;
  const save::IntList* PaidSoFar() const override;
  void RecordPayment(int32_t _positions, int32_t _index, int32_t _amount) override;
  // Paid in full: the area opens.
  void Complete() override { UnlockArea(); }
};

}  // namespace eh::game

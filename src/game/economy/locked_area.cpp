/*
 * Opens a paid area: AreaUnlocked records the id and starts UnlockAnim, which hides the purchase
 * zone and runs one tween sequence for stand, fence and area. The routine waits for the sequence's
 * own duration and then deactivates the object. Missing parts are replaced by pauses of equal
 * length.
 */
#include "game/economy/locked_area.h"

#include "engine/render/particle_system.h"
#include "engine/tween/sequence.h"
#include "engine/tween/transform_tweens.h"
#include "game/core/haptic_pulse.h"
#include "game/core/player_data.h"
#include "game/economy/purchase_area_zone.h"

namespace eh::game {
namespace {
// The opening's steps [s] and how far things sink [m].
constexpr float kStandGrowScale = 1.1f;
constexpr float kStandGrowFor = 0.1f;
constexpr float kStandShrinkFor = 0.25f;
constexpr float kFenceSinkTo = -5;
constexpr float kAreaSinkTo = -10;
constexpr float kSinkFor = 0.5f;
}  // namespace

void LockedArea::AreaUnlocked() {
  // Recorded before the animation starts, so leaving the level halfway through the opening does
  // not cost the player the area.
  PlayerData::Get().UnlockArea(areaID);
  StartRoutine(UnlockAnim());
}

Routine LockedArea::UnlockAnim() {
  if (render::ParticleSystem* p = particles.get()) p->Play();
  HapticPulse(engine(), haptics::HapticPreset::Success);
  if (PurchaseAreaZone* zone = purchaseAreaZone.get()) zone->gameObject().SetActive(false);
  tween::Sequence opening(gameObject());
  if (GameObject* stand = purchaseStand.get()) {
    opening.Append(tween::Scale(stand->transform(), kStandGrowScale, kStandGrowFor))
        .Append(tween::Scale(stand->transform(), 0.0f, kStandShrinkFor));
  } else {
    // Holds the stand's 0.35 s, so the fence starts sinking at the same moment with or without a
    // stand.
    opening.AppendInterval(kStandGrowFor + kStandShrinkFor);
  }
  if (GameObject* f = fence.get()) {
    opening.Append(tween::LocalMoveY(f->transform(), kFenceSinkTo, kSinkFor));
  } else {
    opening.AppendInterval(kSinkFor);
  }
  opening.Append(tween::LocalMoveY(transform(), kAreaSinkTo, kSinkFor));
  // 0.1 + 0.25 for the stand, 0.5 for the fence and 0.5 for the area.
  co_await Wait(opening.Duration());  // 1.35 s: the sinking has ended
  gameObject().SetActive(false);
}

}  // namespace eh::game

#include "game/economy/locked_area.h"

#include "engine/render/particle_system.h"
#include "engine/tween/sequence.h"
#include "engine/tween/transform_tweens.h"
#include "game/ambience/game_audio_manager.h"
#include "game/analytics/analytics_manager.h"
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
constexpr float kUnlockSoundAt = 0.45f;  // the unlock sound follows the purchase sound
}  // namespace

void LockedArea::AreaUnlocked() {
  PlayerData::Get().UnlockArea(areaID);
  StartRoutine(UnlockAnim());
  AnalyticsManager::Get().AreaUnlocked(areaID);
}

Routine LockedArea::UnlockAnim() {
  if (render::ParticleSystem* p = particles.get()) p->Play();
  HapticPulse(engine(), haptics::HapticPreset::Success);
  if (GameAudioManager* sounds = LevelSounds()) sounds->AreaPurchased();
  if (PurchaseAreaZone* zone = purchaseAreaZone.get()) zone->gameObject().SetActive(false);
  tween::Sequence opening(gameObject());
  if (GameObject* stand = purchaseStand.get()) {
    opening.Append(tween::Scale(stand->transform(), kStandGrowScale, kStandGrowFor))
        .Append(tween::Scale(stand->transform(), 0.0f, kStandShrinkFor));
  } else {
    opening.AppendInterval(kStandGrowFor + kStandShrinkFor);
  }
  if (GameObject* f = fence.get()) {
    opening.Append(tween::LocalMoveY(f->transform(), kFenceSinkTo, kSinkFor));
  } else {
    opening.AppendInterval(kSinkFor);
  }
  opening.Append(tween::LocalMoveY(transform(), kAreaSinkTo, kSinkFor));
  co_await Wait(kUnlockSoundAt);
  if (GameAudioManager* sounds = LevelSounds()) sounds->AreaUnlocked();
  co_await Wait(opening.Duration() - kUnlockSoundAt);  // to 1.35 s: the sinking has ended
  gameObject().SetActive(false);
}

}  // namespace eh::game

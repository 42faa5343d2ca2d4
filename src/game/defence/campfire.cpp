/*
 * Burns one stored log after another on the fixed step, takes zombie hits and switches between
 * intact and broken. The step calls Refill when a log runs out or none burns; Refill lights or
 * puts out the fire through NoWarning and Warning, and SetProgress passes the result to the bars.
 * Damage lowers the health and may call Brake, which stops the burning until Fix clears that
 * state. Health and fire effect are looked up by the building's level, so the level must be right
 * before Init.
 */
#include "game/defence/campfire.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "engine/render/particle_system.h"
#include "engine/tween/transform_tweens.h"
#include "engine/ui/image.h"
#include "game/core/game_data.h"
#include "game/core/haptic_pulse.h"
#include "game/core/player_data.h"
#include "game/core/tutorial_state.h"
#include "game/defence/light_bar.h"
#include "game/defence/wave_controller.h"
#include "game/defence/wave_controller.h"
#include "game/economy/building.h"
#include "game/economy/building_area.h"
#include "game/economy/storage.h"
#include "game/ui/health_progress_bar.h"

namespace eh::game {
namespace {
constexpr float kLogLostPerHit = 0.2f;        // of the burning log
constexpr float kTutorialHealth = 10;         // a hit during the early tutorial leaves this
constexpr float kCanvasScale = 0.01f;         // the progress canvas between waves...
constexpr float kCanvasScaleInWave = 0.013f;  // ...and during one
constexpr float kCanvasScaleTime = 1;         // [s]

void SetShown(const Ref<GameObject>& object, bool shown) {
  if (GameObject* o = object.get()) o->SetActive(shown);
}
bool Shown(const Ref<GameObject>& object) {
  const GameObject* o = object.get();
  return o && o->activeSelf();
}
}  // namespace

void Campfire::Awake() {
  for (const Ref<GameObject>& fire : fireParticlesByLevel) SetShown(fire, false);
}

void Campfire::OnEnable() { SetShown(progressCanvas, true); }

void Campfire::OnDisable() { SetShown(progressCanvas, false); }

// The first block is skipped while broken or held, so a log keeps its remainder through a hold.
// The second still runs then, because the attack waypoint has to go even if the campfire broke
// under the attack.
void Campfire::FixedUpdate() {
  if (!isBroken && !isBurningHeld) {
    if (isLight) {
      // Progress is a share of a log: with burnSpeed 20 a step of 0.02 s takes 0.001, so a log
      // lasts 1000 steps. A burnSpeed of 0 or less takes a whole log each step instead of dividing
      // by it.
      currentLogProgress -= burnSpeed > 0 ? time().fixedDeltaTime / burnSpeed : 1.0f;
      if (CountdownOver(currentLogProgress)) {
        currentLogProgress = 0;
        Refill();
      }
    } else {
      // Tried at each step while dark, so a log put into an empty storage lights the fire without
      // another call.
      Refill();
    }
    SetProgress();
  }
  if (inDangerZombie && !attackerZombie.get() && Shown(zombieWaypoint)) {
    SetShown(zombieWaypoint, false);
    SetShown(noLogsWaypoint, inDangerLogs);
    SetShown(normalWaypoint, !inDangerLogs);
  }
}

void Campfire::Init() {
  currentHealth = PlayerData::Get().campfireHealth;
  ShowHealth();
  if (currentHealth <= 0) {
    Brake(true);
  } else {
    Fix();
  }
  // Read after Brake, which zeroes the progress, so a campfire that starts broken also counts as
  // out of logs.
  inDangerLogs = currentLogProgress <= 0;
  SetShown(normalWaypoint, !inDangerLogs);
  SetShown(noLogsWaypoint, inDangerLogs);
  SetShown(zombieWaypoint, false);
  // No log burns yet: the warning and the gauge say so until the first step takes one, or for
  // good when the storage is empty (Refill warns only when a burning fire goes out).
  if (inDangerLogs && !isBroken) Warning();
  if (LightBar* bar = lightBar.get()) {
    const Storage* stock = storage.get();
    bar->SetLogProgress(currentLogProgress, stock ? stock->GetStorageCapacity() : 0);
    bar->SetLogsAmount(GetStorageAmount());
  }
}

void Campfire::Upgraded() {
  currentHealth = FullHealth();
  if (HealthProgressBar* bar = campfireProgressBar.get()) bar->UpdateHealth(1, currentHealth);
}

void Campfire::Fix() {
  inDangerZombie = false;
  SetShown(upgradeAreaModel, true);
  SetShown(fixAreaModel, false);
  isBroken = false;
  SetShown(blackSmoke, false);
  SetShown(logEatingProgressBar, true);
  Upgraded();
  PlayerData::Get().CampireHealthChanged();
  for (const Ref<GameObject>& object : needsToBeHideWhenBroken) SetShown(object, true);
}

void Campfire::Brake(bool _isInit) {
  inDangerZombie = true;
  Play(destroyedSound);
  // Must come before Downgrade: FireOfLevel looks the effect up by the building's level, so
  // afterwards it would return the lower level's effect and leave the lit one showing.
  if (GameObject* fire = FireOfLevel()) fire->SetActive(false);
  if (!_isInit) {
    if (Building* b = building.get()) b->Downgrade();
    if (render::ParticleSystem* effect = brokenParticles.get()) effect->Play();
  }
  SetShown(upgradeAreaModel, false);
  SetShown(fixAreaModel, true);
  isLight = false;
  isBroken = true;
  SetShown(blackSmoke, true);
  SetShown(logEatingProgressBar, false);
  currentLogProgress = 0;
  for (const Ref<GameObject>& object : needsToBeHideWhenBroken) SetShown(object, false);
  OfferFixZone();
}

void Campfire::Damage(float _damage, GameObject* _attackerZombie) {
  if (!Shown(zombieWaypoint)) ShowWaypoint(zombieWaypoint);
  attackerZombie = _attackerZombie;
  inDangerZombie = true;
  currentHealth -= _damage;
  if (currentHealth > 0) {
    Play(getDamageSound);
    HapticPulse(engine(), haptics::HapticPreset::MediumImpact);
  } else if (tutorial::Step() <= tutorial::kCampfireHoldsUpTo) {
    currentHealth = kTutorialHealth;
  } else {
    currentHealth = 0;
    // Outside a running wave the campfire stays whole at 0; the next hit in a wave breaks it.
    WaveController* waves = GameData::Get().waveController.get();
    if (waves && waves->isWorking) {
      Brake(false);
      waves->WaveFailed();
      HapticPulse(engine(), haptics::HapticPreset::Failure);
    }
  }
  // A log at 0.15 ends at 0, not -0.05; the next burning step then asks Refill for a new one.
  currentLogProgress = std::max(0.0f, currentLogProgress - kLogLostPerHit);
  ShowHealth();
}

// Taking a log moves fuel from the stock to the fire: 5 logs and progress 0 become 4 logs and
// progress 1, so the total the gauge shows stays 5. With no stock, the isLight test gives the
// warning once, since the fire is dark on later calls.
void Campfire::Refill() {
  Storage* stock = storage.get();
  if (stock && !stock->IsEmpty()) {
    NoWarning();
    stock->RemoveItem();
    currentLogProgress = 1;
    isLight = true;
  } else if (isLight) {
    Warning();
    isLight = false;
  }
}

void Campfire::SetProgress() {
  if (ui::Image* bar = progressBar.get()) bar->SetFillAmount(currentLogProgress);
  if (LightBar* gauge = lightBar.get()) {
    const Storage* stock = storage.get();
    gauge->SetLogProgress(currentLogProgress, stock ? stock->GetStorageCapacity() : 0);
  }
}

void Campfire::Warning() {
  // An attack outranks missing logs: the waypoint is left alone then, and inDangerLogs lets
  // FixedUpdate bring up the right one when the attacker is gone.
  if (!Shown(zombieWaypoint) && !Shown(noLogsWaypoint)) ShowWaypoint(noLogsWaypoint);
  inDangerLogs = true;
  if (GameObject* fire = FireOfLevel()) fire->SetActive(false);
  SetShown(warningIcon, true);
  if (anim::Animator* a = animator.get()) {
    a->Rebind();
    a->SetEnabled(true);
  }
  if (LightBar* gauge = lightBar.get()) gauge->LightsOff();
}

void Campfire::NoWarning() {
  if (!Shown(zombieWaypoint) && Shown(noLogsWaypoint)) ShowWaypoint(normalWaypoint);
  inDangerLogs = false;
  if (GameObject* fire = FireOfLevel()) fire->SetActive(true);
  SetShown(warningIcon, false);
  if (anim::Animator* a = animator.get()) a->SetEnabled(false);
  if (LightBar* gauge = lightBar.get()) gauge->LightsOn();
}

void Campfire::UpdateLightBar() {
  if (LightBar* gauge = lightBar.get()) gauge->SetLogsAmount(GetStorageAmount());
}

void Campfire::ShowHideLightBar(bool _isActive) {
  if (LightBar* gauge = lightBar.get()) gauge->gameObject().SetActive(_isActive);
}

void Campfire::ScaleProgress(bool _isUp) {
  GameObject* canvas = progressCanvas.get();
  if (!canvas) return;
  // Ends the running tween first, so that a wave won within the second of growth doesn't leave two
  // tweens writing one scale.
  canvasScale_.Kill();
  canvasScale_ = tween::Scale(canvas->transform(), _isUp ? kCanvasScaleInWave : kCanvasScale, kCanvasScaleTime);
}

int32_t Campfire::GetStorageAmount() const {
  const Storage* stock = storage.get();
  return stock ? stock->currentAmount : 0;
}

float Campfire::FullHealth() const {
  const int32_t level = Level();
  if (level < 0 || static_cast<size_t>(level) >= healthByLevel.size()) return 0;
  return healthByLevel[static_cast<size_t>(level)];
}

int32_t Campfire::Level() const {
  const Building* b = building.get();
  return b ? b->buildingLevel : 0;
}

GameObject* Campfire::FireOfLevel() const {
  const int32_t level = Level();
  if (level < 0 || static_cast<size_t>(level) >= fireParticlesByLevel.size()) return nullptr;
  return fireParticlesByLevel[static_cast<size_t>(level)].get();
}

void Campfire::ShowHealth() {
  HealthProgressBar* bar = campfireProgressBar.get();
  if (!bar) return;
  const float full = FullHealth();
  // 150 of 200 health fills 0.75 of the bar. The clamp keeps a negative or too high value inside
  // it, and a full health of 0 gives an empty bar rather than a division by zero.
  bar->UpdateHealth(full > 0 ? std::clamp(currentHealth / full, 0.0f, 1.0f) : 0.0f, currentHealth);
}

void Campfire::Play(const audio::ClipPtr& clip) {
  audio::AudioSource* source = audioSource.get();
  if (!source || !clip || !PlayerData::Get().sound) return;
  source->clip = clip;
  source->Play();
}

// One waypoint shown, the other two hidden.
void Campfire::ShowWaypoint(const Ref<GameObject>& shown) {
  // Compares addresses, not the objects referred to, so the argument has to be one of the three
  // members itself; a copy of the reference would match none and hide all three.
  for (const Ref<GameObject>* w : {&normalWaypoint, &noLogsWaypoint, &zombieWaypoint}) SetShown(*w, w == &shown);
}

// The upgrade zone becomes the fix zone for the level the campfire has now: its price and what
// was paid are those of that level (a downgrade dropped the paid list), and it shows even at the
// top level, where no upgrade zone is offered. A player standing in it enters it anew.
void Campfire::OfferFixZone() {
  Building* b = building.get();
  // Not built yet, the build zone is the one paid.
  BuildingArea* zone = b && b->buildingLevel >= 1 ? b->upgradeArea.get() : nullptr;
  if (!zone) return;
  zone->Restore();
  zone->Init();
  GameObject& object = zone->gameObject();
  // Switched off first if it is on, so that the last call is a real change from off to on in both
  // cases.
  if (object.activeSelf()) object.SetActive(false);
  object.SetActive(true);
}

}  // namespace eh::game

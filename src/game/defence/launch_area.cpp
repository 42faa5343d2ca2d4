/*
 * Counts down while the player stands still in the trigger zone and then launches the next wave.
 * Entering fills the bar and shows it; each fixed step drains it, with the bar's fill itself as
 * the only timer; leaving or launching refills and hides it. isPlayerInside gates all of this, so
 * the enter and exit handlers each act once per visit.
 */
#include "game/defence/launch_area.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/render/particle_system.h"
#include "engine/tween/transform_tweens.h"
#include "game/core/game_data.h"
#include "game/core/haptic_pulse.h"
#include "game/core/player_data.h"
#include "game/defence/wave_controller.h"
#include "game/economy/building.h"
#include "game/player/player_controller.h"
#include "game/ui/gui_controller.h"

namespace eh::game {
namespace {
constexpr float kInsideScale = 1.2f;
constexpr float kScaleDuration = 0.1f;     // [s]
constexpr float kAnimatorRestart = 0.15f;  // [s]
}  // namespace

void LaunchArea::OnEnable() {
  if (GameObject* m = model.get()) m->SetActive(true);
  ResetProgress();
}

void LaunchArea::FixedUpdate() {
  const PlayerController* player = playerController.get();
  ui::Image* bar = progressBar.get();
  // Walking only skips the drain: a bar at 0.4 stays there until the player stops, then needs 0.4
  // s more. Without a bar there is no timer, so no launch.
  if (!isPlayerInside || !player || player->isMoving || !bar) return;
  bar->SetFillAmount(bar->fillAmount() - time().deltaTime);
  if (CountdownOver(bar->fillAmount())) LaunchWave();
}

void LaunchArea::OnTriggerEnter(Collider& other) {
  if (isPlayerInside || !other.gameObject().CompareTag("Player")) return;
  playerController = other.gameObject().GetComponentInParent<PlayerController>();
  isPlayerInside = true;
  if (anim::Animator* a = animator.get()) a->SetEnabled(false);
  if (GameObject* m = model.get()) {
    // Starts each growth from 1, even when the shrink from the last exit is still under way.
    m->transform().SetLocalScale(vec3(1));
    tween::Scale(m->transform(), kInsideScale, kScaleDuration);
  }
  if (ui::Image* bar = progressBar.get()) bar->SetFillAmount(1);
  if (GameObject* c = progressCanvas.get()) c->SetActive(true);
}

void LaunchArea::OnTriggerExit(Collider& other) {
  if (!isPlayerInside || !other.gameObject().CompareTag("Player")) return;
  isPlayerInside = false;
  if (GameObject* m = model.get()) tween::Scale(m->transform(), 1, kScaleDuration);
  ResetProgress();
  // Drops a restart still waiting from an earlier exit, so only one is pending.
  StopAllRoutines();
  StartRoutine(ActivateAnimatorDelay());
}

void LaunchArea::LaunchWave() {
  if (WaveController* waves = GameData::Get().waveController.get()) waves->StartWavePrep();
  if (render::ParticleSystem* p = launchParticles.get()) p->Play();
  if (PlayerData::Get().sound) {
    if (audio::AudioSource* source = audioSource.get()) source->Play();
  }
  HapticPulse(engine(), haptics::HapticPreset::HeavyImpact);
  ResetProgress();
  // Cleared here because otherwise a player who stays put could drain the refilled bar and launch
  // again a second later. A late exit event is then ignored too.
  isPlayerInside = false;
  if (Building* firework = building.get()) firework->Upgrade();
  if (GameObject* m = model.get()) m->SetActive(false);
  GUIController::Get().ShowNewWavePopup();  // it starts the wave 6 s after the launch
}

void LaunchArea::ResetProgress() {
  if (ui::Image* bar = progressBar.get()) bar->SetFillAmount(1);
  if (GameObject* c = progressCanvas.get()) c->SetActive(false);
}

Routine LaunchArea::ActivateAnimatorDelay() {
  co_await Wait(kAnimatorRestart);
  if (anim::Animator* a = animator.get()) {
    a->Rebind();
    a->SetEnabled(true);
  }
}

}  // namespace eh::game

/*
 * Runs the popup's countdown: Init restarts the animation, hides the wave progress and starts a
 * routine that, 4 s later, shows the progress again and starts the wave.
 */
#include "game/ui/new_wave_popup.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "game/core/game_data.h"
#include "game/core/player_data.h"
#include "game/defence/wave_controller.h"

namespace eh::game {
namespace {

constexpr double kWaveStartsAfter = 4;  // [s] after the popup opens

}  // namespace

void NewWavePopup::OnEnable() {
  if (auto* source = GetComponent<audio::AudioSource>()) source->SetVolume(PlayerData::Get().sound ? 1.0f : 0.0f);
}

void NewWavePopup::Init() {
  if (anim::Animator* a = animator.get()) a->Rebind();
  if (WaveController* waves = GameData::Get().waveController.get()) waves->ProgressSetActive(false);
  // A second Init during the wait must drop the first routine, or StartWave would be called twice.
  StopRoutine(animDelay_);
  animDelay_ = StartRoutine(AnimDelay());
}

Routine NewWavePopup::AnimDelay() {
  co_await Wait(kWaveStartsAfter);
  if (WaveController* waves = GameData::Get().waveController.get()) {
    waves->ProgressSetActive(true);
    waves->StartWave();  // closes this popup
  }
}

}  // namespace eh::game

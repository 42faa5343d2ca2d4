#include "game/ui/new_wave_popup.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "game/core/player_data.h"

namespace eh::game {
namespace {

constexpr double kWaveStartsAfter = 4;  // [s] after the popup opens

}  // namespace

void NewWavePopup::OnEnable() {
  if (auto* source = GetComponent<audio::AudioSource>()) source->SetVolume(PlayerData::Get().sound ? 1.0f : 0.0f);
}

void NewWavePopup::Init() {
  if (anim::Animator* a = animator.get()) a->Rebind();
  // The wave bar hides under the popup here (ProgressSetActive(false) of the wave controller).
  StopRoutine(animDelay_);
  animDelay_ = StartRoutine(AnimDelay());
}

Routine NewWavePopup::AnimDelay() {
  co_await Wait(kWaveStartsAfter);
  // The wave bar shows again and the wave starts here (ProgressSetActive(true), then StartWave
  // of the wave controller).
}

}  // namespace eh::game

#pragma once
// The popup that announces a wave. The HUD shows it 2 s after the launch and calls Init; its
// animation plays, and 4 s later the wave starts (which hides the popup again).
#include "engine/core/game_object.h"

namespace eh::anim {
class Animator;
}
namespace eh::audio {
class AudioSource;
}

namespace eh::game {

class NewWavePopup : public Component {
 public:
  Ref<anim::Animator> animator;  // the popup's entrance; restarted by Init

  // A sound of the popup's own plays only while sound is on.
  void OnEnable() override;

  // Plays the popup from its beginning and starts the wave after its 4 s.
  void Init();
  Routine AnimDelay();

  // The wave has not started yet: Init ran less than 4 s ago.
  bool waveStartPending() const { return IsRoutineRunning(animDelay_); }

 private:
  RoutineHandle animDelay_;
};

}  // namespace eh::game

#pragma once
// The firework's launch zone: one second of standing still on it in all (walking inside pauses
// the count, stepping out resets it) launches the next wave. The launch prepares the wave,
// plays the firework's effect, sound and pulse, and takes the loaded firework back to level 1,
// so that it must be refilled before the next launch. The zone then hides its model until it is
// next activated; it sits in the firework's loaded model, which the launch hides.
#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/ui/image.h"

namespace eh {
namespace audio {
class AudioSource;
}
namespace render {
class ParticleSystem;
}
}  // namespace eh

namespace eh::game {

class Building;
class PlayerController;

class LaunchArea : public Component {
 public:
  Ref<Building> building;                       // the firework
  Ref<anim::Animator> animator;                 // the idle animation; off while the player stands in the zone
  Ref<GameObject> model;                        // enlarged while the player is in, hidden after a launch
  Ref<ui::Image> progressBar;                   // the countdown: fill 1 down to 0, the part of the second left
  Ref<GameObject> progressCanvas;               // shown while the player is in the zone
  Ref<render::ParticleSystem> launchParticles;  // the firework going off
  Ref<audio::AudioSource> audioSource;          // the launch sound
  bool isPlayerInside = false;
  Ref<PlayerController> playerController;  // the player that came in; its isMoving is read

  void OnEnable() override;
  void FixedUpdate() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

  void LaunchWave();
  // Countdown full and hidden.
  void ResetProgress();
  // After 0.15 s the idle animation starts again from its beginning.
  Routine ActivateAnimatorDelay();
};

}  // namespace eh::game

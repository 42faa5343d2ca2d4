#pragma once
// The works of a sawmill or furnace: takes one unit at a time out of its input stock and, after
// the level's `burnSpeedByLevel` seconds of game time (fixed steps), puts one product on the
// output pile. It stops with a warning when a running factory finds the stock empty or the pile
// full, and starts again at the first fixed step at which it has a unit and room.
// The building enables it from level 1 and disables it at level 0.
//
// Pitfalls: the unit in work is not saved; one taken from the stock is lost if the level ends
// before it is done. The effect and sound of a unit come at 60% of its time.
#include <vector>

#include "engine/core/game_object.h"
#include "engine/tween/tween.h"

namespace eh::anim {
class Animator;
}
namespace eh::audio {
class AudioSource;
}
namespace eh::render {
class ParticleSystem;
}
namespace eh::ui {
class Image;
}

namespace eh::game {

class Building;
class ResultProducts;
class Storage;

class Factory : public Component {
 public:
  Ref<Building> building;                    // authored; its key and level are read
  Ref<GameObject> progressCanvas;            // authored; the world-space progress display
  Ref<GameObject> woodEatingProgressBar;     // authored; not read by the game
  Ref<anim::Animator> animator;              // authored; the warning's animation
  Ref<GameObject> warningIcon;               // authored; shown while production has stopped
  Ref<ui::Image> progressBar;                // authored; its fill is the current unit's progress
  Ref<Storage> storage;                      // authored; the input stock
  std::vector<float> burnSpeedByLevel;       // authored; [s] per product at level L [Limit: > 0]
  Ref<ResultProducts> resultStorage;         // authored; the output pile
  Ref<anim::Animator> productionAnimator;    // authored; the machine's working animation
  std::vector<Ref<GameObject>> sawsByLevel;  // authored; per level, the part that spins (or none)
  Ref<render::ParticleSystem> particles;     // authored; the production effect
  Ref<audio::AudioSource> audioSource;       // authored; the production sound
  bool isWorking = false;                    // a unit is in work
  float currentLogProgress = 0;              // share of the current unit still to do, 1 -> 0

  // Shows the progress display and starts the machine at the level's rate.
  void OnEnable() override;
  // Hides the progress display.
  void OnDisable() override;
  // One step of production.
  void FixedUpdate() override;

  // Takes the next unit when there is one and room for its product; else a running factory
  // stops with the warning.
  void Refill();
  // The progress bar shows `currentLogProgress`.
  void SetProgress();
  // Production stopped: the warning icon shows and blinks.
  void Warning();
  // Production runs: the warning icon is hidden.
  void NoWarning();
  void ReserProgress() { currentLogProgress = 0; }
  // The working animation at one clip-second per product of the current level, and the level's
  // saw spinning (4 turns a second). Run when enabled and when an upgrade finds it enabled.
  void StartMachine();
  // Waits 60% of a unit's time, then plays the effect, and the sound when the player is within
  // 10 m and sound is on.
  Routine PlayParticles();

  // Seconds per product at the current level; 0 when the list has no entry for it.
  float BurnSpeed() const;

 private:
  void SetShown(const Ref<GameObject>& object, bool shown);
  bool PileFull() const;

  tween::Tween spin_;
};

}  // namespace eh::game

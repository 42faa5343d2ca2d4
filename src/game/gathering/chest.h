#pragma once
// A chest of gold. Level chests carry an id and a coin count and stay gone once opened (their
// ids are saved); the wave chest, given after a won wave, has the empty id and pays out the
// pending wave reward of PlayerData.
//
// Opening, counted from the moment the player walks into it: the collider goes off, the
// animator's "Open" plays (its clip calls SpawnCoins), the level chest is recorded at once, the
// sound and a pulse come at 0.45 s, the chest pops away from 1 s and is destroyed at 2 s.
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"

namespace eh {
class Collider;
namespace audio {
class AudioSource;
}
}  // namespace eh

namespace eh::game {

class Chest : public Component, public anim::AnimationEventReceiver {
 public:
  std::string chestID;                  // a level chest's id; "" for the wave chest
  Ref<anim::Animator> animator;         // with the trigger "Open"; its opening clip calls SpawnCoins
  int32_t coinsAmount = 0;              // coins a level chest throws out [Limit: >= 0]
  Ref<Collider> colider;                // on layer 21: the player opens the chest by meeting it
  Ref<audio::AudioSource> audioSource;  // the opening sound

  bool OnAnimationEvent(std::string_view function) override;

  // Called by the player when it meets the chest. A chest opens once.
  void Open();
  // Throws out the reward as coins (copies of the gold loot template of GameData). Called by
  // the opening clip.
  void SpawnCoins();
  // Throws out again, from where the chest stood, the coins of a level chest opened in an
  // earlier run and not picked up then (the chest itself stays hidden).
  void ThrowOutLeftCoins(int32_t _coins);
  void SetReward(int32_t _reward) { coinsAmount = _reward; }

  // The opening's timeline after the animation has started.
  Routine Die();

 private:
  void ThrowCoins(int32_t coins);

  bool opened_ = false;
};

}  // namespace eh::game

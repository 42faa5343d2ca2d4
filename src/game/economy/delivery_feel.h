#pragma once
// What every place the player pays into shares, whatever it takes (a building's zone, an area's
// purchase zone, a storage): the model swells while the player stands in it and punches at each
// landing; the small items leave from 1.5 m above the player's head, fly into its volume and are
// taken out of the world where they land; the delivery sound plays on 0.15 s after the last
// launch. What each takes and how it counts is its own.
#include "engine/core/game_object.h"
#include "engine/tween/tween.h"
#include "game/core/enums.h"

namespace eh {
class Collider;
namespace audio {
class AudioSource;
}
}  // namespace eh

namespace eh::game {

class ResourceItemSmall;

class DeliveryFeel {
 public:
  // The player stepped in: the model starts at 1 and eases to 1.2 over 0.1 s.
  void PlayerEntered(GameObject* model);
  // The player stepped out: the model eases back to 1 over 0.1 s.
  void PlayerLeft(GameObject* model);
  // A landing punches the model by 0.05 over 0.05 s, from scale 1 when `fromRest` (a punch ends
  // on the scale it began from).
  void Landed(GameObject* model, bool fromRest);
  // Launches one small item of `type` towards `target`, keeping the delivery sound going (it
  // starts only while sound is on). nullptr, with one error line naming `owner` the first time,
  // when the level has no small item for `type`.
  ResourceItemSmall* Launch(const Component& owner, ResourceType type, Transform& target, audio::AudioSource* sound,
                            float& timeToStopSound);

  // Each fixed step [s]: the delivery sound stops once its countdown has run out.
  static void CountDownSound(audio::AudioSource* sound, float& timeToStopSound, float step);
  // The small item `other` belongs to, taken out of the world at once so that no other volume
  // counts it too; nullptr when `other` is no small item.
  static ResourceItemSmall* TakeLanding(Collider& other);

 private:
  tween::Tween modelScale_;  // the entry or exit scale of the model
  bool warnedNoItem_ = false;
};

}  // namespace eh::game

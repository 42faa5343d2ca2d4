#pragma once
// A loot item on the ground: a log, a stone, ore or a gold coin. It cannot be picked up until
// `activateTimer` has passed; once its pickup collider (on a child, layer 9) meets the player,
// the player makes itself the item's target and the item flies to it, faster and faster, and
// within half a metre vanishes into the player's balance.
#include "engine/audio/audio_clip.h"
#include "engine/core/game_object.h"
#include "game/core/enums.h"

namespace eh {
class Collider;
namespace audio {
class AudioSource;
}
}  // namespace eh

namespace eh::game {

class ResourceItem : public Component {
 public:
  ResourceType resourceType = ResourceType::GOLD;
  int32_t amount = 1;                   // added to the balance on collection [Limit: >= 0]
  float speed = 5;                      // [m/s] at the start of the flight; grows during it [Limit: >= 0]
  Ref<Collider> collider;               // the pickup collider, on a child on layer 9
  float activateTimer = 1;              // [s] before the pickup collider is switched on [Limit: >= 0]
  Ref<audio::AudioSource> audioSource;  // the item's own source, if it has one (found when active)
  audio::ClipPtr landedSound;           // authored; nothing plays it
  Ref<GameObject> target;               // the player, once it has met the item
  std::string chestID;                  // set on a coin a level chest threw out: its pickup is saved

  // The pickup collider goes off at once.
  void Awake() override;
  // Each time it becomes active: its own sound only with sound on, and a light pulse for wood
  // and stone with vibrations on.
  void OnEnable() override;
  void Start() override;
  // The flight to the target and the collection.
  void Update() override;

  // Makes `_player` the target; the item flies to it from the next frame.
  void Collect(Ref<GameObject> _player) { target = std::move(_player); }

  // Waits `activateTimer` seconds of game time, then switches the pickup collider on.
  Routine Activate();
};

}  // namespace eh::game

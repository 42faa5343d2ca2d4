#pragma once
// One finished product lying in a production building's output pile: a plank or an ingot.
// Collected, it jumps to the player and reaches the balance 0.1 s later.
#include <cstdint>

#include "engine/core/game_object.h"
#include "game/core/enums.h"

namespace eh::game {

class ResultResource : public Component {
 public:
  ResourceType resourceType = ResourceType::PLANK;  // authored
  int32_t amount = 1;                               // authored; added to the balance [Limit: >= 1]

  // Jumps to where `_player` is now (1 m high, 0.1 s), then reaches the balance and is gone.
  // The pile has already counted the item as collected (see PlayerData::ProducedResourceCollected).
  void GoToPlayer(GameObject& _player);
  // Waits 0.1 s, then adds the item to the balance and destroys it.
  Routine CollectAndDie();
  // Adds the item to the balance at once, unless it has been already; then destroys it.
  void Arrive();
  bool sent() const { return sent_; }

 private:
  bool sent_ = false;
  bool arrived_ = false;
};

}  // namespace eh::game

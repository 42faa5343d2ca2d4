#pragma once
// A chest of gold: a level chest with an id, or the wave chest (empty id).
#include <string>

#include "engine/core/game_object.h"

namespace eh::game {

class Chest : public Component {
 public:
  std::string chestID;  // a level chest's id; "" for the wave chest
  int32_t coinsAmount = 0;

  void SetReward(int32_t _reward) { coinsAmount = _reward; }
};

}  // namespace eh::game

#pragma once
// The damage a flame turret's fire does: it sits on the flame's trigger volume (layer 23), and
// a zombie inside takes `damage` as a fire tick at most every 0.1 s.
#include "engine/core/component.h"

namespace eh::game {

class Flame : public Component {
 public:
  float damage = 1;  // of one tick [Limit: >= 0]
};

}  // namespace eh::game

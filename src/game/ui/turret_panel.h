#pragma once
// The turret choice of an empty slot: one card per turret kind, card i showing GameData's
// turretsList[i].
#include <vector>

#include "engine/core/game_object.h"

namespace eh::anim {
class Animator;
}

namespace eh::game {

class TurretCard;

class TurretPanel : public Component {
 public:
  std::vector<Ref<TurretCard>> turretCards;  // in screen order
  Ref<anim::Animator> animator;              // runs only in the tutorial's early steps

  // Fills every card from its turret kind; the animation restarts from its beginning while the
  // tutorial is before its step 12, and is off otherwise.
  void Refresh();
};

}  // namespace eh::game

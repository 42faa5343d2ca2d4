#pragma once
// The player character's animation parameters: walking, the two kinds of work, the pistol, the
// chest kick and death. The state machine itself is content (the Animator's controller).
#include "engine/anim/animator.h"
#include "engine/core/game_object.h"

namespace eh::game {

class PlayerAnimationController : public Component {
 public:
  Ref<anim::Animator> animator;  // the Animator on the same object, found on creation

  void Awake() override;

  void Run();   // bool "isRunning" true
  void Stop();  // bool "isRunning" false
  void Chop(bool _isActive);
  void Mine(bool _isActive);
  void Shoot(bool _isActive);
  void OpenChest();  // trigger "KickChest"
  void Dead();       // trigger "Dead"
  // Clears "isRunning", "isShooting" and "isChopping", then returns the animator to its default
  // state and every part to its rest pose.
  void Reset();
};

}  // namespace eh::game

#pragma once
// Something the player works on with a tool: a tree, a rock or an ore vein. Its trigger volume
// (layer 8) puts it in the player's target list; each blow of the player's work animation calls
// Interact once.
//
// One cycle: whole -> damaged (the broken model shown, one debris group breaking off per hit,
// one loot item thrown out per hit) -> spent at 0 health (trigger volume off, the broken model
// gone a second later) -> whole again `recoveryTime` seconds after it was spent, growing in.
// Nothing of it is saved: every level start finds each one whole.
#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/tween/tween.h"
#include "game/core/enums.h"

namespace eh {
class Collider;
namespace render {
class ParticleSystem;
}
}  // namespace eh

namespace eh::game {

class PlayerController;

class InteractableObject : public Component {
 public:
  ObjectType objectType = ObjectType::NONE;  // TREE, ROCK or VEIN: picks the animation and tool
  // The broken model: its direct children are the `maxHealth` debris groups in the order they
  // break off; each group's children are pieces with a kinematic Rigidbody and a ResourcePiece.
  PrefabRef piecesPrefab;
  PrefabRef itemPrefab;                    // the loot item (a ResourceItem) thrown out at each hit
  Ref<GameObject> full;                    // the intact model
  Ref<Collider> triggerCollider;           // the volume on layer 8 that the player meets
  int32_t maxHealth = 1;                   // hits until spent [Limit: >= 1]
  float recoveryTime = 0;                  // [s] from spent to whole again [Limit: >= 0]
  Ref<render::ParticleSystem> particles;   // played at each hit
  int32_t health = 0;                      // hits left, 0 to maxHealth
  Ref<GameObject> pieces;                  // the copy of piecesPrefab of this cycle
  Ref<PlayerController> playerController;  // the player working on it; set when work starts
  float timeToRecover = 0;                 // [s] recovery countdown while spent
  bool isRecovering = false;               // spent and counting down

  // One blow of the player's tool.
  virtual void Interact() = 0;
  // False while it cannot be worked on (felled and not yet grown back).
  virtual bool IsActive() const = 0;

  // Whole, at full health, with no scale animation.
  void Awake() override;
  // The recovery countdown, in scaled fixed steps (it stands still while the game is paused).
  void FixedUpdate() override;

  void SetPlayer(Ref<PlayerController> _playerController) { playerController = std::move(_playerController); }
  // Throws one copy of `itemPrefab` out of the object onto the ground near it.
  void SpawnItem();
  // The spent state: trigger volume off, the broken model leaves (layer 6, destroyed 1 s later),
  // the countdown starts and the player drops this object from its targets.
  void Destroyed();
  // Whole again at full health; unless `_isAwake`, growing in with a short scale pop that ends
  // on the scale the object had when it woke.
  void Recover(bool _isAwake);

 protected:
  // One hit, the same for every kind: a chop for a tree, a blow of the pick for a rock or vein.
  void Hit();
  // Releases every piece of one debris group with a blast from inside the object.
  void Explosion(GameObject& _pieceGroup);

 private:
  vec3 restScale_{1};
  tween::Tween shake_;
  tween::Tween recoverPop_;
};

}  // namespace eh::game

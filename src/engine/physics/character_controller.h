#pragma once
// An upright capsule that walks: Move and SimpleMove push it through the level, sliding along
// the solid colliders in its way (static ones, other controllers and the solids of rigid
// bodies), never through them. It is a collider itself: enabled, it blocks other controllers,
// dynamic bodies bounce off it, queries find it and it meets trigger volumes. Disabled, it
// does none of that, and Move does nothing.
//
// The capsule ignores the object's rotation; `center` is an offset from the object's position
// in world axes, scaled by the object's scale. Colliders on the controller's object or below
// it move with the controller and never stop it.
//
// Built for crowds: a move costs a few grid cells and exact tests against what is near, so a
// thousand controllers can move every rendered frame.
#include "engine/physics/collider.h"

namespace eh {

// What a move touched, as bits.
enum CollisionFlags : uint8_t {
  kCollidedNone = 0,
  kCollidedSides = 1,  // something too steep to stand on
  kCollidedAbove = 2,  // something overhead
  kCollidedBelow = 4,  // ground (a surface no steeper than slopeLimit)
};

class CharacterController : public Collider {
 public:
  CharacterController();

  float radius() const { return radius_; }
  void SetRadius(float radius) { SetRadiusChecked(radius); }  // [m] [Limit: >= 0] default 0.5
  float height() const { return height_; }                    // [m] end to end, default 2
  void SetHeight(float height) { SetHeightChecked(height); }
  // [degrees] steepest ground it stands on; steeper surfaces are walls [Limit: 0..90] default 45.
  float slopeLimit() const { return slopeLimit_; }
  void SetSlopeLimit(float degrees);

  // Touched ground during the last move.
  bool isGrounded() const { return grounded_; }
  uint8_t collisionFlags() const { return flags_; }
  // [m/s] what the last move achieved: distance moved over its time.
  vec3 velocity() const { return velocity_; }

  // Moves by `motion` [m] at once, sliding along what it meets. Returns the CollisionFlags.
  // Gravity is not applied.
  uint8_t Move(vec3 motion);
  // Walks at `speed` [m/s] for this frame's scaled time; its y is ignored. Gravity pulls the
  // controller down while it is in the air and is reset when it lands. Returns isGrounded().
  // With time standing still (time scale 0) nothing moves.
  bool SimpleMove(vec3 speed);

 private:
  friend class physics::WorldState;
  float slopeLimit_ = 45;
  vec3 fallVelocity_{0};  // [m/s] built up by gravity while airborne
  bool grounded_ = false;
  uint8_t flags_ = kCollidedNone;
  vec3 velocity_{0};
};

}  // namespace eh

#pragma once
// Walks the player to a point the way a person would: along a navmesh path around what stands
// in the way, steering the joystick at the next corner. When the player stops getting closer
// it tries a sidestep, then gives up so the planner can pick something else.
#include <vector>

#include "app/autoplay/finger.h"
#include "engine/core/math.h"

namespace eh {
class Scene;
}

namespace eh::app::autoplay {

// On the ground, as the bot measures: a point without its height, and the distance between two
// points so.
inline vec2 Flat(vec3 p) { return {p.x, p.z}; }
inline float Flat(vec3 a, vec3 b) { return glm::distance(Flat(a), Flat(b)); }

class Walker {
 public:
  enum class State { Idle, Walking, Arrived, Stuck };

  explicit Walker(Finger& finger) : finger_(finger) {}

  // Heads for `goal` [m, world], arriving within `tolerance` [m] of it.
  void GoTo(Scene& scene, vec3 goal, float tolerance);
  // Whether a walk from `from` ends within `slack` [m] of `goal` (flat distance): false for what
  // stands behind a fence. Without a navmesh everything counts as reachable.
  static bool Reachable(Scene& scene, vec3 from, vec3 goal, float slack);
  // Lets go of the joystick and forgets the goal.
  void Stop();
  // Called once a frame with the player's position and the frame's game time [s].
  State Step(Scene& scene, vec3 player, double now, vec2 stickRest);

  State state() const { return state_; }
  const vec3& goal() const { return goal_; }

 private:
  void Replan(Scene& scene, vec3 from);

  Finger& finger_;
  State state_ = State::Idle;
  vec3 goal_{0};
  float tolerance_ = 0.5f;
  std::vector<vec3> path_;
  size_t next_ = 0;
  // Progress check: the best distance to the goal and when it last got better.
  float bestDistance_ = 0;
  double lastProgress_ = 0;
  double sidestepUntil_ = -1;
  int sidesteps_ = 0;
  vec2 sidestep_{0};
};

}  // namespace eh::app::autoplay

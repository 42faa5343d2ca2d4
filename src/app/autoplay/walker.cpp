/*
 * Turns a goal into joystick pushes, one per frame. GoTo only stores the goal and resets the
 * progress state; Step plans the path when it has none, steers at the next corner and watches the
 * flat distance to the goal. Arrived and Stuck both lift the finger and last until the next GoTo
 * or Stop.
 */
#include "app/autoplay/walker.h"

#include "engine/core/scene.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/path_service.h"

namespace eh::app::autoplay {
namespace {
constexpr float kCornerReach = 0.35f;  // [m] a corner counts as passed this close
constexpr double kStuckAfter = 1.5;    // [s] without getting closer
constexpr double kSidestepFor = 0.8;   // [s]
constexpr int kSidestepsBeforeGivingUp = 3;
}  // namespace

void Walker::GoTo(Scene& scene, vec3 goal, float tolerance) {
  // Repeating the same goal in mid-walk must keep the path and the sidestep count, or a caller
  // asking every frame would never see Stuck.
  const bool same = state_ == State::Walking && glm::distance(Flat(goal), Flat(goal_)) < 0.05f;
  goal_ = goal;
  tolerance_ = tolerance;
  if (same) return;
  state_ = State::Walking;
  path_.clear();
  next_ = 0;
  bestDistance_ = 1e9f;
  lastProgress_ = -1;
  sidesteps_ = 0;
  sidestepUntil_ = -1;
  (void)scene;
}

bool Walker::Reachable(Scene& scene, vec3 from, vec3 goal, float slack) {
  nav::PathService* service = scene.FindSystem<nav::PathService>();
  if (!service || !service->navMesh()) return true;
  const nav::Path p = service->navMesh()->FindPath(from, goal);
  if (p.error || p.waypoints.empty()) return false;
  // A path can end short of the goal, so its last point decides.
  return glm::distance(Flat(p.waypoints.back()), Flat(goal)) <= slack;
}

void Walker::Stop() {
  finger_.Lift();
  state_ = State::Idle;
  path_.clear();
}

void Walker::Replan(Scene& scene, vec3 from) {
  path_.clear();
  next_ = 0;
  if (nav::PathService* service = scene.FindSystem<nav::PathService>(); service && service->navMesh()) {
    nav::Path p = service->navMesh()->FindPath(from, goal_);
    if (!p.error) path_ = p.waypoints;
  }
  if (path_.empty()) path_ = {from, goal_};  // no navmesh: straight at it
  // Point 0 is where the walk starts, so steering begins at point 1.
  next_ = path_.size() > 1 ? 1 : 0;
}

Walker::State Walker::Step(Scene& scene, vec3 player, double now, vec2 stickRest) {
  if (state_ != State::Walking) return state_;
  const float distance = glm::distance(Flat(player), Flat(goal_));
  if (distance <= tolerance_) {
    finger_.Lift();
    state_ = State::Arrived;
    return state_;
  }
  if (lastProgress_ < 0) lastProgress_ = now;
  if (distance < bestDistance_ - 0.05f) {
    bestDistance_ = distance;
    lastProgress_ = now;
  } else if (now - lastProgress_ > kStuckAfter && now >= sidestepUntil_) {
    // Progress doesn't reset the count: the fourth stall under one goal gives up.
    if (++sidesteps_ > kSidestepsBeforeGivingUp) {
      finger_.Lift();
      state_ = State::Stuck;
      return state_;
    }
    // Step aside, alternating sides, then look for a new way.
    const vec2 toward = Flat(goal_) - Flat(player);
    // A quarter turn from the goal's direction: (1, 0) gives (0, 1) on odd tries, (0, -1) on even
    // ones.
    sidestep_ = Normalized(vec2(-toward.y, toward.x)) * (sidesteps_ % 2 ? 1.0f : -1.0f);
    sidestepUntil_ = now + kSidestepFor;
    // Set ahead, so the stall clock starts only once the sidestep is over.
    lastProgress_ = now + kSidestepFor;
    path_.clear();
  }
  if (now < sidestepUntil_) {
    finger_.Push(sidestep_, stickRest);
    return state_;
  }
  if (path_.empty()) Replan(scene, player);
  while (next_ + 1 < path_.size() && glm::distance(Flat(player), Flat(path_[next_])) < kCornerReach) ++next_;
  finger_.Push(Flat(path_[next_]) - Flat(player), stickRest);
  return state_;
}

}  // namespace eh::app::autoplay

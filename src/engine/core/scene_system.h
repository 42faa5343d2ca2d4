#pragma once
// A per-scene service of an engine module (physics world, tweens, navigation, ...), called at
// fixed points of the frame. Systems run in ascending `order`, then in the order added.
#include "engine/core/time.h"

namespace eh {

class Scene;

class SceneSystem {
 public:
  explicit SceneSystem(Scene& scene) : scene_(scene) {}
  virtual ~SceneSystem() = default;
  SceneSystem(const SceneSystem&) = delete;
  SceneSystem& operator=(const SceneSystem&) = delete;

  Scene& scene() const { return scene_; }

  // Frame step 2, after every FixedUpdate of a fixed step (physics step, trigger reports,
  // path results).
  virtual void FixedStep(const Time&) {}
  // Frame step 5, after timed routines resumed (tweens).
  virtual void Frame(const Time&) {}

 private:
  Scene& scene_;
};

// Suggested orders for the engine's own systems.
namespace system_order {
inline constexpr int kPathBatch = 50;  // the step's path requests are taken up
inline constexpr int kPhysics = 100;
inline constexpr int kNavigation = 200;  // their answers are delivered
inline constexpr int kTweens = 100;
}  // namespace system_order

}  // namespace eh

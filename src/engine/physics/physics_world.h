#pragma once
// The physics of one scene: a scene system (system_order::kPhysics) that holds the colliders,
// rigid bodies, joints and character controllers of its scene, steps them on every fixed step
// and reports their contacts. Game code reaches it with PhysicsWorld::Get(scene()).
//
// Each fixed step, after every FixedUpdate:
//   1. transforms that moved are mirrored into the world;
//   2. the rigid bodies are stepped and write their poses back to their transforms;
//   3. trigger reports: OnTriggerExit, then OnTriggerEnter, then OnTriggerStay, each in the
//      order the colliders entered the world, except that Enters met along the way of a body
//      of continuous detection come first, nearest first (Rigidbody::SetCollisionDetectionMode);
//   4. collision reports: OnCollisionEnter for solid pairs that began touching.
//
// A trigger pair is two overlapping colliders of which at least one is a trigger, whose layers
// meet in the layer matrix, of which at least one moves with a rigid body or a character
// controller, and which do not move with the same one. Enter comes on the first step of an
// overlap, Stay on every step of it, Exit on the first step without it. Reports go to every
// enabled component of both colliders' objects, each hearing the other collider. A collider
// that is disabled, deactivated or destroyed leaves silently (no Exit); back in the world, an
// overlap it is in is a new Enter. A collider switched off by a report hears no more reports
// of that step. One whose object, or an object above it, has been asked to be destroyed hears
// nothing more and is heard of no more from that moment, though it goes only at the end of the
// frame: a projectile that destroys itself at its first hit meets nothing after it.
//
// Solid contacts push only where a dynamic body is involved; kinematic bodies and static
// colliders pass through each other.
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/scene_system.h"
#include "engine/physics/layer_matrix.h"
#include "engine/physics/raycast_hit.h"
#include "engine/physics/static_shape.h"

namespace eh {

class Collider;
namespace physics {
class WorldState;
}

class PhysicsWorld : public SceneSystem {
 public:
  // The scene's world, made on first use.
  static PhysicsWorld& Get(Scene& scene) { return scene.GetOrAddSystem<PhysicsWorld>(system_order::kPhysics); }

  // A cast distance without end.
  static constexpr float kUnlimited = std::numeric_limits<float>::infinity();

  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld() override;

  void FixedStep(const Time& time) override;

  // --- settings
  const LayerMatrix& layerMatrix() const;
  // Applies from the next fixed step; pairs whose layers no longer meet end with an Exit.
  void SetLayerMatrix(const LayerMatrix& matrix);
  vec3 gravity() const;  // [m/s^2] default (0, -9.81, 0)
  void SetGravity(vec3 gravity);
  // [m] cell of the grid that finds nearby colliders [Limit: > 0] default 4. About the size of
  // the things that move; the level's ground and other big solids cost nothing extra.
  float cellSize() const;
  void SetCellSize(float meters);

  // --- queries
  // Every collider in the world whose solid meets the sphere and whose layer is in `mask`,
  // trigger volumes too unless `includeTriggers` is false, in the order the colliders entered
  // the world. `out` is cleared first; keeping it between calls saves allocations.
  void OverlapSphere(vec3 center, float radius, LayerMask mask, std::vector<Collider*>& out,
                     bool includeTriggers = true);
  std::vector<Collider*> OverlapSphere(vec3 center, float radius, LayerMask mask = kAllLayers,
                                       bool includeTriggers = true);

  // Casts: a ray (a point) or a ball of `radius` [m] [Limit: >= 0] sent from `origin` along
  // `direction` (any length but 0) for `maxDistance` [m] [Limit: >= 0; kUnlimited reaches
  // across the whole world]. They meet the colliders whose layer is in `mask`, trigger volumes
  // too unless `includeTriggers` is false. A collider the cast starts inside of or touching is
  // not met, so a cast from inside a character's own capsule passes out of it. Like the
  // overlap sphere, casts see colliders where the last fixed step left them (see Collider).
  //
  // Raycast and SphereCast: the nearest collider met (ties: the one that entered the world
  // first); false, and `hit` untouched, when nothing is met or a value is unusable (not
  // finite, a zero direction, a negative radius or distance: an error names them).
  bool Raycast(vec3 origin, vec3 direction, float maxDistance, LayerMask mask, RaycastHit& hit,
               bool includeTriggers = true);
  bool SphereCast(vec3 origin, float radius, vec3 direction, float maxDistance, LayerMask mask, RaycastHit& hit,
                  bool includeTriggers = true);
  // Every collider met, nearest first (ties in entry order), each once. `out` is cleared
  // first; keeping it between calls saves allocations. All hits cost more than the first:
  // the cast cannot stop at the first hit.
  void RaycastAll(vec3 origin, vec3 direction, float maxDistance, LayerMask mask, std::vector<RaycastHit>& out,
                  bool includeTriggers = true);
  void SphereCastAll(vec3 origin, float radius, vec3 direction, float maxDistance, LayerMask mask,
                     std::vector<RaycastHit>& out, bool includeTriggers = true);

  // The level's static solids (enabled, non-trigger colliders that move with neither a body
  // nor a controller) on layers in `mask`, in world space, for the navigation mesh.
  std::vector<StaticShape> CollectStaticShapes(LayerMask mask = kAllLayers);

  // Mirrors every transform that moved since the last fixed step into the world now, so
  // queries see this frame's moves. Fixed steps do it on their own.
  void SyncTransforms();

  // In the world now (dormant bodies and what hangs on them are not).
  size_t colliderCount() const;
  size_t bodyCount() const;
  size_t jointCount() const;  // joints holding two bodies (or a body to the world)

  physics::WorldState& state() { return *state_; }  // engine/physics only

 private:
  // Shared body of the casts; `all` keeps going past the first hit.
  bool Cast(vec3 origin, float radius, vec3 direction, float maxDistance, LayerMask mask, bool includeTriggers,
            bool all, std::vector<RaycastHit>& out);

  std::unique_ptr<physics::WorldState> state_;
  std::vector<std::pair<uint32_t, RaycastHit>> castHits_;  // (serial, hit) scratch
  std::vector<RaycastHit> castScratch_;
};

}  // namespace eh

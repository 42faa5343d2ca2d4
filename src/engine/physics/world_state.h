#pragma once
// Internal to engine/physics: everything a PhysicsWorld keeps. Each collider in the world has
// a proxy (its solid in world space, in the grid, and what it moves with); each Rigidbody a
// body slot; each joint a joint slot. Bullet sees a subset through BulletScene.
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/physics/bullet_scene.h"
#include "engine/physics/collider_grid.h"
#include "engine/physics/layer_matrix.h"
#include "engine/physics/shape_geometry.h"
#include "engine/physics/static_shape.h"

namespace eh {
class CharacterController;
class Collider;
class Joint;
class Rigidbody;
}  // namespace eh

namespace eh::physics {

class ContactReporter;

inline constexpr int32_t kNone = -1;

struct Proxy {
  Collider* collider = nullptr;  // nullptr: a free slot
  GameObject* object = nullptr;
  WorldShape shape;
  uint32_t serial = 0;
  uint32_t tenancy = 0;  // new each time a collider takes the slot: tells old pairs apart
  uint32_t version = 0;  // the transform version the shape was made from
  // What it moves with: the nearest Rigidbody on or above its object, and the nearest
  // character controller on or above it (itself, for a controller).
  int32_t body = kNone;
  int32_t controller = kNone;
  int32_t triggerSlot = kNone;  // place in WorldState::triggers
  uint32_t bulletUntil = 0;     // controllers: the step until which Bullet keeps them
  int layer = 0;                // the object's layer as of the last sync (queries read it live)
  int bulletLayer = 0;          // layer its Bullet object was filed under
  bool trigger = false;
  bool isController = false;
  bool swept = false;  // moves with a body of continuous detection
  bool shapeDirty = false;
  bool bulletPoseDirty = false;

  bool moving() const { return body != kNone || controller != kNone; }
  // Static solids have a Bullet object of their own; controllers have one while a dynamic
  // body is near.
  bool wantsBulletObject() const { return !trigger && !moving(); }
};

// Parts of one rig (a controller with what hangs below it, or one body) never meet.
inline bool SameRig(const Proxy& p, const Proxy& q) {
  return (p.controller != kNone && p.controller == q.controller) || (p.body != kNone && p.body == q.body);
}

struct BodySlot {
  Rigidbody* rb = nullptr;              // nullptr: a free slot
  std::vector<int32_t> colliders;       // proxies that move with it, solid or not
  std::vector<int32_t> parts;           // the solid proxies it was built from
  std::vector<glm::mat4> partRelative;  // each part's transform in the body's, as built
  uint32_t version = 0;                 // transform version last mirrored or written
  vec3 scale{1};                        // object scale last handed to Bullet
  int depth = 0;
  int layer = 0;
  bool built = false;
  bool structureDirty = true;  // a solid joined, left or changed size
  bool partsMoved = false;     // a solid's transform changed; check it against the build
  bool wasAwake = true;
  bool continuous = false;
  // Continuous detection: where each collider's centre was when this step's way began.
  std::vector<std::pair<int32_t, vec3>> path;

  vec3 PathStart(int32_t proxy, vec3 now) const {
    for (const auto& [id, start] : path) {
      if (id == proxy) return start;
    }
    return now;  // joined since: no way behind it yet
  }
};

struct JointSlot {
  Joint* joint = nullptr;  // nullptr: a free slot
  int32_t bullet = kNone;
  int32_t bodyA = kNone, bodyB = kNone;
};

class WorldState {
 public:
  explicit WorldState(Scene& scene);
  ~WorldState();

  // The collider's solid in world space, from its transform now.
  static WorldShape ShapeOf(const Collider& c);
  // The collider's bookkeeping, for the rest of the module.
  static int32_t ProxyIndex(const Collider& c);
  bool Owns(const Collider& c) const;

  // --- membership (from the components' OnEnable / OnDisable and setters)
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void ColliderChanged(Collider& c);  // size, centre or trigger flag
  void AddBody(Rigidbody& rb);
  void RemoveBody(Rigidbody& rb);
  void BodySettingsChanged(Rigidbody& rb);
  void BodyDetectionChanged(Rigidbody& rb);
  // Dormancy: the body, the colliders that move with it and the joints on its object leave the
  // world (park), or come back (unpark; `intoWorld` false when the body itself is going away).
  void ParkBody(Rigidbody& rb);
  void UnparkBody(Rigidbody& rb, bool intoWorld);
  // The nearest live body on or above the collider's object is dormant.
  static bool MovesWithDormantBody(const Collider& c);
  void AddJoint(Joint& j);
  void RemoveJoint(Joint& j);
  void JointChanged(Joint& j);

  // --- the fixed step: mirror, step, write back, report
  void Step(float dt);
  // Mirrors transforms, what each collider moves with, bodies and joints into the world.
  void Sync();
  // Works out what queued colliders move with (cheap when nothing is queued).
  void ResolveAttachments();
  // Re-makes the proxy's solid when its transform or settings changed.
  void RefreshProxy(int32_t proxy);
  // Makes sure the body is in Bullet and placed as its transform says; false when it is out
  // of the world.
  bool ReadyBody(const Rigidbody& rb);
  bool BodyBuilt(int32_t slot) const { return slot >= 0 && bodies[static_cast<size_t>(slot)].built; }
  Rigidbody* AttachedBody(const Proxy& p) const {
    return p.body == kNone ? nullptr : bodies[static_cast<size_t>(p.body)].rb;
  }

  Scene& scene;
  LayerMatrix layers;
  vec3 gravity{0, -9.81f, 0};
  ColliderGrid grid;
  std::unique_ptr<BulletScene> bullet;
  std::vector<Proxy> proxies;
  std::vector<BodySlot> bodies;
  std::vector<JointSlot> joints;
  std::vector<int32_t> triggers;        // proxies of the trigger colliders
  std::vector<int32_t> sweepingBodies;  // body slots of continuous detection
  // Scratch for moves and queries, kept to save allocations.
  std::vector<const WorldShape*> obstacles;
  std::vector<WorldShape> moverShapes;
  std::vector<uint64_t> found;  // serial << 32 | proxy
  std::vector<uint64_t> sortScratch;

 private:
  // The body a collider on `o` moves with: the nearest on it or above that is in a world or
  // dormant.
  static const Rigidbody* NearestLiveBody(const GameObject& o);
  int32_t NewProxy();
  int32_t NewBody();
  void QueueAttach(int32_t proxy) { attachQueue_.push_back(proxy); }
  void QueueAttachBelow(GameObject& root) { attachRoots_.emplace_back(root); }
  void Attach(int32_t proxy);
  void SetBulletObject(int32_t proxy);
  // A static solid came, went or moved: sleeping bodies about it must look again.
  void WakeBodiesNear(const Aabb& box);
  void AddTrigger(int32_t proxy);
  void RemoveTrigger(int32_t proxy);
  void SyncProxies();
  void SyncBody(int32_t slot);
  void BuildBody(int32_t slot);
  bool PartsMovedInBody(const BodySlot& b) const;
  BodyParams ParamsOf(const BodySlot& b) const;
  void DropJointsOf(int32_t slot);
  void BuildJoints();
  void SortBodies();
  void ControllersNearBodies(float dt);
  void WriteBack();
  // The way of a continuous body starts again from where its colliders stand now.
  void StartPath(int32_t slot);

  std::vector<int32_t> freeProxies_;
  std::vector<int32_t> freeBodies_;
  std::vector<int32_t> freeJoints_;
  std::vector<int32_t> attachQueue_;
  std::vector<Ref<GameObject>> attachRoots_;
  uint32_t hierarchyVersion_ = 0;
  uint32_t nextSerial_ = 1;
  uint32_t nextTenancy_ = 1;
  uint32_t stepCount_ = 0;
  int controllerCount_ = 0;
  LayerMask controllerLayers_ = 0;  // the layers controllers stand on, as of the last sync
  std::vector<std::pair<int32_t, uint32_t>> bulletControllers_;  // (proxy, tenancy) in Bullet
  std::vector<int32_t> bodyOrder_;                               // bodies, parents before children
  bool orderDirty_ = true;
  bool jointsDirty_ = false;
  std::vector<BodyPart> parts_;
  std::unique_ptr<ContactReporter> reporter_;
};

}  // namespace eh::physics

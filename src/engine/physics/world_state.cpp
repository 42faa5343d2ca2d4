/*
 * Mirrors a scene's colliders, rigidbodies and joints in numbered slots and keeps a broad-phase
 * grid and a Bullet world in step with them. Changes are mostly noted as dirty flags, versions and
 * queues, then settled in Sync, in a fixed order: attachments, proxies, bodies, joints. Step
 * syncs, lends Bullet the controllers that moving bodies may meet, simulates, writes poses back to
 * transforms and refreshes the proxies before reporting triggers and contacts. Components hold
 * their slot number and a pointer to this world, and both are cleared when they leave.
 */
#include "engine/physics/world_state.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/contact_reporter.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"

namespace eh::physics {
namespace {

vec3 AxisVector(Axis a) { return a == Axis::X ? kRight : (a == Axis::Y ? kUp : kForward); }

// The tolerance is absolute and per element: a difference of 0.00001 counts as the same, so
// rounding from an inverse and a product does not read as movement.
bool SameMatrix(const glm::mat4& a, const glm::mat4& b) {
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) {
      if (std::abs(a[c][r] - b[c][r]) > 1e-5f) return false;
    }
  }
  return true;
}

template <class T>
void EraseValue(std::vector<T>& v, const T& value) {
  v.erase(std::remove(v.begin(), v.end(), value), v.end());
}

}  // namespace

// The hierarchy version starts at the scene's current one, so the first ResolveAttachments works
// from the queues instead of re-attaching every collider.
WorldState::WorldState(Scene& s)
    : scene(s),
      bullet(std::make_unique<BulletScene>(layers, gravity)),
      hierarchyVersion_(s.hierarchyVersion()),
      reporter_(std::make_unique<ContactReporter>()) {}

WorldState::~WorldState() {
  // The scene takes its objects out before its systems; anything left must not point here.
  for (Proxy& p : proxies) {
    if (p.collider) p.collider->world_ = nullptr, p.collider->proxy_ = kNone;
  }
  for (BodySlot& b : bodies) {
    if (b.rb) b.rb->world_ = nullptr, b.rb->slot_ = kNone;
  }
  for (JointSlot& j : joints) {
    if (j.joint) j.joint->world_ = nullptr, j.joint->slot_ = kNone;
  }
}

// Builds the world-space solid from the collider's own settings and its transform. Scale is taken
// as absolute, so a mirrored object still gets positive radii and extents.
WorldShape WorldState::ShapeOf(const Collider& c) {
  const Transform& t = c.transform();
  const glm::mat4& m = t.localToWorldMatrix();
  const vec3 s = glm::abs(t.lossyScale());
  // A controller ignores rotation: its capsule stands along kUp, and its centre offset is scaled
  // but not turned. That is why it does not go through the matrix as the other kinds do.
  if (c.controller_) {
    const vec3 center = vec3(m[3]) + c.center_ * s;
    const float radius = c.radius_ * std::max(s.x, s.z);
    // The core segment is what remains of the height once both caps are taken off. Height 2 and
    // radius 0.5 at scale 1 give a half length of 0.5; radius 1.5 would give -0.5, and the clamp
    // turns that into a ball.
    const float half = std::max(0.0f, 0.5f * c.height_ * s.y - radius);
    return WorldShape::Capsule(center - kUp * half, center + kUp * half, radius);
  }
  const vec3 center = vec3(m * vec4(c.center_, 1));
  switch (c.kind_) {
    case ColliderShape::Sphere:
      return WorldShape::Sphere(center, c.radius_ * std::max({s.x, s.y, s.z}));
    case ColliderShape::Capsule: {
      const int d = static_cast<int>(c.direction_);
      // The remainders pick the two axes across the capsule: with d = 1 these are s[2] and s[0].
      // The larger sets the radius, while s[d] stretches the length alone.
      const float radius = c.radius_ * std::max(s[(d + 1) % 3], s[(d + 2) % 3]);
      const float half = std::max(0.0f, 0.5f * c.height_ * s[d] - radius);
      const vec3 axis = t.rotation() * AxisVector(c.direction_);
      return WorldShape::Capsule(center - axis * half, center + axis * half, radius);
    }
    case ColliderShape::Box:
      break;
  }
  // Size is a full extent and the shape wants halves: size 2 at scale 3 gives a half extent of 3.
  return WorldShape::Box(center, glm::mat3_cast(t.rotation()), 0.5f * c.size_ * s);
}

int32_t WorldState::ProxyIndex(const Collider& c) { return c.proxy_; }
bool WorldState::Owns(const Collider& c) const { return c.world_ == this; }

// --------------------------------------------------------------------------- membership

int32_t WorldState::NewProxy() {
  // Freed ids are used again before the vector grows. Growing may move every proxy, so a reference
  // to one must be taken after this call, as AddCollider does.
  if (!freeProxies_.empty()) {
    const int32_t id = freeProxies_.back();
    freeProxies_.pop_back();
    return id;
  }
  proxies.emplace_back();
  return static_cast<int32_t>(proxies.size() - 1);
}

int32_t WorldState::NewBody() {
  if (!freeBodies_.empty()) {
    const int32_t id = freeBodies_.back();
    freeBodies_.pop_back();
    return id;
  }
  bodies.emplace_back();
  return static_cast<int32_t>(bodies.size() - 1);
}

// Registers the collider in the grid at once, but leaves its body, its controller and its Bullet
// object to Attach, which runs from the queue.
void WorldState::AddCollider(Collider& c) {
  const int32_t id = NewProxy();
  Proxy& p = proxies[static_cast<size_t>(id)];
  p = Proxy{};
  p.collider = &c;
  p.object = &c.gameObject();
  // The serial stays with the collider when it leaves and comes back. The tenancy is new on each
  // entry, which lets a stored id be told apart from a later user of the same slot.
  if (c.serial_ == 0) c.serial_ = nextSerial_++;
  p.serial = c.serial_;
  p.tenancy = nextTenancy_++;
  p.isController = c.controller_;
  // A controller is not treated as a trigger, whatever its flag says. ColliderChanged applies the
  // same rule.
  p.trigger = c.trigger_ && !c.controller_;
  p.layer = c.gameObject().layer();
  p.shape = ShapeOf(c);
  p.version = c.transform().version();
  c.world_ = this;
  c.proxy_ = id;
  grid.Insert(id, p.shape.Bounds());
  if (p.trigger) AddTrigger(id);
  if (p.isController) {
    p.controller = id;
    ++controllerCount_;
    QueueAttachBelow(c.gameObject());  // what hangs below now moves with it
  }
  QueueAttach(id);
}

// Undoes each registration while the proxy's data is still there; the slot is wiped and freed
// last. The collider must be in this world, since its proxy_ is used as an index unchecked.
void WorldState::RemoveCollider(Collider& c) {
  const int32_t id = c.proxy_;
  Proxy& p = proxies[static_cast<size_t>(id)];
  grid.Remove(id);
  if (bullet->HasCollider(id)) {
    bullet->RemoveCollider(id);
    // Bodies sleeping against this collider must wake, or they would hang in the air where it was.
    if (!p.isController) WakeBodiesNear(p.shape.Bounds());
  }
  if (p.body != kNone) {
    BodySlot& b = bodies[static_cast<size_t>(p.body)];
    EraseValue(b.colliders, id);
    // Triggers are not parts of the Bullet body, so losing one needs no rebuild.
    if (!p.trigger) b.structureDirty = true;
  }
  if (p.triggerSlot != kNone) RemoveTrigger(id);
  if (p.isController) {
    --controllerCount_;
    // What moved with it hangs below it (a new parent elsewhere re-attaches everything anyway):
    // a wave's end that removes a thousand zombies walks their own trees, not the world.
    for (Collider* other : c.gameObject().GetComponentsInChildren<Collider>(true)) {
      if (other == &c || other->world_ != this) continue;
      Proxy& q = proxies[static_cast<size_t>(other->proxy_)];
      if (q.controller != id) continue;
      q.controller = kNone;
      QueueAttach(other->proxy_);
    }
  }
  c.world_ = nullptr;
  c.proxy_ = kNone;
  p = Proxy{};
  freeProxies_.push_back(id);
}

// Takes over changed collider settings. The shape is refreshed at once, while an owning body is
// only marked and gets rebuilt at its next SyncBody.
void WorldState::ColliderChanged(Collider& c) {
  const int32_t id = c.proxy_;
  Proxy& p = proxies[static_cast<size_t>(id)];
  const bool trigger = c.trigger_ && !c.controller_;
  if (trigger != p.trigger) {
    p.trigger = trigger;
    if (trigger) {
      AddTrigger(id);
    } else {
      RemoveTrigger(id);
    }
    // The trigger flag must already be updated here, because it is compared with what Bullet holds
    // to add or drop the static object.
    SetBulletObject(id);
  }
  if (p.body != kNone) bodies[static_cast<size_t>(p.body)].structureDirty = true;
  p.shapeDirty = true;
  RefreshProxy(id);
}

void WorldState::AddTrigger(int32_t id) {
  proxies[static_cast<size_t>(id)].triggerSlot = static_cast<int32_t>(triggers.size());
  triggers.push_back(id);
}

// Fills the gap with the last entry, so removal takes constant time but changes the order. From
// [4, 7, 9], removing 4 leaves [9, 7] and proxy 9 gets slot 0.
void WorldState::RemoveTrigger(int32_t id) {
  Proxy& p = proxies[static_cast<size_t>(id)];
  const int32_t last = triggers.back();
  triggers[static_cast<size_t>(p.triggerSlot)] = last;
  proxies[static_cast<size_t>(last)].triggerSlot = p.triggerSlot;
  triggers.pop_back();
  // This has to come last: when the removed trigger is itself the last entry, the lines above
  // write its old slot back into it.
  p.triggerSlot = kNone;
}

// Gives the body an empty slot and nothing in Bullet yet. Colliders at and below its object are
// queued to find it, and the first SyncBody builds it because `built` is still false.
void WorldState::AddBody(Rigidbody& rb) {
  const int32_t slot = NewBody();
  BodySlot& b = bodies[static_cast<size_t>(slot)];
  b = BodySlot{};
  b.rb = &rb;
  b.layer = rb.gameObject().layer();
  b.continuous = rb.detection_ == CollisionDetectionMode::Continuous;
  if (b.continuous) sweepingBodies.push_back(slot);
  rb.world_ = this;
  rb.slot_ = slot;
  QueueAttachBelow(rb.gameObject());
  orderDirty_ = true;
}

void WorldState::RemoveBody(Rigidbody& rb) {
  const int32_t slot = rb.slot_;
  BodySlot& b = bodies[static_cast<size_t>(slot)];
  if (b.built) {
    // The velocities live in Bullet while the body is built. Reading them back lets BuildBody hand
    // them over again if the body returns.
    rb.velocity_ = bullet->Velocity(slot);
    rb.angularVelocity_ = bullet->AngularVelocity(slot);
    // Joints go first, because a Bullet constraint refers to the bodies it holds.
    DropJointsOf(slot);
    bullet->RemoveBody(slot);
  }
  for (int32_t id : b.colliders) {
    proxies[static_cast<size_t>(id)].body = kNone;
    proxies[static_cast<size_t>(id)].swept = false;
    QueueAttach(id);  // static now, or on a body further up
  }
  if (b.continuous) EraseValue(sweepingBodies, slot);
  rb.world_ = nullptr;
  rb.slot_ = kNone;
  b = BodySlot{};
  freeBodies_.push_back(slot);
  orderDirty_ = true;
}

void WorldState::BodySettingsChanged(Rigidbody& rb) {
  const BodySlot& b = bodies[static_cast<size_t>(rb.slot_)];
  if (b.built) bullet->SetParams(rb.slot_, ParamsOf(b));
}

void WorldState::BodyDetectionChanged(Rigidbody& rb) {
  const int32_t slot = rb.slot_;
  BodySlot& b = bodies[static_cast<size_t>(slot)];
  const bool continuous = rb.detection_ == CollisionDetectionMode::Continuous;
  // An unchanged mode must stop here, or the slot would be listed twice in sweepingBodies.
  if (continuous == b.continuous) return;
  b.continuous = continuous;
  if (continuous) {
    sweepingBodies.push_back(slot);
    StartPath(slot);
  } else {
    EraseValue(sweepingBodies, slot);
    b.path.clear();
  }
  for (int32_t id : b.colliders) proxies[static_cast<size_t>(id)].swept = continuous;
  if (b.built) bullet->SetParams(slot, ParamsOf(b));
}

// Restarts the record of the body's way: one entry per collider, triggers included, at its present
// centre.
void WorldState::StartPath(int32_t slot) {
  BodySlot& b = bodies[static_cast<size_t>(slot)];
  b.path.clear();
  for (int32_t id : b.colliders) b.path.emplace_back(id, proxies[static_cast<size_t>(id)].shape.center);
}

// Reads `parts` for the sweep radius, so BuildBody has to fill that list before calling this.
BodyParams WorldState::ParamsOf(const BodySlot& b) const {
  const Rigidbody& rb = *b.rb;
  BodyParams p;
  p.mass = rb.mass_;
  p.linearDamping = rb.drag_;
  p.angularDamping = rb.angularDrag_;
  p.kinematic = rb.kinematic_;
  p.gravity = rb.useGravity_;
  p.constraints = rb.constraints_;
  p.layer = b.layer;
  if (b.continuous) {
    // Bullet sweeps a ball through the body's thinnest solid.
    float thinnest = INFINITY;
    for (int32_t id : b.parts) thinnest = std::min(thinnest, proxies[static_cast<size_t>(id)].shape.MinThickness());
    // Half the thinnest part, but at least 1 mm: a plate 0.2 m thick gives 0.1. With no parts the
    // minimum stays infinite and sweepRadius keeps its default.
    if (std::isfinite(thinnest)) p.sweepRadius = std::max(0.5f * thinnest, 1e-3f);
  }
  return p;
}

// Walks from the object up to the root and returns the first body that is in a world or parked.
// Bodies that are neither are passed over, so what hangs below them belongs to the next one up.
const Rigidbody* WorldState::NearestLiveBody(const GameObject& o) {
  for (const Transform* t = &o.transform(); t; t = t->parent()) {
    for (const auto& comp : t->gameObject().components()) {
      if (auto* rb = dynamic_cast<const Rigidbody*>(comp.get()); rb && (rb->world_ || rb->parked_)) return rb;
    }
  }
  return nullptr;
}

bool WorldState::MovesWithDormantBody(const Collider& c) {
  const Rigidbody* rb = NearestLiveBody(c.gameObject());
  return rb && rb->parked_;
}

// Takes the colliders that move with this body, and the joints on its object, out of their world
// and marks them for UnparkBody. Colliders below a nearer live body are left to that body. The
// body's own slot is not touched here.
void WorldState::ParkBody(Rigidbody& rb) {
  // Set before the search below, so that NearestLiveBody finds this body even when it is in no
  // world.
  rb.parked_ = true;
  for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>()) {
    if (!c->isActiveAndEnabled() || c->parked_ || NearestLiveBody(c->gameObject()) != &rb) continue;
    if (c->world_) c->world_->RemoveCollider(*c);
    c->parked_ = true;
  }
  for (Joint* j : rb.gameObject().GetComponents<Joint>()) {
    if (!j->isActiveAndEnabled() || j->parked_) continue;
    if (j->world_) j->world_->RemoveJoint(*j);
    j->parked_ = true;
  }
}

// Brings back what ParkBody marked. Colliders return in either case, as static ones or on a body
// further up; the body and its joints return only with intoWorld.
void WorldState::UnparkBody(Rigidbody& rb, bool intoWorld) {
  // Cleared first, or MovesWithDormantBody would find this very body and keep its colliders out. A
  // collider that still hangs below another parked body stays parked.
  rb.parked_ = false;
  if (intoWorld) AddBody(rb);
  for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>()) {
    if (!c->parked_ || MovesWithDormantBody(*c)) continue;
    c->parked_ = false;
    AddCollider(*c);
  }
  for (Joint* j : rb.gameObject().GetComponents<Joint>()) {
    if (!j->parked_) continue;
    j->parked_ = false;
    if (intoWorld) AddJoint(*j);
  }
}

void WorldState::AddJoint(Joint& j) {
  int32_t slot;
  if (!freeJoints_.empty()) {
    slot = freeJoints_.back();
    freeJoints_.pop_back();
  } else {
    slot = static_cast<int32_t>(joints.size());
    joints.emplace_back();
  }
  // The three kNone values mean no Bullet joint and no bodies yet; BuildJoints fills them in once
  // the bodies are built.
  joints[static_cast<size_t>(slot)] = JointSlot{&j, kNone, kNone, kNone};
  j.world_ = this;
  j.slot_ = slot;
  jointsDirty_ = true;
}

void WorldState::RemoveJoint(Joint& j) {
  JointSlot& s = joints[static_cast<size_t>(j.slot_)];
  if (s.bullet != kNone) bullet->RemoveJoint(s.bullet);
  s = JointSlot{};
  freeJoints_.push_back(j.slot_);
  j.world_ = nullptr;
  j.slot_ = kNone;
}

// Drops the Bullet joint so that BuildJoints makes it anew from the current settings. The rest
// pose already taken is kept.
void WorldState::JointChanged(Joint& j) {
  JointSlot& s = joints[static_cast<size_t>(j.slot_)];
  if (s.bullet != kNone) bullet->RemoveJoint(s.bullet);
  s.bullet = kNone;
  jointsDirty_ = true;
}

// -------------------------------------------------------------------------- attachments

void WorldState::ResolveAttachments() {
  if (scene.hierarchyVersion() != hierarchyVersion_) {
    // Something got a new parent: what every collider moves with may have changed.
    hierarchyVersion_ = scene.hierarchyVersion();
    // Every collider is attached below, so whatever was queued is covered.
    attachRoots_.clear();
    attachQueue_.clear();
    for (size_t i = 0; i < proxies.size(); ++i) {
      if (proxies[i].collider) Attach(static_cast<int32_t>(i));
    }
    orderDirty_ = true;
    return;
  }
  if (!attachRoots_.empty()) {
    std::vector<Ref<GameObject>> roots;
    roots.swap(attachRoots_);
    for (const Ref<GameObject>& r : roots) {
      GameObject* o = r.get();
      if (!o) continue;
      for (Collider* c : o->GetComponentsInChildren<Collider>(true)) {
        if (c->world_ == this) Attach(c->proxy_);
      }
    }
  }
  if (!attachQueue_.empty()) {
    std::vector<int32_t> queue;
    queue.swap(attachQueue_);
    for (int32_t id : queue) {
      // The collider may have left after it was queued, which leaves an empty proxy. If the slot
      // has a new user, attaching that one twice changes nothing.
      if (proxies[static_cast<size_t>(id)].collider) Attach(id);
    }
  }
}

// Finds the nearest body and the nearest controller of this world, starting at the collider's own
// object, and moves the proxy between body lists when the body changed. A controller's own proxy
// gets no body and names itself as controller.
void WorldState::Attach(int32_t id) {
  Proxy& p = proxies[static_cast<size_t>(id)];
  int32_t body = kNone;
  int32_t controller = p.isController ? id : kNone;
  if (!p.isController) {
    // The two searches are independent: the climb goes on until both are found or the root is
    // passed, so a bone can belong to a body and to a controller higher up.
    for (const Transform* t = &p.object->transform(); t && (body == kNone || controller == kNone); t = t->parent()) {
      for (const auto& comp : t->gameObject().components()) {
        if (body == kNone) {
          if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->world_ == this) body = rb->slot_;
        }
        if (controller == kNone) {
          if (auto* cc = dynamic_cast<CharacterController*>(comp.get()); cc && cc->world_ == this) {
            controller = cc->proxy_;
          }
        }
      }
    }
  }
  if (body != p.body) {
    if (p.body != kNone) {
      BodySlot& old = bodies[static_cast<size_t>(p.body)];
      EraseValue(old.colliders, id);
      // Both the old and the new body need a rebuild, since the solid leaves one and joins the
      // other.
      if (!p.trigger) old.structureDirty = true;
    }
    if (body != kNone) {
      BodySlot& now = bodies[static_cast<size_t>(body)];
      now.colliders.push_back(id);
      if (!p.trigger) now.structureDirty = true;
    }
    p.body = body;
  }
  p.swept = body != kNone && bodies[static_cast<size_t>(body)].continuous;
  p.controller = controller;
  SetBulletObject(id);
}

// Makes Bullet's separate collider object match what the proxy wants; does nothing when they
// already agree.
void WorldState::SetBulletObject(int32_t id) {
  Proxy& p = proxies[static_cast<size_t>(id)];
  if (p.isController) return;  // joins Bullet only while a body comes near (ControllersNearBodies)
  const bool want = p.wantsBulletObject();
  const bool has = bullet->HasCollider(id);
  if (want && !has) {
    p.bulletLayer = p.object->layer();
    bullet->AddCollider(id, p.shape, p.bulletLayer, p.isController);
    p.bulletPoseDirty = false;
    if (!p.isController) WakeBodiesNear(p.shape.Bounds());
  } else if (!want && has) {
    bullet->RemoveCollider(id);
    WakeBodiesNear(p.shape.Bounds());
  }
}

// The 0.1 margin also reaches bodies that rest beside the box without quite touching it.
void WorldState::WakeBodiesNear(const Aabb& box) {
  grid.Query(box.Expanded(0.1f), [this](int32_t id) {
    const Proxy& q = proxies[static_cast<size_t>(id)];
    if (q.body != kNone && bodies[static_cast<size_t>(q.body)].built) bullet->Wake(q.body);
  });
}

// --------------------------------------------------------------------------------- sync

void WorldState::RefreshProxy(int32_t id) {
  Proxy& p = proxies[static_cast<size_t>(id)];
  const Transform& t = p.object->transform();
  // The transform's version catches movement, shapeDirty catches changed settings; with neither,
  // the stored shape still holds. This keeps the pass over all proxies cheap.
  if (t.version() == p.version && !p.shapeDirty) return;
  const Aabb before = p.shape.Bounds();
  p.shape = ShapeOf(*p.collider);
  p.version = t.version();
  p.shapeDirty = false;
  grid.Move(id, p.shape.Bounds());
  if (bullet->HasCollider(id)) {
    bullet->MoveCollider(id, p.shape);
    p.bulletPoseDirty = false;
    // Wakes bodies at both ends of the move: those that rested on the old place and those now
    // touched at the new one.
    if (!p.isController) WakeBodiesNear(Aabb::Union(before, p.shape.Bounds()));
  }
  // Only a hint: the whole body may have moved. PartsMovedInBody finds out whether a part shifted
  // within it.
  if (p.body != kNone) bodies[static_cast<size_t>(p.body)].partsMoved = true;
}

void WorldState::SyncProxies() {
  // Gathered afresh on each pass, so that ControllersNearBodies can skip bodies whose layer meets
  // no controller.
  controllerLayers_ = 0;
  for (size_t i = 0; i < proxies.size(); ++i) {
    Proxy& p = proxies[i];
    if (!p.collider) continue;
    const int32_t id = static_cast<int32_t>(i);
    RefreshProxy(id);
    if (p.bulletPoseDirty) {
      if (bullet->HasCollider(id)) bullet->MoveCollider(id, p.shape);
      p.bulletPoseDirty = false;
    }
    p.layer = p.object->layer();
    if (p.isController) controllerLayers_ |= LayerBit(p.layer);
    if (p.layer != p.bulletLayer && bullet->HasCollider(id)) {
      p.bulletLayer = p.layer;
      bullet->SetColliderLayer(id, p.bulletLayer);
    }
  }
}

// The order matters: bodies are built from the lists that attachment fills, and joints need bodies
// that are built.
void WorldState::Sync() {
  ResolveAttachments();
  SyncProxies();
  for (size_t i = 0; i < bodies.size(); ++i) {
    if (bodies[i].rb) SyncBody(static_cast<int32_t>(i));
  }
  BuildJoints();
}

// Compares each part's pose relative to the body with the one stored by BuildBody. If body and
// child both move 3 m, the relative matrix stays the same and no rebuild follows.
bool WorldState::PartsMovedInBody(const BodySlot& b) const {
  const GameObject& owner = b.rb->gameObject();
  glm::mat4 toBody{0};
  bool haveInverse = false;
  for (size_t k = 0; k < b.parts.size(); ++k) {
    const Proxy& p = proxies[static_cast<size_t>(b.parts[k])];
    if (p.object == &owner) continue;  // rides on the body's own transform
    if (!haveInverse) toBody = glm::inverse(owner.transform().localToWorldMatrix()), haveInverse = true;
    if (!SameMatrix(toBody * p.object->transform().localToWorldMatrix(), b.partRelative[k])) return true;
  }
  return false;
}

// Chooses the cheapest way to bring Bullet up to date: a full rebuild when the parts changed,
// otherwise a rescale, a new placement or new parameters.
void WorldState::SyncBody(int32_t slot) {
  BodySlot& b = bodies[static_cast<size_t>(slot)];
  Transform& t = b.rb->transform();
  if (!b.built || b.structureDirty || (b.partsMoved && PartsMovedInBody(b))) {
    BuildBody(slot);
    return;
  }
  b.partsMoved = false;
  // WriteBack stores the version after its own write, so a difference here means that something
  // else moved the transform.
  if (t.version() != b.version) {
    const vec3 scale = glm::abs(t.lossyScale());
    if (scale != b.scale) {
      if (!bullet->Rescale(slot, scale)) {
        BuildBody(slot);
        return;
      }
      b.scale = scale;
    }
    bullet->PlaceBody(slot, t.position(), t.rotation());
    b.version = t.version();
    if (b.continuous) StartPath(slot);  // put there, not gone there
  }
  const int layer = b.rb->gameObject().layer();
  if (layer != b.layer) {
    b.layer = layer;
    bullet->SetParams(slot, ParamsOf(b));
  }
}

// Builds the Bullet body from its non-trigger colliders and records what SyncBody later compares:
// relative poses, scale, layer and version. Its joints are dropped first and made again by
// BuildJoints.
void WorldState::BuildBody(int32_t slot) {
  BodySlot& b = bodies[static_cast<size_t>(slot)];
  Rigidbody& rb = *b.rb;
  Transform& t = rb.transform();
  DropJointsOf(slot);
  parts_.clear();
  b.parts.clear();
  b.partRelative.clear();
  const glm::mat4 toBody = glm::inverse(t.localToWorldMatrix());
  for (int32_t id : b.colliders) {
    Proxy& p = proxies[static_cast<size_t>(id)];
    if (p.trigger) continue;
    RefreshProxy(id);
    parts_.push_back({id, p.shape});
    b.parts.push_back(id);
    b.partRelative.push_back(p.object == &rb.gameObject() ? glm::mat4(1)
                                                          : toBody * p.object->transform().localToWorldMatrix());
  }
  b.layer = rb.gameObject().layer();
  b.scale = glm::abs(t.lossyScale());
  bullet->BuildBody(slot, t.position(), t.rotation(), b.scale, parts_, ParamsOf(b), rb.velocity_, rb.angularVelocity_);
  b.version = t.version();
  // A rebuild halfway keeps the path walked so far. `built` must still hold its old value here, so
  // it is set afterwards.
  if (b.continuous && (!b.built || b.path.empty())) StartPath(slot);
  b.built = true;
  b.structureDirty = false;
  // Cleared after the loop, because RefreshProxy may have set it again for these same parts.
  b.partsMoved = false;
  // Makes WriteBack read the pose at least once, even if the body is asleep after the next step.
  b.wasAwake = true;
  orderDirty_ = true;
  jointsDirty_ = true;
}

// Brings a single body up to date between steps, without a full Sync. Returns false when it is not
// in this world. Joints dropped by a rebuild stay out until the next BuildJoints.
bool WorldState::ReadyBody(const Rigidbody& rb) {
  if (rb.world_ != this) return false;
  ResolveAttachments();
  for (int32_t id : bodies[static_cast<size_t>(rb.slot_)].colliders) RefreshProxy(id);
  SyncBody(rb.slot_);
  return true;
}

// ------------------------------------------------------------------------------- joints

void WorldState::DropJointsOf(int32_t slot) {
  for (JointSlot& j : joints) {
    if (!j.joint || j.bullet == kNone || (j.bodyA != slot && j.bodyB != slot)) continue;
    bullet->RemoveJoint(j.bullet);
    j.bullet = kNone;
    jointsDirty_ = true;
  }
}

void WorldState::BuildJoints() {
  if (!jointsDirty_) return;
  // Cleared even if some joints must wait. The missing body will be built later, and BuildBody
  // sets the flag again.
  jointsDirty_ = false;
  for (JointSlot& s : joints) {
    if (!s.joint || s.bullet != kNone) continue;
    Joint& j = *s.joint;
    const std::vector<Rigidbody*> own = j.gameObject().GetComponents<Rigidbody>();
    Rigidbody* a = nullptr;
    for (Rigidbody* rb : own) {
      if (rb->world_ == this) a = rb;
    }
    Rigidbody* other = j.connected_.get();
    // Handle index 0 means that no body was named, so the joint holds to the world. A named body
    // that is gone or absent gives no usable `other`, and the joint waits instead of falling back
    // to the world.
    const bool toWorld = j.connected_.handle().index == 0;
    if (own.empty() || (a && !toWorld && other == a)) {
      if (!j.warned_) {
        LogError(own.empty() ? "joint on '{}' has no Rigidbody on its object; it holds nothing"
                             : "joint on '{}' is connected to its own body; it holds nothing",
                 j.gameObject().name());
        j.warned_ = true;
      }
      continue;
    }
    if (!a) continue;                                             // its body is out of the world for now
    if (!toWorld && (!other || other->world_ != this)) continue;  // waits for the other body
    if (!bodies[static_cast<size_t>(a->slot_)].built) continue;
    if (other && !bodies[static_cast<size_t>(other->slot_)].built) continue;

    // Taken once, so a joint that is rebuilt later keeps its first rest pose and not the pose of
    // the moment.
    if (!j.restTaken_) j.TakeRestPose();
    const Transform& t = j.transform();
    JointParams p;
    p.kind = j.kind() == Joint::Kind::Hinge ? 0 : 1;
    p.bodyA = a->slot_;
    p.bodyB = other ? other->slot_ : kNone;
    p.anchorA = t.TransformPoint(j.anchor_);
    p.frameA = glm::normalize(t.rotation() * j.LocalFrame());
    if (other) {
      const Transform& o = other->transform();
      p.anchorB = o.TransformPoint(j.restAnchor_);
      p.frameB = glm::normalize(o.rotation() * j.restFrame_);
    } else {
      // With no second body the rest anchor and frame are used as they are, already in world
      // space.
      p.anchorB = j.restAnchor_;
      p.frameB = j.restFrame_;
    }
    // Limits are set in degrees and passed in radians: 90 becomes about 1.571.
    for (int i = 0; i < 3; ++i) p.limits[i] = glm::radians(j.limits_[i]);
    p.useLimits = j.useLimits_;
    p.enableCollision = j.enableCollision_;
    s.bullet = bullet->AddJoint(p);
    s.bodyA = p.bodyA;
    s.bodyB = p.bodyB;
  }
}

// ----------------------------------------------------------------------------- stepping

void WorldState::SortBodies() {
  bodyOrder_.clear();
  for (size_t i = 0; i < bodies.size(); ++i) {
    BodySlot& b = bodies[i];
    if (!b.rb) continue;
    b.depth = 0;
    // Depth counts all ancestors, with or without a body: a root has 0, its grandchild 2.
    for (const Transform* t = b.rb->transform().parent(); t; t = t->parent()) ++b.depth;
    bodyOrder_.push_back(static_cast<int32_t>(i));
  }
  std::stable_sort(bodyOrder_.begin(), bodyOrder_.end(), [this](int32_t x, int32_t y) {
    return bodies[static_cast<size_t>(x)].depth < bodies[static_cast<size_t>(y)].depth;
  });
  orderDirty_ = false;
}

// Copies the simulated poses to the transforms of dynamic bodies. Kinematic ones are skipped,
// since their transform drives Bullet and not the reverse.
void WorldState::WriteBack() {
  if (orderDirty_) SortBodies();
  // Parents first: a child's world pose is set through its parent's new one.
  for (int32_t slot : bodyOrder_) {
    BodySlot& b = bodies[static_cast<size_t>(slot)];
    if (!b.built || b.rb->kinematic_) continue;
    const bool awake = bullet->Awake(slot);
    // A body that fell asleep in this very step is still read once, so its final pose is not lost.
    if (!awake && !b.wasAwake) continue;  // asleep since the step before: nothing moved
    b.wasAwake = awake;
    vec3 position;
    quat rotation;
    bullet->ReadPose(slot, position, rotation);
    Transform& t = b.rb->transform();
    t.SetPositionAndRotation(position, rotation);
    (void)t.localToWorldMatrix();  // a clean transform hears of every later move
    b.version = t.version();
  }
}

void WorldState::ControllersNearBodies(float dt) {
  // Bullet needs a controller only for the dynamic bodies that bounce off it; a crowd walking
  // where no body is costs it nothing. A controller stays a while after the last body left,
  // so that a body resting against it does not see it come and go.
  constexpr uint32_t kLingerSteps = 25;
  ++stepCount_;
  for (size_t i = 0; controllerCount_ > 0 && i < bodies.size(); ++i) {
    const BodySlot& b = bodies[i];
    const int32_t slot = static_cast<int32_t>(i);
    if (!b.rb || !b.built || b.rb->kinematic_ || b.parts.empty() || !bullet->Awake(slot)) continue;
    // A body that meets no controller's layer (a fallen zombie's bones) looks for none.
    const int bodyLayer = b.rb->gameObject().layer();
    if ((layers.MaskOf(bodyLayer) & controllerLayers_) == 0) continue;
    Aabb box = proxies[static_cast<size_t>(b.parts[0])].shape.Bounds();
    for (int32_t id : b.parts) box = Aabb::Union(box, proxies[static_cast<size_t>(id)].shape.Bounds());
    // The box grows by twice the way of one step plus 0.25: at 10 m/s and dt 0.02 that is 0.4 +
    // 0.25 = 0.65 on each side. A controller is thus in Bullet before the body reaches it.
    box = box.Expanded(2 * glm::length(bullet->Velocity(slot)) * dt + 0.25f);
    // The controller this body hangs below, if there is one; the body does not call it in, so a
    // rig is not pushed by its own capsule.
    const int32_t rig = proxies[static_cast<size_t>(b.parts[0])].controller;
    grid.Query(box, [&](int32_t id) {
      Proxy& q = proxies[static_cast<size_t>(id)];
      // A controller the body cannot meet stays out.
      if (!q.isController || id == rig || !layers.Collide(bodyLayer, q.layer)) return;
      // Renewed on each step in which a body is near. Last seen at step 100, the controller stays
      // through step 125 and is removed at step 126.
      q.bulletUntil = stepCount_ + kLingerSteps;
      if (bullet->HasCollider(id)) return;
      q.bulletLayer = q.object->layer();
      bullet->AddCollider(id, q.shape, q.bulletLayer, true);
      q.bulletPoseDirty = false;
      bulletControllers_.emplace_back(id, q.tenancy);
    });
  }
  for (size_t k = 0; k < bulletControllers_.size();) {
    const auto [id, tenancy] = bulletControllers_[k];
    Proxy& q = proxies[static_cast<size_t>(id)];
    const bool gone = q.tenancy != tenancy;  // left the world, and Bullet with it
    if (gone || q.bulletUntil < stepCount_) {
      // When the tenancy differs, the slot may already serve another collider, so its Bullet
      // object must not be removed here.
      if (!gone) bullet->RemoveCollider(id);
      // The last entry takes this place, so k stays put and that entry is looked at next.
      bulletControllers_[k] = bulletControllers_.back();
      bulletControllers_.pop_back();
      continue;
    }
    ++k;
  }
}

// Runs one fixed sequence. Syncing first lets Bullet see what was changed since the last step; the
// reports go out last, when the world is settled.
void WorldState::Step(float dt) {
  Sync();
  ControllersNearBodies(dt);
  bullet->Step(dt);
  WriteBack();
  // The bodies have moved their transforms, so shapes and grid must follow before triggers are
  // tested against them.
  SyncProxies();
  // Everything is gathered before anyone hears of it: reports may change the world.
  reporter_->DetectTriggers(*this);
  for (int32_t slot : sweepingBodies) StartPath(slot);  // the next step's way starts here
  reporter_->CollectContacts(*this);
  reporter_->Deliver(*this);
}

}  // namespace eh::physics

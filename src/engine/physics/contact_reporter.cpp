#include "engine/physics/contact_reporter.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/key_sort.h"
#include "engine/physics/shape_cast.h"
#include "engine/physics/world_state.h"

namespace eh::physics {
namespace {

bool BeingDestroyed(const GameObject& o) {
  for (const Transform* t = &o.transform(); t; t = t->parent()) {
    if (t->gameObject().isDestroying()) return true;
  }
  return false;
}

// Both colliders are in the world as they were when the pair was found. Cheap: it runs
// before every component hears of the pair.
bool Current(const WorldState& w, const PairIds& p) {
  const Proxy& a = w.proxies[static_cast<size_t>(p.a)];
  const Proxy& b = w.proxies[static_cast<size_t>(p.b)];
  return a.collider && b.collider && a.tenancy == p.tenancyA && b.tenancy == p.tenancyB && !a.object->isDestroying() &&
         !b.object->isDestroying();
}

// Current, and neither is on its way out with an object above it (a projectile that destroys
// itself at its first hit hears no second one).
bool Deliverable(const WorldState& w, const PairIds& p) {
  return Current(w, p) && !BeingDestroyed(*w.proxies[static_cast<size_t>(p.a)].object) &&
         !BeingDestroyed(*w.proxies[static_cast<size_t>(p.b)].object);
}

template <class Pair>
Pair MakePair(const Proxy& x, int32_t xId, const Proxy& y, int32_t yId) {
  const bool xFirst = x.serial < y.serial;
  Pair p;
  p.key = PairIds::Key(x.serial, y.serial);
  p.a = xFirst ? xId : yId;
  p.b = xFirst ? yId : xId;
  p.tenancyA = xFirst ? x.tenancy : y.tenancy;
  p.tenancyB = xFirst ? y.tenancy : x.tenancy;
  return p;
}

// Calls `call(component)` on every enabled component of `self`'s object while the pair holds.
template <class F>
void DeliverTo(const WorldState& w, const PairIds& pair, Collider& self, F&& call) {
  GameObject& o = self.gameObject();
  for (size_t i = 0; i < o.components().size(); ++i) {
    if (!Current(w, pair)) return;  // a report switched one of them off
    Component& c = *o.components()[i];
    if (c.isActiveAndEnabled()) call(c);
  }
}

enum class Hook { Enter, Stay, Exit };

void DeliverTrigger(const WorldState& w, const PairIds& pair, Hook hook) {
  if (!Deliverable(w, pair)) return;
  Collider& a = *w.proxies[static_cast<size_t>(pair.a)].collider;
  Collider& b = *w.proxies[static_cast<size_t>(pair.b)].collider;
  auto send = [hook](Collider& other) {
    return [hook, &other](Component& c) {
      switch (hook) {
        case Hook::Enter:
          c.OnTriggerEnter(other);
          break;
        case Hook::Stay:
          c.OnTriggerStay(other);
          break;
        case Hook::Exit:
          c.OnTriggerExit(other);
          break;
      }
    };
  };
  DeliverTo(w, pair, a, send(b));
  DeliverTo(w, pair, b, send(a));
}

}  // namespace

void ContactReporter::DetectTriggers(WorldState& w) {
  triggers_.clear();
  for (int32_t t : w.triggers) {
    const Proxy& p = w.proxies[static_cast<size_t>(t)];
    if (p.swept) continue;                             // found along its way instead
    const LayerMask meets = w.layers.MaskOf(p.layer);  // layers are fresh: the step synced them
    const bool moves = p.moving();
    w.grid.Query(p.shape.Bounds(), [&](int32_t id) {
      if (id == t) return;
      const Proxy& q = w.proxies[static_cast<size_t>(id)];
      if (q.trigger && q.serial < p.serial) return;  // that trigger reports the pair
      if ((!moves && !q.moving()) || q.swept) return;
      if ((meets & LayerBit(q.layer)) == 0 || SameRig(p, q)) return;
      if (!Overlap(p.shape, q.shape)) return;
      triggers_.push_back(MakePair<TriggerPair>(p, t, q, id));
    });
  }
  if (!w.sweepingBodies.empty()) DetectAlongPaths(w);
  // Sorting (key, place) is much cheaper than sorting the pairs themselves; packed into one
  // integer while serials and the count allow (24 bits each, 16 bits of place), which is the
  // case but for scenes that have seen millions of colliders.
  bool sorted = true, packs = triggers_.size() <= 0xFFFF;
  for (size_t i = 0; i < triggers_.size(); ++i) {
    sorted = sorted && (i == 0 || triggers_[i - 1].key < triggers_[i].key);
    packs = packs && (triggers_[i].key >> 56) == 0 && (triggers_[i].key & 0xFFFFFFFFu) < (1u << 24);
  }
  if (sorted) return;
  sorted_.clear();
  if (packs) {
    keys_.clear();
    for (size_t i = 0; i < triggers_.size(); ++i) {
      const uint64_t k = triggers_[i].key;
      keys_.push_back((k >> 32) << 40 | (k & 0xFFFFFF) << 16 | i);
    }
    SortKeys(keys_, scratch_);
    for (uint64_t k : keys_) sorted_.push_back(triggers_[k & 0xFFFF]);
  } else {
    order_.clear();
    for (size_t i = 0; i < triggers_.size(); ++i) order_.push_back({triggers_[i].key, static_cast<uint32_t>(i)});
    std::sort(order_.begin(), order_.end());
    for (const auto& [key, i] : order_) sorted_.push_back(triggers_[i]);
  }
  triggers_.swap(sorted_);
}

void ContactReporter::DetectAlongPaths(WorldState& w) {
  for (int32_t slot : w.sweepingBodies) {
    const BodySlot& body = w.bodies[static_cast<size_t>(slot)];
    for (int32_t self : body.colliders) {
      const Proxy& p = w.proxies[static_cast<size_t>(self)];
      const vec3 motion = p.shape.center - body.PathStart(self, p.shape.center);
      WorldShape from = p.shape;
      from.Translate(-motion);
      const LayerMask meets = w.layers.MaskOf(p.layer);
      const Aabb bounds = p.shape.Bounds();
      const float reach =
          0.5f * std::max({bounds.max.x - bounds.min.x, bounds.max.y - bounds.min.y, bounds.max.z - bounds.min.z});
      w.grid.QueryAlong(from.center, p.shape.center, reach, [&](int32_t id) -> float {
        if (id == self) return 1;
        const Proxy& q = w.proxies[static_cast<size_t>(id)];
        if (!p.trigger && !q.trigger) return 1;
        if (SameRig(p, q) || (meets & LayerBit(q.layer)) == 0) return 1;
        WorldShape target = q.shape;
        vec3 relative = motion;
        if (q.swept) {
          if (q.serial < p.serial) return 1;  // that one's way finds the pair
          const vec3 theirs = q.shape.center - w.bodies[static_cast<size_t>(q.body)].PathStart(id, q.shape.center);
          target.Translate(-theirs);
          relative -= theirs;
        }
        CastHit hit;
        if (!Cast(from, relative, target, hit)) return 1;
        TriggerPair pair = MakePair<TriggerPair>(p, self, q, id);
        pair.toi = hit.t;
        triggers_.push_back(pair);
        return 1;
      });
    }
  }
}

void ContactReporter::CollectContacts(WorldState& w) {
  touches_.clear();
  w.bullet->CollectTouches(touches_);
  // Sort light entries, then build the pairs in key order; the same two colliders may touch
  // in several manifolds (a compound against a compound).
  order_.clear();
  for (size_t i = 0; i < touches_.size(); ++i) {
    const Touch& t = touches_[i];
    const Proxy& x = w.proxies[static_cast<size_t>(t.proxyA)];
    const Proxy& y = w.proxies[static_cast<size_t>(t.proxyB)];
    if (!x.collider || !y.collider) continue;
    order_.push_back({PairIds::Key(x.serial, y.serial), static_cast<uint32_t>(i)});
  }
  std::sort(order_.begin(), order_.end());
  contacts_.clear();
  for (const auto& [key, index] : order_) {
    const Touch& t = touches_[index];
    const Proxy& x = w.proxies[static_cast<size_t>(t.proxyA)];
    const Proxy& y = w.proxies[static_cast<size_t>(t.proxyB)];
    const vec3 normal = x.serial < y.serial ? t.normal : -t.normal;  // from b towards a
    if (!contacts_.empty() && contacts_.back().key == key) {
      ContactPair& kept = contacts_.back();
      kept.impulse += t.impulse;
      if (t.depth > kept.depth) kept.depth = t.depth, kept.point = t.point, kept.normal = normal;
      continue;
    }
    ContactPair p = MakePair<ContactPair>(x, t.proxyA, y, t.proxyB);
    p.point = t.point;
    p.normal = normal;
    p.depth = t.depth;
    p.impulse = t.impulse;
    contacts_.push_back(p);
  }
}

void ContactReporter::Deliver(WorldState& w) {
  triggerPairs_.Update(triggers_, enters_, stays_, exits_);
  contactPairs_.Update(contacts_, contactEnters_, contactStays_, contactExits_);
  // Met along a way: the nearest first, before what the step's end found.
  std::stable_sort(enters_.begin(), enters_.end(),
                   [](const TriggerPair& x, const TriggerPair& y) { return x.toi < y.toi; });
  for (const TriggerPair& p : exits_) DeliverTrigger(w, p, Hook::Exit);
  for (const TriggerPair& p : enters_) DeliverTrigger(w, p, Hook::Enter);
  for (const TriggerPair& p : stays_) DeliverTrigger(w, p, Hook::Stay);
  for (const ContactPair& p : contactEnters_) {
    if (!Deliverable(w, p)) continue;
    const Proxy& pa = w.proxies[static_cast<size_t>(p.a)];
    const Proxy& pb = w.proxies[static_cast<size_t>(p.b)];
    Collider& a = *pa.collider;
    Collider& b = *pb.collider;
    Collision toA{&b, &a, w.AttachedBody(pb), p.point, p.normal, p.impulse};
    Collision toB{&a, &b, w.AttachedBody(pa), p.point, -p.normal, p.impulse};
    DeliverTo(w, p, a, [&toA](Component& c) { c.OnCollisionEnter(toA); });
    DeliverTo(w, p, b, [&toB](Component& c) { c.OnCollisionEnter(toB); });
  }
}

}  // namespace eh::physics

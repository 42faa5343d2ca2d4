// Physics in content: bodies and colliders on objects.
//   {"type": "Rigidbody", "isKinematic": true, "useGravity": false}
//   {"type": "Rigidbody", "useGravity": false, "collisionDetectionMode": "Continuous"}  (a bullet)
//   {"type": "Rigidbody", "isKinematic": true, "dormantWhileKinematic": true}  (a rag-doll bone)
//   {"type": "SphereCollider", "center": [0, 0.9, 0], "radius": 1.4, "isTrigger": true}
//   {"type": "BoxCollider", "center": [0, 0.3, 0], "size": [2, 0.6, 2]}
//   {"type": "CapsuleCollider", "center": [0, 0.9, 0], "radius": 0.35, "height": 1.8, "direction": "Y"}
//   {"type": "CharacterController", "center": [0, 0.9, 0], "radius": 0.35, "height": 1.8, "slopeLimit": 45}
//   {"type": "ConeTwistJoint", "connectedBody": "..", "anchor": [0, 0, 0], "axis": [0, 1, 0],
//    "swingAxis": [1, 0, 0], "limits": [40, 40, 20]}   // swing spans and twist span, degrees
// The layers that meet are the level's ("physics" in the level file).
#include <cmath>

#include "content/bindings/bindings.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/cone_twist_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace eh::content {

// Gives the capsule's "direction" its words. Like the specialization after it, this must be
// declared before BindPhysics uses the type, and kTypeName must list the same names that Parse
// accepts.
template <>
struct EnumNames<Axis> {
  static constexpr bool defined = true;
  static constexpr const char* kTypeName = "axis (X, Y, Z)";
  static std::optional<Axis> Parse(std::string_view n) {
    if (n == "X") return Axis::X;
    if (n == "Y") return Axis::Y;
    if (n == "Z") return Axis::Z;
    return std::nullopt;
  }
};

template <>
struct EnumNames<CollisionDetectionMode> {
  static constexpr bool defined = true;
  static constexpr const char* kTypeName = "collision detection mode (Discrete, Continuous)";
  // Exact, case-sensitive match; any other word gives nullopt instead of falling back to Discrete.
  static std::optional<CollisionDetectionMode> Parse(std::string_view n) {
    if (n == "Discrete") return CollisionDetectionMode::Discrete;
    if (n == "Continuous") return CollisionDetectionMode::Continuous;
    return std::nullopt;
  }
};

namespace {

// The finite test is there for infinity, which would pass `v >= 0`; NaN fails either way.
bool NonNegative(float v) { return std::isfinite(v) && v >= 0; }
// One bad component is enough to refuse the whole vector.
bool NonNegative(vec3 v) { return NonNegative(v.x) && NonNegative(v.y) && NonNegative(v.z); }

// A size of a collider or body, refused with an error naming it when below 0 (or, with
// `positive`, not above 0).
template <class C, class V, class Owner>
void AddSize(FieldList<C>& f, const std::string& key, void (Owner::*setter)(V), bool positive = false) {
  // The key is copied into the reader, which outlives this call and needs it for the message. The
  // value's type comes from the setter's parameter; decay_t strips a const reference so that a
  // local can be declared.
  f.AddCustom(key, [key, setter, positive](const Json& j, C& out, ReadContext& c) {
    std::decay_t<V> v{};
    if (!ReadValue(j, v, c)) return false;
    // Everything is checked before the setter runs, so a refused value never reaches the
    // component. A plain size may be 0; with `positive`, 0 is refused too, as for a body's mass.
    if (!NonNegative(v) || (positive && v == std::decay_t<V>(0))) {
      c.Error(key + (positive ? " must be above 0" : " must be at least 0"));
      return false;
    }
    (out.*setter)(v);
    return true;
  });
}

template <class C>
void ColliderFields(FieldList<C>& f) {
  f.AddSetter("center", &Collider::SetCenter);
  f.AddSetter("isTrigger", &Collider::SetTrigger);
}

}  // namespace

// Binds bodies, colliders, the character controller and the joint. Values go in through the
// components' setters and not into members directly. Sizes pass through AddSize for their range
// check, while flags, positions and axes use AddSetter as they are.
void BindPhysics(ComponentRegistry& r) {
  auto& rb = r.Register<Rigidbody>("Rigidbody");
  AddSize(rb, "mass", &Rigidbody::SetMass, true);
  AddSize(rb, "drag", &Rigidbody::SetDrag);
  AddSize(rb, "angularDrag", &Rigidbody::SetAngularDrag);
  rb.AddSetter("useGravity", &Rigidbody::SetUseGravity);
  rb.AddSetter("isKinematic", &Rigidbody::SetKinematic);
  rb.AddSetter("dormantWhileKinematic", &Rigidbody::SetDormantWhileKinematic);
  rb.AddSetter("collisionDetectionMode", &Rigidbody::SetCollisionDetectionMode);

  auto& sphere = r.Register<SphereCollider>("SphereCollider");
  ColliderFields(sphere);
  AddSize(sphere, "radius", &SphereCollider::SetRadius);

  auto& box = r.Register<BoxCollider>("BoxCollider");
  ColliderFields(box);
  AddSize(box, "size", &BoxCollider::SetSize);

  auto& capsule = r.Register<CapsuleCollider>("CapsuleCollider");
  ColliderFields(capsule);
  AddSize(capsule, "radius", &CapsuleCollider::SetRadius);
  AddSize(capsule, "height", &CapsuleCollider::SetHeight);
  capsule.AddSetter("direction", &CapsuleCollider::SetDirection);

  auto& controller = r.Register<CharacterController>("CharacterController");
  // Only "center" is taken from the shared collider fields. ColliderFields would also bring in
  // "isTrigger", which is not offered for a character controller.
  controller.AddSetter("center", &Collider::SetCenter);
  AddSize(controller, "radius", &CharacterController::SetRadius);
  AddSize(controller, "height", &CharacterController::SetHeight);
  controller.AddCustom("slopeLimit", [](const Json& j, CharacterController& out, ReadContext& c) {
    float degrees = 0;
    if (!ReadValue(j, degrees, c)) return false;
    // Both 0 and 90 are accepted. The negated form also refuses NaN, for which each comparison is
    // false.
    if (!(degrees >= 0 && degrees <= 90)) {
      c.Error("slopeLimit is 0 to 90 degrees");
      return false;
    }
    out.SetSlopeLimit(degrees);
    return true;
  });

  auto& cone = r.Register<ConeTwistJoint>("ConeTwistJoint");
  // The named object may not be built yet when the joint is read, so the path is queued in c.refs
  // and the body is connected later by the callback.
  cone.AddCustom("connectedBody", [](const Json& j, ConeTwistJoint& out, ReadContext& c) {
    // An explicit null is valid and leaves the joint's connected body as it is.
    if (j.is_null()) return true;
    // Without a list to queue in, the path could never be resolved, so that is an error too.
    if (!j.is_string() || !c.refs) {
      c.Error("expected a path to an object with a Rigidbody");
      return false;
    }
    // The callback keeps this pointer, so the joint must stay at the same address until the queued
    // references are resolved.
    ConeTwistJoint* joint = &out;
    // Root, holder and the current place are stored now, because the callback runs after this read
    // is over and the message still has to point here.
    c.refs->push_back(PendingRef{j.get<std::string>(), c.root, c.holder, c.Where(),
                                 [joint](GameObject* target, std::string& error) {
                                   auto* body = target->GetComponent<Rigidbody>();
                                   if (!body) {
                                     error = "object '" + target->name() + "' has no Rigidbody";
                                     return false;
                                   }
                                   joint->SetConnectedBody(body);
                                   return true;
                                 }});
    // Success here means only that the path was queued. A target without a Rigidbody shows up
    // later, through the callback's error text.
    return true;
  });
  cone.AddSetter("anchor", &Joint::SetAnchor);
  cone.AddSetter("axis", &Joint::SetAxis);
  cone.AddSetter("swingAxis", &ConeTwistJoint::SetSwingAxis);
  cone.AddSetter("enableCollision", &Joint::SetEnableCollision);
  // The three spans are read and checked together and set in one call, so one bad value leaves all
  // the limits unchanged. The loop stops at the first: [40, 200, 300] gives a single message.
  cone.AddCustom("limits", [](const Json& j, ConeTwistJoint& out, ReadContext& c) {
    vec3 spans{0};
    if (!ReadValue(j, spans, c)) return false;
    for (int i = 0; i < 3; ++i) {
      if (!(spans[i] >= 0 && spans[i] <= 180)) {
        c.Error("limits are three half-angles of 0 to 180 degrees: swing, swing, twist");
        return false;
      }
    }
    out.SetLimits(spans.x, spans.y, spans.z);
    return true;
  });
}

}  // namespace eh::content

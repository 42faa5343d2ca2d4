// Physics in content: bodies and colliders on objects.
//   {"type": "Rigidbody", "isKinematic": true, "useGravity": false}
//   {"type": "Rigidbody", "useGravity": false, "collisionDetectionMode": "Continuous"}  (a bullet)
//   {"type": "Rigidbody", "isKinematic": true, "dormantWhileKinematic": true}  (a rag-doll bone)
//   {"type": "SphereCollider", "center": [0, 0.9, 0], "radius": 1.4, "isTrigger": true}
//   {"type": "BoxCollider", "center": [0, 0.3, 0], "size": [2, 0.6, 2]}
//   {"type": "CapsuleCollider", "center": [0, 0.9, 0], "radius": 0.35, "height": 1.8, "direction": "Y"}
// The layers that meet are the level's ("physics" in the level file).
#include <cmath>

#include "content/bindings/bindings.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace eh::content {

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
  static std::optional<CollisionDetectionMode> Parse(std::string_view n) {
    if (n == "Discrete") return CollisionDetectionMode::Discrete;
    if (n == "Continuous") return CollisionDetectionMode::Continuous;
    return std::nullopt;
  }
};

namespace {

bool NonNegative(float v) { return std::isfinite(v) && v >= 0; }
bool NonNegative(vec3 v) { return NonNegative(v.x) && NonNegative(v.y) && NonNegative(v.z); }

// A size of a collider or body, refused with an error naming it when below 0 (or, with
// `positive`, not above 0).
template <class C, class V, class Owner>
void AddSize(FieldList<C>& f, const std::string& key, void (Owner::*setter)(V), bool positive = false) {
  f.AddCustom(key, [key, setter, positive](const Json& j, C& out, ReadContext& c) {
    std::decay_t<V> v{};
    if (!ReadValue(j, v, c)) return false;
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
}

}  // namespace eh::content

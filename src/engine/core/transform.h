#pragma once
// Position, rotation and scale of a scene object, relative to its parent, and the hierarchy.
// World values are derived through the parent chain and cached until something above changes.
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/core/math.h"

namespace eh {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *owner_; }

  // --- local values, relative to the parent
  vec3 localPosition() const { return localPosition_; }
  quat localRotation() const { return localRotation_; }
  vec3 localScale() const { return localScale_; }
  vec3 localEulerAngles() const { return ToEulerDegrees(localRotation_); }
  void SetLocalPosition(vec3 p);
  void SetLocalRotation(quat q);
  void SetLocalScale(vec3 s);
  void SetLocalScale(float s) { SetLocalScale(vec3(s)); }
  void SetLocalEulerAngles(vec3 degrees) { SetLocalRotation(EulerDegrees(degrees)); }

  // --- world values
  vec3 position() const;
  quat rotation() const;
  vec3 lossyScale() const;  // world scale, ignoring skew
  vec3 eulerAngles() const { return ToEulerDegrees(rotation()); }
  void SetPosition(vec3 p);
  void SetRotation(quat q);
  void SetPositionAndRotation(vec3 p, quat q);

  vec3 forward() const { return rotation() * kForward; }
  vec3 right() const { return rotation() * kRight; }
  vec3 up() const { return rotation() * kUp; }

  // Turns the forward axis towards a world point (no change when the point is here).
  void LookAt(vec3 worldPoint, vec3 worldUp = kUp);
  void Translate(vec3 worldOffset) { SetPosition(position() + worldOffset); }

  // Changes whenever this transform's world placement may have changed: one of its own local
  // values was set, or something above it moved or it got a new parent. A system that mirrors
  // world placements (physics) reads the world values, keeps the version, and re-reads only
  // when it differs.
  uint32_t version() const { return version_; }

  const glm::mat4& localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
  vec3 TransformPoint(vec3 local) const;
  vec3 TransformDirection(vec3 local) const { return rotation() * local; }
  vec3 InverseTransformPoint(vec3 world) const;
  vec3 InverseTransformDirection(vec3 world) const { return glm::inverse(rotation()) * world; }

  // --- hierarchy
  Transform* parent() const { return parent_; }
  // Keeps the world placement when `worldPositionStays`, else keeps the local values.
  // A parent in another scene, or a descendant of this one, is refused (asserts).
  void SetParent(Transform* parent, bool worldPositionStays = true);
  size_t childCount() const { return children_.size(); }
  Transform& GetChild(size_t i) const { return *children_[i]; }
  const std::vector<Transform*>& children() const { return children_; }
  size_t GetSiblingIndex() const;
  void SetSiblingIndex(size_t index);
  // A child by name, or a path of names separated by '/'; nullptr when absent.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& other) const;  // true for itself too
  Transform& root();

 private:
  friend class Scene;
  void MarkDirty();
  void DetachFromParent();

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  vec3 localPosition_{0};
  quat localRotation_{1, 0, 0, 0};
  vec3 localScale_{1};
  mutable glm::mat4 world_{1};
  mutable quat worldRotation_{1, 0, 0, 0};
  mutable bool dirty_ = true;
  uint32_t version_ = 0;
};

}  // namespace eh

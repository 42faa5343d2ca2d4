/*
 * Computes world placement lazily. A local setter stores its value and calls MarkDirty, which
 * flags the transform and its clean descendants and bumps their versions; the next world read goes
 * through localToWorldMatrix, which rebuilds the cached matrix and rotation. World setters convert
 * into the parent's space and then use the local setters, so both share one invalidation path.
 * Sibling order lives in the parent's child list, while the scene is asked for the order of roots.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <cassert>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace eh {

void Transform::MarkDirty() {
  // A dirty transform's descendants are always dirty too, so the walk stops early.
  // A clean transform has clean ancestors, so every change after a read of the world values
  // reaches it and bumps its version.
  if (dirty_) return;
  dirty_ = true;
  ++version_;
  for (Transform* c : children_) c->MarkDirty();
}

void Transform::SetLocalPosition(vec3 p) {
  localPosition_ = p;
  dirty_ = false;  // force the walk: children depend on us even if we were dirty
  MarkDirty();
}

void Transform::SetLocalRotation(quat q) {
  localRotation_ = glm::normalize(q);
  // Clearing the flag first gets past MarkDirty's early return, so version_ rises on each set even
  // with no read in between.
  dirty_ = false;
  MarkDirty();
}

void Transform::SetLocalScale(vec3 s) {
  localScale_ = s;
  dirty_ = false;
  MarkDirty();
}

const glm::mat4& Transform::localToWorldMatrix() const {
  if (dirty_) {
    glm::mat4 local = glm::translate(glm::mat4(1), localPosition_) * glm::mat4_cast(localRotation_);
    local = glm::scale(local, localScale_);
    if (parent_) {
      // The recursion cleans the ancestors first, which keeps the rule MarkDirty's early stop
      // relies on. Example: a parent at (10, 0, 0) with scale 2 and no rotation puts a local
      // position of (1, 0, 0) at (12, 0, 0).
      world_ = parent_->localToWorldMatrix() * local;
      // Rotation is carried separately because the matrix mixes it with scale and possibly skew.
      worldRotation_ = glm::normalize(parent_->rotation() * localRotation_);
    } else {
      world_ = local;
      worldRotation_ = localRotation_;
    }
    dirty_ = false;
  }
  return world_;
}

vec3 Transform::position() const { return vec3(localToWorldMatrix()[3]); }

quat Transform::rotation() const {
  localToWorldMatrix();
  return worldRotation_;
}

vec3 Transform::lossyScale() const {
  vec3 s = localScale_;
  for (const Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
  return s;
}

void Transform::SetPosition(vec3 p) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(quat q) {
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(vec3 p, quat q) {
  SetPosition(p);
  SetRotation(q);
}

void Transform::LookAt(vec3 worldPoint, vec3 worldUp) {
  const vec3 d = worldPoint - position();
  if (glm::length(d) <= kEpsilon) return;
  SetRotation(LookRotation(d, worldUp));
}

vec3 Transform::TransformPoint(vec3 local) const { return vec3(localToWorldMatrix() * vec4(local, 1)); }

vec3 Transform::InverseTransformPoint(vec3 world) const {
  return vec3(glm::inverse(localToWorldMatrix()) * vec4(world, 1));
}

void Transform::DetachFromParent() {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  assert(!parent || !parent->IsChildOf(*this));
  assert(!parent || &parent->gameObject().scene() == &gameObject().scene());
  // World values are read before the reparenting, while the old parent chain still defines them.
  const vec3 p = position();
  const quat r = rotation();
  const vec3 s = lossyScale();
  owner_->scene().ReparentObject(*owner_, parent ? &parent->gameObject() : nullptr);
  if (worldPositionStays) {
    const vec3 parentScale = parent ? parent->lossyScale() : vec3(1);
    // Dividing takes out the new parent's scale: world 2 under a parent of 4 becomes local 0.5. An
    // axis where the parent's scale is 0 cannot be divided and takes the world scale unchanged.
    localScale_ = vec3(parentScale.x != 0 ? s.x / parentScale.x : s.x, parentScale.y != 0 ? s.y / parentScale.y : s.y,
                       parentScale.z != 0 ? s.z / parentScale.z : s.z);
    localRotation_ = parent ? glm::normalize(glm::inverse(parent->rotation()) * r) : r;
    localPosition_ = parent ? parent->InverseTransformPoint(p) : p;
  }
  dirty_ = false;
  MarkDirty();
}

size_t Transform::GetSiblingIndex() const {
  if (!parent_) return owner_->scene().RootIndex(*owner_);
  const auto& s = parent_->children_;
  return static_cast<size_t>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(size_t index) {
  if (!parent_) {
    owner_->scene().SetRootIndex(*owner_, index);
    return;
  }
  auto& s = parent_->children_;
  s.erase(std::find(s.begin(), s.end(), this));
  // The bound is the length after the erase: moving A to 2 in A, B, C gives B, C, A, and a larger
  // index also puts it last.
  s.insert(s.begin() + static_cast<std::ptrdiff_t>(std::min(index, s.size())), this);
}

Transform* Transform::Find(std::string_view path) const {
  const size_t slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (Transform* c : children_) {
    if (c->gameObject().name() != head) continue;
    if (slash == std::string_view::npos) return c;
    // A match whose subtree lacks the rest of the path does not end the search; a later sibling of
    // the same name is still tried.
    if (Transform* found = c->Find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == &other) return true;
  }
  return false;
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

}  // namespace eh

/*
 * Defines the object that ties a transform and a list of components to a scene, plus the templates
 * that add and look up components. AddComponent works out at compile time which frame hooks a type
 * overrides and passes them to Attach, which stores the component and reports it to the scene.
 * Lookups test components in the order they were added, by dynamic_cast, so a base class or
 * interface works as T, and they pass over components being destroyed. The tree searches follow
 * the links between transforms.
 */
#pragma once
// A scene object: name, tag, layer, active flag, transform and components. Owned by its Scene;
// hold it across frames through Ref<GameObject>.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace eh {

class GameObject {
 public:
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  // Physics layer [Limit: 0..31].
  int layer() const { return layer_; }
  void SetLayer(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene& scene() const { return *scene_; }
  // Destroy has been asked for; the object goes at the end of the frame (or its delay).
  bool isDestroying() const { return destroyRequested_; }
  HandleTable::Handle handle() const { return handle_; }

  // Adds a component. On an active object outside a build scope its Awake and OnEnable run
  // before this returns.
  template <class T, class... Args>
  T& AddComponent(Args&&... args);

  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  // Searches this object and its descendants, depth first in child order.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  // Searches this object and its ancestors.
  template <class T>
  T* GetComponentInParent() const;

  // The raw list, which unlike GetComponents still holds components that are being destroyed.
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Scene;
  friend class Transform;
  friend class Component;
  // Private, so objects can only be created by the friends above and not placed on the stack or in
  // a container by game code.
  GameObject(Scene& scene, std::string name);
  template <class T>
  static constexpr uint8_t HooksOf();
  void Attach(std::unique_ptr<Component> c, uint8_t hooks);

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  // The object's own switch. An object with this true under an inactive parent has
  // `activeInHierarchy_` false, and regains it when the parent is turned on.
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyRequested_ = false;
  bool destroyed_ = false;
  size_t storageIndex_ = 0;
  HandleTable::Handle handle_;
  Transform transform_;
  // Declared after `transform_` and the name, so components are destroyed first and those members
  // are still alive in their destructors.
  std::vector<std::unique_ptr<Component>> components_;
};

// ---------------------------------------------------------------------------- templates

template <class T>
constexpr uint8_t GameObject::HooksOf() {
  // When T does not override Update, `&T::Update` names the inherited member and has type `void
  // (Component::*)()`; an override in T or in a class between them changes the class part of that
  // type. A component overriding only Update therefore gets just kUpdateBit. Each hook must be
  // accessible from here and not overloaded, or taking its address fails to compile.
  uint8_t m = 0;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), decltype(&Component::FixedUpdate)>)
    m |= Component::kFixedUpdateBit;
  if constexpr (!std::is_same_v<decltype(&T::Update), decltype(&Component::Update)>) m |= Component::kUpdateBit;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), decltype(&Component::LateUpdate)>)
    m |= Component::kLateUpdateBit;
  return m;
}

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>);
  auto owned = std::make_unique<T>(std::forward<Args>(args)...);
  // Taken before ownership moves. The vector holds pointers, so the reference stays good when more
  // components are added.
  T& ref = *owned;
  Attach(std::move(owned), HooksOf<T>());
  return ref;
}

template <class T>
T* GameObject::GetComponent() const {
  // Active flags are not looked at here, so a component on an inactive object is found too.
  for (const auto& c : components_) {
    if (c->destroying_) continue;
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_) {
    if (c->destroying_) continue;
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  // An inactive object has no descendants active in the hierarchy, so the whole subtree can be
  // skipped.
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (const Transform* c : transform_.children()) {
    if (T* t = c->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy_) return out;
  // Own components come before those of the children, so the first entry is what
  // GetComponentInChildren would return.
  for (T* t : GetComponents<T>()) out.push_back(t);
  for (const Transform* c : transform_.children()) {
    for (T* t : c->gameObject().GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
  }
  return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  // Starts at this object, so its own component wins over an ancestor's. Inactive objects count as
  // well.
  for (const Transform* t = &transform_; t; t = t->parent()) {
    if (T* found = t->gameObject().GetComponent<T>()) return found;
  }
  return nullptr;
}

// Defined here because it needs the complete GameObject. Attach sets `owner_` after T has been
// constructed, so a component cannot call this from its constructor.
template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}

}  // namespace eh

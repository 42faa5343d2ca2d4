/*
 * Carries out the parts of a scene object that need the full Scene type: activation changes and
 * taking ownership of components. Both end by telling the scene, which does the follow-up work.
 */
#include "engine/core/game_object.h"

#include <cassert>

#include "engine/core/scene.h"

namespace eh {

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
  assert(layer >= 0 && layer < 32);
  layer_ = layer;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  const Transform* parent = transform_.parent();
  bool anyTurnedOff = false;
  scene_->PropagateActive(*this, parent ? parent->gameObject().activeInHierarchy() : true, anyTurnedOff);
  // Inside a build scope the object is only queued on the scene; otherwise its tree is synced
  // right away.
  if (scene_->building()) {
    scene_->builtObjects_.push_back(Ref<GameObject>(*this));
  } else {
    scene_->SyncTree(*this);
  }
}

void GameObject::Attach(std::unique_ptr<Component> c, uint8_t hooks) {
  Component& ref = *c;
  ref.owner_ = this;
  ref.hooks_ = hooks;
  ref.handle_ = HandleTable::Acquire(&ref);
  components_.push_back(std::move(c));
  // Comes last because the component's own code may run here and needs its owner, hooks and
  // handle.
  scene_->ComponentAdded(ref);
}

}  // namespace eh

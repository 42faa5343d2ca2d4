/*
 * Wraps a plain function as a template, so building a copy creates the root and then lets the
 * function fill it.
 */
#include "engine/core/prefab.h"

#include "engine/core/scene.h"

namespace eh {
namespace {
class FunctionPrefab final : public Prefab {
 public:
  FunctionPrefab(std::string name, std::function<void(GameObject&)> fill)
      : Prefab(std::move(name)), fill_(std::move(fill)) {}
  GameObject& Build(Scene& scene, Transform* parent) const override {
    GameObject& root = scene.CreateObject(name(), parent);
    // An empty function is allowed and leaves a bare named root.
    if (fill_) fill_(root);
    return root;
  }

 private:
  std::function<void(GameObject&)> fill_;
};
}  // namespace

PrefabRef MakePrefab(std::string name, std::function<void(GameObject& root)> fill) {
  return std::make_shared<FunctionPrefab>(std::move(name), std::move(fill));
}

}  // namespace eh

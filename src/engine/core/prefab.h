#pragma once
// Object templates. A template is data plus a builder that makes a fresh object tree; the
// content layer reads them from JSON, code and tests can make them from a function.
#include <functional>
#include <memory>
#include <string>

namespace eh {

class GameObject;
class Scene;
class Transform;

class Prefab {
 public:
  explicit Prefab(std::string name) : name_(std::move(name)) {}
  virtual ~Prefab() = default;
  const std::string& name() const { return name_; }

  // Creates the tree under `parent` (nullptr: a root) at the template's own local placement
  // and returns its root. Called inside a build scope: no Awake runs until the copy is whole,
  // and references inside the template point into the copy.
  virtual GameObject& Build(Scene& scene, Transform* parent) const = 0;

 private:
  std::string name_;
};

using PrefabRef = std::shared_ptr<const Prefab>;

// A template from a function that fills a new root object named `name`.
PrefabRef MakePrefab(std::string name, std::function<void(GameObject& root)> fill);

}  // namespace eh

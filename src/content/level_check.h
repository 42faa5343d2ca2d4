#pragma once
// What a whole-level rule works with: the scene built from one level file (its references
// resolved, nothing awake), the level's GameData, and where broken rules go. Each subsystem
// keeps its level rules beside its bindings (bindings/<subsystem>_rules.cpp) and is listed once
// in level_rules.cpp; a rule names what is broken and what would mend it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/prefab.h"
#include "engine/core/scene.h"

namespace eh::game {
class GameData;
}

namespace eh::content {

class LevelCheck {
 public:
  LevelCheck(Scene& scene, const game::GameData& gameData, std::string file, std::vector<std::string>& errors)
      : scene_(scene), gameData_(gameData), file_(std::move(file)), errors_(errors) {}

  Scene& scene() const { return scene_; }
  const game::GameData& gameData() const { return gameData_; }
  // Records a broken rule of this level file.
  void Error(const std::string& rule) const { errors_.push_back(file_ + ": " + rule); }

  // Every component of type T in the level, inactive objects included, depth first.
  template <class T>
  std::vector<T*> AllOf() const {
    std::vector<T*> out;
    for (GameObject* root : scene_.roots()) {
      for (T* t : root->GetComponentsInChildren<T>(true)) out.push_back(t);
    }
    return out;
  }

  // Calls `look` with a copy of `prefab`, built in a scratch scene that never wakes.
  template <class F>
  void InspectCopy(const Prefab& prefab, F&& look) const {
    Scene scratch(scene_.engine(), "check", -1);
    auto scope = std::make_unique<Scene::BuildScope>(scratch.Build());
    look(prefab.Build(scratch, nullptr));
    scope->Abandon();
  }

 private:
  Scene& scene_;
  const game::GameData& gameData_;
  std::string file_;
  std::vector<std::string>& errors_;
};

}  // namespace eh::content

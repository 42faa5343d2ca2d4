#include "content/content.h"

#include <filesystem>

#include "content/bindings/bindings.h"
#include "content/level_builder.h"
#include "content/object_builder.h"
#include "engine/core/log.h"

namespace eh::content {

namespace fs = std::filesystem;

Content::Content(std::string assetsDir) : assetsDir_(std::move(assetsDir)), templates_(assetsDir_, registry_) {
  BindAll(registry_);
  while (fs::exists(LevelPath(levelCount_ + 1))) ++levelCount_;
}

std::string Content::LevelPath(int level) const {
  return (fs::path(assetsDir_) / "levels" / ("level" + std::to_string(level) + ".json")).string();
}

int Content::LevelFor(int buildIndex) const {
  if (levelCount_ == 0 || buildIndex < 1) return 0;
  if (buildIndex <= levelCount_) return buildIndex;
  if (levelCount_ == 1) return 1;
  return 2 + (buildIndex - 2) % (levelCount_ - 1);
}

std::unique_ptr<SceneBuilder> Content::MakeBuilder(int buildIndex) {
  if (buildIndex == 0) return loadingScene_ ? loadingScene_() : nullptr;
  const int level = LevelFor(buildIndex);
  if (level == 0) return nullptr;
  return std::make_unique<LevelBuilder>(*this, LevelPath(level), "Level " + std::to_string(level));
}

std::vector<std::string> Content::ValidateAll() {
  std::vector<std::string> errors;
  if (levelCount_ == 0) errors.push_back(LevelPath(1) + ": no level 1 in this content folder");
  Engine engine;
  for (int level = 1; level <= levelCount_; ++level) {
    Scene scene(engine, "validate", level);
    auto scope = std::make_unique<Scene::BuildScope>(scene.Build());
    LevelBuilder builder(*this, LevelPath(level), "");
    LogLevel previous = GetLogLevel();
    SetLogLevel(LogLevel::Off);  // errors are returned, not logged
    while (builder.Step(scene) < 1.0f) {
    }
    SetLogLevel(previous);
    errors.insert(errors.end(), levelErrors_.begin(), levelErrors_.end());
    scope->Abandon();
  }
  for (const std::string& name : templates_.TemplateNames()) {
    Scene scene(engine, "validate", -1);
    auto scope = std::make_unique<Scene::BuildScope>(scene.Build());
    ReadContext c(name, errors);
    if (auto prefab = templates_.Get(name, c)) prefab->BuildChecked(scene, nullptr, errors);
    scope->Abandon();
  }
  std::sort(errors.begin(), errors.end());
  errors.erase(std::unique(errors.begin(), errors.end()), errors.end());
  return errors;
}

}  // namespace eh::content

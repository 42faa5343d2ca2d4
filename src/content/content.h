#pragma once
// The game's content folder: levels (assets/levels/levelN.json), templates and data assets,
// read with the game's component kinds. Gives the engine its scenes by build index.
#include <memory>
#include <string>
#include <vector>

#include "content/component_registry.h"
#include "content/icon_library.h"
#include "content/template_library.h"
#include "engine/core/engine.h"

namespace eh::content {

class Content {
 public:
  // `assetsDir` holds levels/, templates/ and data/.
  explicit Content(std::string assetsDir);

  const std::string& assetsDir() const { return assetsDir_; }
  ComponentRegistry& registry() { return registry_; }
  TemplateLibrary& templates() { return templates_; }
  IconLibrary& icons() { return icons_; }

  // Number of shipped levels: level1.json, level2.json, ... without a gap.
  int levelCount() const { return levelCount_; }
  // The level file a build index plays. Past the last level the levels from 2 on repeat in
  // order (the first level, with its tutorial, is not played again).
  int LevelFor(int buildIndex) const;
  std::string LevelPath(int level) const;

  // The builder of scene `buildIndex`: 0 is the loading scene (assets/scenes/loading.json),
  // 1 and up are levels.
  std::unique_ptr<SceneBuilder> MakeBuilder(int buildIndex);
  std::string LoadingScenePath() const;

  // Content errors met while building the latest level ("file: /json/path: rule").
  const std::vector<std::string>& levelErrors() const { return levelErrors_; }
  std::vector<std::string>& mutableLevelErrors() { return levelErrors_; }

  // Builds scene `buildIndex` into a scratch scene that never wakes and returns every broken
  // rule found.
  std::vector<std::string> CheckScene(int buildIndex);
  // The same in a scratch `engine` of the caller's, kept for several checks (its fonts and
  // sprite sheet are made once; the content icons are painted into the sheet, and reported,
  // only at its first check).
  std::vector<std::string> CheckScene(int buildIndex, Engine& engine);
  // Reads and builds the loading scene, every level and every template into scratch scenes and
  // returns every broken rule found.
  std::vector<std::string> ValidateAll();

 private:
  std::string assetsDir_;
  ComponentRegistry registry_;
  TemplateLibrary templates_;
  IconLibrary icons_;
  int levelCount_ = 0;
  std::vector<std::string> levelErrors_;
};

}  // namespace eh::content

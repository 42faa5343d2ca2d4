#pragma once
// The game's content folder: levels (assets/levels/levelN.json), templates and data assets,
// read with the game's component kinds. Gives the engine its scenes by build index.
#include <map>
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
  // The same in an `engine` of the caller's, kept for several checks (its fonts and sprite sheet
  // are made once; the content icons are painted into the sheet, and reported, only at its
  // first check).
  std::vector<std::string> CheckScene(int buildIndex, Engine& engine);
  // Every check of --validate, in `engine`: builds the loading scene, every level and every
  // template, and returns every broken rule, sorted, each once. The scenes named in `play`
  // (build indices the game is about to load) are built for play and kept asleep in the engine
  // (Engine::PrebuildScene), so that loading one takes its checked build; the rest are built
  // into scratch scenes and dropped. What the kept builds log is held back, and passed on only
  // when nothing is broken: broken content is told by the rules alone.
  std::vector<std::string> Check(Engine& engine, const std::vector<int>& play = {});
  // Check in a scratch engine, keeping nothing (--validate).
  std::vector<std::string> ValidateAll();
  // Builds of the scene file `path` finished so far, checks included.
  int timesBuilt(const std::string& path) const;
  void CountBuild(const std::string& path) { ++builds_[path]; }

 private:
  std::string assetsDir_;
  ComponentRegistry registry_;
  TemplateLibrary templates_;
  IconLibrary icons_;
  int levelCount_ = 0;
  std::vector<std::string> levelErrors_;
  std::map<std::string, int> builds_;
};

}  // namespace eh::content

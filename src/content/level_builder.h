#pragma once
// Builds a level scene from its JSON file, a slice per frame:
//   { "name": "Meadow", "objects": [ ...objects... ] }
// Slices: read the file, build the objects a few at a time, resolve references and check the
// level's rules.
#include <string>
#include <vector>

#include "content/read_context.h"
#include "engine/core/engine.h"

namespace eh::content {

class Content;

class LevelBuilder final : public SceneBuilder {
 public:
  // A level is checked against the level rules; the loading scene is not a level.
  enum class Kind { Level, Loading };
  LevelBuilder(Content& content, std::string path, std::string name, Kind kind);
  std::string name() const override { return name_; }
  float Step(Scene& scene) override;

 private:
  void Fail(const std::string& error);

  Content& content_;
  std::string path_;
  std::string name_;
  Json json_;
  std::vector<PendingRef> refs_;
  std::vector<std::string> errors_;
  size_t nextObject_ = 0;
  int stage_ = 0;
  Kind kind_;
};

// The rules a whole level must keep (checked once its references are resolved).
void CheckLevelRules(Scene& scene, const std::string& file, std::vector<std::string>& errors);

}  // namespace eh::content

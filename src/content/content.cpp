/*
 * Turns build indices into scene builders over the JSON files of one content folder, and checks
 * that content by really building it. A check steps a LevelBuilder to its end, which leaves the
 * broken rules in levelErrors_; the next build clears that list, so it is copied out first. Check
 * runs this for the loading scene and the levels, adds the icons and templates, and returns one
 * merged list.
 */
#include "content/content.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "content/bindings/bindings.h"
#include "content/level_builder.h"
#include "content/object_builder.h"
#include "engine/core/log.h"
#include "engine/ui/ui_resources.h"
#include "game/core/inline_icons.h"
#include "game/level/level_start_up.h"

namespace eh::content {

namespace fs = std::filesystem;

// The files are probed from 1 upwards and the first gap ends the count: with level1, level2 and
// level4 present, levelCount_ is 2.
Content::Content(std::string assetsDir)
    : assetsDir_(std::move(assetsDir)),
      templates_(assetsDir_, registry_),
      icons_(assetsDir_, {game::kInlineIconNames.begin(), game::kInlineIconNames.end()}) {
  BindAll(registry_);
  // Levels built from this content start up, and answer core, through the level layer.
  game::InstallLevelHooks();
  while (fs::exists(LevelPath(levelCount_ + 1))) ++levelCount_;
}

std::string Content::LevelPath(int level) const {
  return (fs::path(assetsDir_) / "levels" / ("level" + std::to_string(level) + ".json")).string();
}

std::string Content::LoadingScenePath() const { return (fs::path(assetsDir_) / "scenes" / "loading.json").string(); }

int Content::LevelFor(int buildIndex) const {
  if (levelCount_ == 0 || buildIndex < 1) return 0;
  if (buildIndex <= levelCount_) return buildIndex;
  // With a single level the formula below would take a remainder by zero.
  if (levelCount_ == 1) return 1;
  // With 5 levels, index 6 gives 2 + 4 % 4 = 2, index 9 gives 2 + 7 % 4 = 5, and index 10 is back
  // at 2.
  return 2 + (buildIndex - 2) % (levelCount_ - 1);
}

std::unique_ptr<SceneBuilder> Content::MakeBuilder(int buildIndex) {
  if (buildIndex == 0)
    return std::make_unique<LevelBuilder>(*this, LoadingScenePath(), "Loading", LevelBuilder::Kind::Loading);
  const int level = LevelFor(buildIndex);
  if (level == 0) return nullptr;
  return std::make_unique<LevelBuilder>(*this, LevelPath(level), "Level " + std::to_string(level),
                                        LevelBuilder::Kind::Level);
}

std::vector<std::string> Content::CheckScene(int buildIndex) {
  Engine engine;
  return CheckScene(buildIndex, engine);
}

std::vector<std::string> Content::CheckScene(int buildIndex, Engine& engine) {
  std::vector<std::string> errors;
  const bool loading = buildIndex == 0;
  const int level = LevelFor(buildIndex);
  if (!loading && level == 0) return {LevelPath(1) + ": no level 1 in this content folder"};
  // A scratch scene that never wakes: building it runs every check, and nothing of the game.
  Scene scene(engine, "check", buildIndex);
  auto scope = std::make_unique<Scene::BuildScope>(scene.Build());
  LevelBuilder builder(*this, loading ? LoadingScenePath() : LevelPath(level), "",
                       loading ? LevelBuilder::Kind::Loading : LevelBuilder::Kind::Level);
  const LogLevel previous = GetLogLevel();
  SetLogLevel(LogLevel::Off);  // errors are returned, not logged
  // Each call does one slice; 1.0 comes only from the last stage, which also fills levelErrors_.
  while (builder.Step(scene) < 1.0f) {
  }
  SetLogLevel(previous);
  errors = levelErrors_;
  scope->Abandon();
  return errors;
}

std::vector<std::string> Content::Check(Engine& engine, const std::vector<int>& play) {
  std::vector<std::string> errors;
  const auto add = [&errors](const std::vector<std::string>& more) {
    errors.insert(errors.end(), more.begin(), more.end());
  };
  // The build index that plays scene file `level` (0: the loading scene), if one is to be kept.
  const auto playedAs = [&](int level) -> std::optional<int> {
    for (int index : play) {
      // LevelFor returns 0 for an index without a level, so without `level > 0` such an index
      // would pass for the loading scene.
      if (index == 0 ? level == 0 : (level > 0 && LevelFor(index) == level)) return index;
    }
    return std::nullopt;
  };
  std::optional<LogHold> keptBuildsLines;
  if (!play.empty()) keptBuildsLines.emplace();
  // Runs to 1 even when there are no levels, so that CheckScene reports the missing level 1.
  for (int level = 0; level <= std::max(levelCount_, 1); ++level) {
    if (const std::optional<int> index = playedAs(level)) {
      engine.PrebuildScene(*index, MakeBuilder(*index));
      // Relies on PrebuildScene having stepped the builder to its end, since only the last step
      // publishes the errors.
      add(levelErrors_);
    } else {
      add(CheckScene(level, engine));
    }
  }
  // Adds nothing when a scene build above already filled this sheet; the icon errors then came
  // with that build.
  icons_.AddTo(ui::UiResources::Of(engine).spriteSheet(), errors);
  const LogLevel previous = GetLogLevel();
  SetLogLevel(LogLevel::Off);  // errors are returned, not logged
  for (const std::string& name : templates_.TemplateNames()) {
    Scene scene(engine, "check", -1);
    auto scope = std::make_unique<Scene::BuildScope>(scene.Build());
    ReadContext c(name, errors);
    if (auto prefab = templates_.Get(name, c)) prefab->BuildChecked(scene, nullptr, errors);
    scope->Abandon();
  }
  SetLogLevel(previous);
  // std::unique drops only neighbouring repeats, hence the sort: b, a, b becomes a, b.
  std::sort(errors.begin(), errors.end());
  errors.erase(std::unique(errors.begin(), errors.end()), errors.end());
  if (keptBuildsLines && errors.empty()) keptBuildsLines->Release();
  return errors;
}

std::vector<std::string> Content::ValidateAll() {
  // One scratch engine for every check: its fonts and icons are made once.
  Engine engine;
  return Check(engine);
}

int Content::timesBuilt(const std::string& path) const {
  // find, unlike operator[], adds no entry for a path that was never built.
  auto it = builds_.find(path);
  return it == builds_.end() ? 0 : it->second;
}

}  // namespace eh::content

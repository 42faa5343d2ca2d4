/*
 * Turns parsed options into a run that is ready to play, or checks the content and exits. Start
 * works in a fixed order: content folder, save store, services, scene provider, content check,
 * first scene. A failed step fills `error` and returns nullptr, which drops the half-built
 * session. The session owns the content that the engine's scene provider points into, so it has to
 * outlive the engine's scene building.
 */
#include "app/game_session.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/audio/audio_device.h"
#include "engine/audio/clip_library.h"
#include "engine/core/log.h"
#include "engine/haptics/haptics.h"
#include "engine/haptics/sdl_haptic_device.h"
#include "engine/input/input.h"
#include "game/core/saving_manager.h"

#ifndef EH_SOURCE_ASSETS
#define EH_SOURCE_ASSETS "assets"
#endif

namespace eh::app {

namespace fs = std::filesystem;

std::string ResolveAssetsDir(const AppOptions& options) {
  if (options.assets) return *options.assets;
  // A variable set to the empty string counts as unset.
  if (const char* env = std::getenv("EMBERHOLD_ASSETS"); env && *env) return env;
  if (fs::is_directory(EH_SOURCE_ASSETS)) return EH_SOURCE_ASSETS;
  return "assets";
}

int RunValidate(const AppOptions& options) {
  const std::string dir = ResolveAssetsDir(options);
  // Checked before Content is built, so a missing folder gives one plain line instead of a list of
  // broken rules.
  if (!fs::is_directory(dir)) {
    std::fprintf(stderr, "emberhold: content folder %s does not exist\n", dir.c_str());
    return 2;
  }
  content::Content content(dir);
  const std::vector<std::string> errors = content.ValidateAll();
  for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
  if (!errors.empty()) {
    std::fprintf(stderr, "emberhold: %zu content problem%s in %s\n", errors.size(), errors.size() == 1 ? "" : "s",
                 dir.c_str());
    return 2;
  }
  std::printf("content ok: %d level%s, %zu templates, %zu data assets in %s\n", content.levelCount(),
              content.levelCount() == 1 ? "" : "s", content.templates().TemplateNames().size(),
              content.templates().DataNames().size(), dir.c_str());
  return 0;
}

std::unique_ptr<GameSession> GameSession::Start(const AppOptions& options, Engine& engine, std::string& error) {
  auto session = std::unique_ptr<GameSession>(new GameSession());
  const std::string dir = ResolveAssetsDir(options);
  if (!fs::is_directory(dir)) {
    error = "content folder " + dir + " does not exist";
    return nullptr;
  }
  session->content_ = std::make_unique<content::Content>(dir);
  if (session->content_->levelCount() == 0) {
    error = "no levels in " + dir + "/levels";
    return nullptr;
  }

  const std::string savePath = options.save.value_or(save::Store::DefaultPath());
  std::string storeError;
  std::unique_ptr<save::Store> store = save::Store::Open(savePath, &storeError);
  if (!store) {
    error = "cannot open the save store " + savePath + ": " + storeError;
    return nullptr;
  }
  session->store_ = std::move(store);
  // Comes before the saved level is read below, so that read sees the store after the deletions.
  if (options.reset) {
    for (std::string_view key : game::SavingManager::kAllKeys) session->store_->Delete(key);
  }
  engine.SetService<save::Store>(session->store_);

  // Sound, vibration and input: silent and motionless in a headless run, with the same states
  // and timings, so the game behaves the same.
  engine.SetService<audio::AudioDevice>(audio::OpenAudioDevice({.headless = options.headless}));
  engine.SetService(std::make_shared<audio::ClipLibrary>(audio::GameClips()));
  engine.SetService(std::make_shared<haptics::Haptics>(options.headless ? nullptr : haptics::SdlHapticDevice::Open()));
  engine.SetService(std::make_shared<input::Input>());

  // The provider outlives this function, so it captures the heap object's address, which stays the
  // same when the session is returned, and not a reference to the local `session`.
  content::Content* content = session->content_.get();
  engine.SetSceneProvider([content](int index) { return content->MakeBuilder(index); });

  // The level to play: --level N, else the one the save names, through the loading scene.
  int level = options.level.value_or(0);
  // 0 stands for the loading scene here, and --level never yields it, since the parser refuses
  // numbers below 1.
  if (level == 0) {
    save::Loaded<int32_t> saved = session->store_->Load<int32_t>(game::SavingManager::kCurrentScene);
    // A missing level, or a saved one below 1, becomes 1; a saved 4 stays 4.
    level = saved && *saved >= 1 ? *saved : 1;
  }
  // Broken content stops the game before it starts, naming every broken rule.
  std::vector<std::string> problems = content->CheckScene(options.level ? level : 0);
  // Without --level two scenes are about to play, so both are checked: with 3 saved, scenes 0 and
  // 3 are checked and 0 is loaded. With --level 3, scene 3 alone is checked and loaded.
  if (!options.level) {
    const std::vector<std::string> more = content->CheckScene(level);
    problems.insert(problems.end(), more.begin(), more.end());
  }
  if (!problems.empty()) {
    // The details go to stderr here; `error` carries just their count.
    for (const std::string& e : problems) std::fprintf(stderr, "%s\n", e.c_str());
    error = "the game's content is broken (" + std::to_string(problems.size()) + " problems above)";
    return nullptr;
  }
  if (!engine.LoadScene(options.level ? level : 0)) {
    error = "scene " + std::to_string(options.level ? level : 0) + " cannot be loaded";
    return nullptr;
  }
  return session;
}

void GameSession::BeginFrame(Engine& engine) {
  // Either service may be absent, in which case its step is skipped.
  if (auto* in = engine.GetService<input::Input>()) in->BeginFrame();
  if (auto* h = engine.GetService<haptics::Haptics>()) h->Update(engine.time().unscaledTime);
}

}  // namespace eh::app

#pragma once
// Plays levels written in the test: a content folder in a temp dir, an in-memory save store
// that outlives a "restart" (a fresh engine on the same store), and the game's component kinds.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "content/content.h"
#include "engine/audio/clip_library.h"
#include "engine/core/runner.h"
#include "engine/haptics/haptics.h"
#include "engine/input/input.h"
#include "engine/save/store.h"
#include "game/ambience/game_clips.h"
#include "game/core/game_data.h"
#include "game/core/player_data.h"
#include "game/core/saving_manager.h"
#include "support/temp_dir.h"

namespace eh::test {

class LevelFixture {
 public:
  // The test's content folder starts with the game's icons (the game's assets/icons): labels and
  // images name them, and content without the ones labels number does not load cleanly.
  LevelFixture();
  // Plays on the save file at `path` from now on (the in-memory store is dropped).
  void UseSaveFile(const std::string& path) {
    runner_.reset();
    store_.reset();
    store_ = save::Store::Open(path);
    ASSERT_TRUE(store_) << "cannot open " << path;
  }

  TempDir& dir() { return dir_; }
  save::Store& store() { return *store_; }
  Runner& runner() { return *runner_; }
  Scene& scene() { return runner_->scene(); }
  game::PlayerData& data() { return *game::PlayerData::playerData; }
  game::GameData& gameData() { return *game::GameData::gameData; }
  content::Content& content() { return *content_; }
  input::Input& input() { return *runner_->engine().GetService<input::Input>(); }
  haptics::Haptics& haptics() { return *runner_->engine().GetService<haptics::Haptics>(); }

  void WriteLevel(int n, const std::string& json) { dir_.Write("levels/level" + std::to_string(n) + ".json", json); }
  void WriteTemplate(const std::string& name, const std::string& json) {
    dir_.Write("templates/" + name + ".json", json);
  }

  // A fresh engine (as after a restart of the game) that loads level `n` and runs one frame,
  // so every Start has run. Content errors are left to the caller, in `levelErrors()`.
  void Start(int n, RunnerOptions options = {}) {
    runner_.reset();
    content_ = std::make_unique<content::Content>(dir_.str());
    runner_ = std::make_unique<Runner>(options);
    runner_->engine().SetService<save::Store>(store_);
    // The services of the game's headless run: the game's clips (made on first use and kept for
    // the whole test program: the music takes a second), pulses only recorded, and the joystick
    // that tests push through input().
    static const std::shared_ptr<audio::ClipLibrary> clips = std::make_shared<audio::ClipLibrary>(game::GameClips());
    runner_->engine().SetService(clips);
    runner_->engine().SetService(std::make_shared<haptics::Haptics>());
    runner_->engine().SetService(std::make_shared<input::Input>());
    if (addServices) addServices(runner_->engine());
    runner_->engine().SetSceneProvider([this](int i) { return content_->MakeBuilder(i); });
    runner_->engine().LoadScene(n);
    runner_->Frame();
  }
  // A fresh engine that opens the loading scene (index 0) and runs frames until a level is in.
  void StartThroughLoadingScene(RunnerOptions options = {}) {
    Start(0, options);
    runner_->RunUntil([this] { return scene().buildIndex() >= 1; }, 10.0);
    runner_->Frame();
  }
  // A loading scene like the game's: a bar whose mask moves over `width` 400.
  void WriteLoadingScene();
  const std::vector<std::string>& levelErrors() const { return content_->levelErrors(); }
  // Fails the test unless one of the latest level's content errors holds `part`.
  void ExpectLevelError(const std::string& part) const;
  // Level `n` as written in the test's content folder, for a test to break and write back.
  content::Json ReadLevel(int n = 1) const;

  // Plays level `level` as shipped: copies the game's content folder (found as the game finds it)
  // into the test's folder and starts it, ending the test on any content error.
  void StartShipped(int level = 1);
  // Copies the game's content folder into the test's folder, to be started or changed first.
  void CopyShipped();

  // Further services a test puts on every fresh engine before its level loads.
  std::function<void(Engine&)> addServices;

  ~LevelFixture() { runner_.reset(); }

 private:
  TempDir dir_;
  std::shared_ptr<save::Store> store_;
  std::unique_ptr<content::Content> content_;
  std::unique_ptr<Runner> runner_;
};

// A small level: the three singletons, slots for the campfire and firework with authored
// buildings, a sawmill slot that waits for the campfire, two turret slots (one from wave 2),
// and a chest. `extraSlots` and `extraObjects` are spliced in as JSON.
std::string SmallLevel(const std::string& extraSlots = "", const std::string& extraObjects = "");

// Every level holds one of each singleton: the bare HUD, analytics and lighting objects, as
// ", {...}" to append to a level's roots, for those `objects` (the caller's own roots) do not bring.
std::string DefaultSingletons(const std::string& objects);

}  // namespace eh::test

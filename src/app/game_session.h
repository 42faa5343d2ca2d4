#pragma once
// What a run of the game needs besides its loop: the content folder, the save store and the
// scenes, set up from the command line.
#include <memory>
#include <string>

#include "app/options.h"
#include "content/content.h"
#include "engine/core/engine.h"
#include "engine/save/store.h"

namespace eh::app {

// The content folder: --assets, else $EMBERHOLD_ASSETS, else the folder this build was made
// from, else ./assets.
std::string ResolveAssetsDir(const AppOptions& options);

// `emberhold --validate`: checks every level, template and data file; prints each broken rule
// and returns 2, or prints a summary and returns 0.
int RunValidate(const AppOptions& options);

class GameSession {
 public:
  // Opens the save store (moving a damaged file aside), reads the content, gives the engine its
  // scenes and loads the first one: --level N, else the level the save says. nullptr, with a
  // one-line reason in `error`, when the game cannot start (bad content, no store).
  static std::unique_ptr<GameSession> Start(const AppOptions& options, Engine& engine, std::string& error);

  // Before each frame (after the window's events, if any): starts the frame's input and the
  // vibration pulses that are due.
  void BeginFrame(Engine& engine);

  content::Content& content() { return *content_; }
  save::Store& store() { return *store_; }

 private:
  std::unique_ptr<content::Content> content_;
  std::shared_ptr<save::Store> store_;
};

}  // namespace eh::app

#pragma once
// The game as the executable plays it: the content folder, the save store, the sound, vibration
// and input services, and the frame's input routed to the UI first and the joystick second.
#include <memory>
#include <string>

#include "app/options.h"
#include "app/program.h"
#include "content/content.h"
#include "engine/save/store.h"

namespace eh::input {
class SdlInput;
}
namespace eh::analytics {
class OutboxService;
}
namespace eh::app::autoplay {
class Bot;
}

namespace eh::app {

// `emberhold --validate`: checks every level, template and data file; prints each broken rule
// and returns 2, or prints a summary and returns 0.
int RunValidate(const AppOptions& options);

class GameProgram final : public Program {
 public:
  explicit GameProgram(AppOptions options);
  ~GameProgram() override;

  // Finds the content folder and its levels; refuses a --level past the last of them.
  bool Prepare(std::string& error) override;
  // Opens the save store (moving a damaged file aside), runs every check of --validate on the
  // content (printing each broken rule and failing with its summary line; the scenes about to
  // play are built once, their builds kept for play), opens the analytics outbox beside the save
  // and the sound, and loads --level N, or the loading scene that goes on to the saved level.
  bool Start(Engine& engine, bool windowed, std::string& error) override;
  void BeginFrame(Engine& engine) override;
  void OnEvent(const SDL_Event& event) override;
  void BeforeFrame(Engine& engine, const render::Window* window) override;
  void BuildUi(Scene& scene, const render::Screen& screen, render::UiDrawList& out) override;
  void Finish(Engine& engine) override;

  content::Content& content() { return *content_; }
  save::Store& store() { return *store_; }

 private:
  AppOptions options_;
  std::unique_ptr<content::Content> content_;
  std::shared_ptr<save::Store> store_;
  std::unique_ptr<input::SdlInput> sdlInput_;
  std::unique_ptr<autoplay::Bot> bot_;                   // --autoplay
  std::shared_ptr<analytics::OutboxService> analytics_;  // none with --no-analytics or an in-memory save
};

}  // namespace eh::app

#pragma once
// Tells the game when the app leaves and comes back, and when it ends: the window losing or
// regaining focus and the app going to or coming back from the background become one
// Engine::ApplicationPause per change, and the end of a run one Engine::ApplicationQuit.
#include "engine/core/engine.h"

union SDL_Event;

namespace eh::app {

class AppLifecycle {
 public:
  explicit AppLifecycle(Engine& engine) : engine_(engine) {}

  // A window event: focus lost or gained, the app entering the background or the foreground.
  // The game is paused while either holds (unfocused, or in the background), and hears of it
  // once when that starts and once when it ends. Other events are ignored.
  void OnEvent(const SDL_Event& event);
  // The run ends normally (window closed, --seconds reached, SIGINT or SIGTERM): the game
  // writes what it still holds. Once; later calls do nothing.
  void Quit();

  bool paused() const { return !focused_ || !foreground_; }

 private:
  void Set(bool& state, bool value);

  Engine& engine_;
  bool focused_ = true;
  bool foreground_ = true;
};

}  // namespace eh::app

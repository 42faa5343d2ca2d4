#include "app/app_lifecycle.h"

#include <SDL.h>

namespace eh::app {

void AppLifecycle::OnEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Set(focused_, false);
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) Set(focused_, true);
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      Set(foreground_, false);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      Set(foreground_, true);
      break;
    case SDL_APP_TERMINATING:
      // A phone ends the app without a quit event; this is the last word it gets.
      Quit();
      break;
    default:
      break;
  }
}

void AppLifecycle::Quit() { engine_.ApplicationQuit(); }

void AppLifecycle::Set(bool& state, bool value) {
  const bool wasPaused = paused();
  state = value;
  if (paused() != wasPaused) engine_.ApplicationPause(paused());
}

}  // namespace eh::app

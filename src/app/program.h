#pragma once
// What a run of the executable plays: the game, or a demo of one engine module. The windowed
// and the headless loop both drive a Program through the same steps each frame.
#include <string>

#include "engine/core/engine.h"
#include "engine/render/screen.h"
#include "engine/render/ui_draw_list.h"

union SDL_Event;

namespace eh::render {
class Window;
}

namespace eh::app {

class Program {
 public:
  virtual ~Program() = default;
  // Checks what the command line asks for against what there is to play, before any window
  // opens. False, with a one-line reason in `error`, when it cannot be played (status 2).
  virtual bool Prepare(std::string& /*error*/) { return true; }
  // Sets up the engine's services and first scene. False, with a one-line reason in `error`,
  // when it cannot start.
  virtual bool Start(Engine& engine, bool windowed, std::string& error) = 0;
  // First thing of each frame, before the window's events.
  virtual void BeginFrame(Engine&) {}
  // Each event of the window (windowed runs only).
  virtual void OnEvent(const SDL_Event&) {}
  // After the events, just before Engine::Frame; `window` is nullptr in a headless run.
  virtual void BeforeFrame(Engine&, const render::Window*) {}
  // Fills the frame's (empty) UI draw list, after Engine::Frame.
  virtual void BuildUi(Scene&, const render::Screen&, render::UiDrawList&) {}
  // The run is over (window closed, --seconds reached).
  virtual void Finish(Engine&) {}
};

}  // namespace eh::app

#pragma once
// Turns SDL events into Input calls: mouse (left button), touch, keyboard, game controllers and
// window focus. The app hands it every event it polls; the rest of the engine never sees SDL.
#include <cstdint>
#include <glm/vec2.hpp>
#include <unordered_map>

#include "engine/input/input.h"

union SDL_Event;
struct _SDL_GameController;

namespace eh::input {

class SdlInput {
 public:
  // Starts SDL's game-controller part (with one warning if it cannot) and opens the pads that
  // are plugged in.
  explicit SdlInput(Input& input);
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // The window's size in SDL's window coordinates and in pixels (they differ on high-density
  // screens). The app sets it once and the backend follows resize events itself.
  void SetWindowSize(glm::ivec2 points, glm::ivec2 pixels);
  // Feeds one event to Input. False when the event is none of input's (quit, window, ...).
  bool Handle(const SDL_Event& event);

  // Screen position [px, origin bottom-left, y up] of a point in window coordinates.
  glm::vec2 FromWindow(float x, float y) const;

 private:
  void OpenController(int deviceIndex);
  void CloseController(int32_t instanceId);

  Input& input_;
  glm::vec2 points_{1, 1};
  glm::vec2 pixels_{1, 1};
  bool mouseHeld_ = false;
  bool started_ = false;
  std::unordered_map<int32_t, _SDL_GameController*> controllers_;
  glm::vec2 stick_{0};
};

}  // namespace eh::input

#pragma once
// The game window: SDL2 with an OpenGL 3.3 core context (ES 3.0 in a GLES build), resizable,
// phone-shaped by default, high-DPI aware, vsync, F11 toggles fullscreen. Only the app creates
// one; headless runs never do.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>

union SDL_Event;
struct SDL_Window;

namespace eh::render {

struct WindowConfig {
  std::string title = "Emberhold";
  // [points] the window's inside when it opens [Limit: >= 1]; unset: `aspect`, as tall as the
  // display's usable area (without panels and the window's own frame) allows.
  std::optional<glm::ivec2> size;
  glm::ivec2 aspect{9, 16};  // width to height of a phone held upright [Limit: >= 1]
  bool vsync = true;
  bool fullscreen = false;
};

class Window {
 public:
  // Opens the window and makes its GL context current. nullptr, with a one-line reason in
  // `error`, when there is no display (naming DISPLAY or WAYLAND_DISPLAY when the one set
  // cannot be opened) or no OpenGL 3.3 (the app then runs headless).
  static std::unique_ptr<Window> Open(const WindowConfig& config, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  glm::ivec2 drawableSize() const;  // [px] what the renderer draws into
  glm::ivec2 windowSize() const;    // [points] what the desktop and pointer events use
  float pixelsPerPoint() const;

  using EventListener = std::function<void(const SDL_Event&)>;
  // Handles the window's own events (close, F11) and passes every event on to `listener` (the
  // input module). False once the player has asked to close the window.
  bool PollEvents(const EventListener& listener = nullptr);

  bool fullscreen() const { return fullscreen_; }
  // Swaps wait for the display (false when the driver refused, or vsync was not asked for).
  bool vsync() const { return vsync_; }
  void SetFullscreen(bool on);
  // Shows the frame drawn since the last call.
  void Present();

 private:
  Window(SDL_Window* window, void* context) : window_(window), context_(context) {}
  SDL_Window* window_;
  void* context_;
  bool fullscreen_ = false;
  bool vsync_ = false;
};

}  // namespace eh::render

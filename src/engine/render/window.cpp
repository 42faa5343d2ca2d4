#include "engine/render/window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include "engine/core/log.h"

namespace eh::render {
namespace {

std::string SdlError(const char* what) {
  const char* e = SDL_GetError();
  return std::string(what) + (e && *e ? std::string(": ") + e : std::string());
}

// SDL falls back to drivers that show nothing (offscreen, dummy) when it finds no display; a
// player then gets the headless game instead of an invisible window. Asking for one of them by
// name (SDL_VIDEODRIVER=offscreen) still works.
bool ShowsNothing(const char* driver) {
  const std::string d = driver ? driver : "";
  return d == "offscreen" || d == "dummy" || d == "evdev";
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowConfig& config, std::string& error) {
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
#if defined(__linux__) && !defined(__ANDROID__)
  // Probing for a display without one prints the display libraries' own complaints; say it once.
  if (!asked && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY")) {
    error = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return nullptr;
  }
#endif
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SdlError("no display");
    return nullptr;
  }
  if (!asked && ShowsNothing(SDL_GetCurrentVideoDriver())) {
    error = std::string("no display (SDL found only its '") + SDL_GetCurrentVideoDriver() + "' video driver)";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
#if defined(EH_GLES)
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The renderer draws into its own target (with depth and multisampling) and copies the
  // result here, so the window needs colour only.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  const glm::ivec2 size = glm::max(config.size, glm::ivec2(1));
  SDL_Window* window =
      SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y, flags);
  if (!window) {
    error = SdlError("no window");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    error = SdlError("no OpenGL 3.3 context");
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  std::unique_ptr<Window> w(new Window(window, context));
  w->fullscreen_ = config.fullscreen;
#if defined(EH_GLES)
  const int wanted = 30;
#else
  const int wanted = 33;
#endif
  if (epoxy_gl_version() < wanted) {
    error = "OpenGL " + std::to_string(epoxy_gl_version() / 10) + "." + std::to_string(epoxy_gl_version() % 10) +
            " is too old (3.3 needed)";
    return nullptr;
  }
  // Adaptive vsync where the driver has it, plain vsync otherwise.
  if (config.vsync) {
    w->vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    if (!w->vsync_) LogDebug("vsync is not available: {}", SDL_GetError());
  } else {
    SDL_GL_SetSwapInterval(0);
  }
  LogInfo("window: {} on {}", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
          reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  return w;
}

Window::~Window() {
  SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 Window::drawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return glm::max(glm::ivec2(w, h), glm::ivec2(1));
}

glm::ivec2 Window::windowSize() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return glm::max(glm::ivec2(w, h), glm::ivec2(1));
}

float Window::pixelsPerPoint() const {
  return static_cast<float>(drawableSize().y) / static_cast<float>(windowSize().y);
}

bool Window::PollEvents(const EventListener& listener) {
  bool open = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) open = false;
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) SetFullscreen(!fullscreen_);
    if (listener) listener(e);
  }
  return open;
}

void Window::SetFullscreen(bool on) {
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    LogWarn("fullscreen switch failed: {}", SDL_GetError());
    return;
  }
  fullscreen_ = on;
}

void Window::Present() { SDL_GL_SwapWindow(window_); }

}  // namespace eh::render

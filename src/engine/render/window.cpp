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

// The largest size of shape `aspect` inside `area` [points].
glm::ivec2 Fit(glm::ivec2 aspect, glm::ivec2 area) {
  aspect = glm::max(aspect, glm::ivec2(1));
  area = glm::max(area, glm::ivec2(1));
  glm::ivec2 size(area.y * aspect.x / aspect.y, area.y);
  if (size.x > area.x) size = glm::ivec2(area.x, area.x * aspect.y / aspect.x);
  return glm::max(size, glm::ivec2(1));
}

// The first display's area that windows may use (without panels and docks), or its whole area.
SDL_Rect UsableArea() {
  SDL_Rect area{};
  if (SDL_GetDisplayUsableBounds(0, &area) == 0 && area.w > 0 && area.h > 0) return area;
  if (SDL_GetDisplayBounds(0, &area) == 0 && area.w > 0 && area.h > 0) return area;
  return SDL_Rect{0, 0, 540, 960};
}

// The display named in the environment, for a message about why it cannot be opened.
std::string NamedDisplay() {
  if (const char* wayland = SDL_getenv("WAYLAND_DISPLAY"); wayland && *wayland) {
    return std::string("WAYLAND_DISPLAY=") + wayland;
  }
  if (const char* x = SDL_getenv("DISPLAY"); x && *x) return std::string("DISPLAY=") + x;
  return "";
}

std::string CannotOpen(const std::string& display, const std::string& why) {
  const std::string variable = display.substr(0, display.find('='));
  return "cannot open " + display + " (" + why + "): point " + variable + " at a running display server";
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowConfig& config, std::string& error) {
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (asked && !*asked) asked = nullptr;
  // A display variable that is set but leads nowhere (a closed SSH tunnel, a stopped Xvfb) is
  // named in the message: it is the thing to fix.
  const std::string display = asked ? "" : NamedDisplay();
#if defined(__linux__) && !defined(__ANDROID__)
  // Probing for a display without one prints the display libraries' own complaints; say it once.
  if (!asked && display.empty()) {
    error = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return nullptr;
  }
#endif
  // Only X is tried for an X display, so a dead one is not followed by the Wayland library's own
  // complaint on stderr.
  if (!asked && display.rfind("DISPLAY=", 0) == 0) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    // SDL only says "x11 not available" for an X display it cannot reach.
    const char* e = SDL_GetError();
    std::string why = e && *e ? e : "no video device";
    if (display.rfind("DISPLAY=", 0) == 0) why = "no X server there accepts the connection";
    error = display.empty() ? SdlError("no display") : CannotOpen(display, why);
    return nullptr;
  }
  if (!asked && ShowsNothing(SDL_GetCurrentVideoDriver())) {
    const std::string found = std::string("SDL found only its '") + SDL_GetCurrentVideoDriver() + "' video driver";
    error = display.empty() ? "no display (" + found + ")" : CannotOpen(display, found);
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
  const SDL_Rect usable = UsableArea();
  glm::ivec2 size = config.size ? glm::max(*config.size, glm::ivec2(1)) : Fit(config.aspect, {usable.w, usable.h});
  SDL_Window* window = SDL_CreateWindow(config.title.c_str(), usable.x + (usable.w - size.x) / 2,
                                        usable.y + (usable.h - size.y) / 2, size.x, size.y, flags);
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
  // The window manager tells the size of its frame once the window is on screen (a short wait;
  // without a window manager there is no frame); the inside then shrinks so that frame and
  // inside fit the usable area together.
  int top = 0, left = 0, bottom = 0, right = 0;
  for (int tries = 0; !config.size && tries < 10 && top + bottom == 0; ++tries) {
    SDL_PumpEvents();
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) break;
    if (top + bottom == 0) SDL_Delay(10);
  }
  if (top + bottom > 0) {
    size = Fit(config.aspect, {usable.w - left - right, usable.h - top - bottom});
    SDL_SetWindowSize(window, size.x, size.y);
    SDL_SetWindowPosition(window, usable.x + left + (usable.w - left - right - size.x) / 2, usable.y + top);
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
  LogInfo("window: {}x{} points on a usable {}x{}, {} on {}", w->windowSize().x, w->windowSize().y, usable.w, usable.h,
          reinterpret_cast<const char*>(glGetString(GL_VERSION)),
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

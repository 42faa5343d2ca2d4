/*
 * Translates polled SDL events into calls on the one Input object it holds by reference, which
 * must outlive it. Handle is the entry point: it picks the event type, converts codes through
 * small lookup functions and positions into bottom-left pixels, then forwards the result.
 * Positions depend on the last window size stored, so that size has to be set before pointer
 * events mean anything. Controllers are opened at construction or when plugged in, and are kept by
 * instance id until they are removed or the object dies.
 */
#include "engine/input/sdl_input.h"

#include <SDL.h>

#include <glm/common.hpp>
#include <optional>

#include "engine/core/log.h"

namespace eh::input {
namespace {

// Scancodes name a physical key position rather than a printed letter, so the WASD block stays in
// the same place on other keyboard layouts. Keys outside this list give nullopt, and Handle drops
// them.
std::optional<Key> KeyOf(SDL_Scancode code) {
  switch (code) {
    case SDL_SCANCODE_W:
      return Key::W;
    case SDL_SCANCODE_A:
      return Key::A;
    case SDL_SCANCODE_S:
      return Key::S;
    case SDL_SCANCODE_D:
      return Key::D;
    case SDL_SCANCODE_UP:
      return Key::Up;
    case SDL_SCANCODE_DOWN:
      return Key::Down;
    case SDL_SCANCODE_LEFT:
      return Key::Left;
    case SDL_SCANCODE_RIGHT:
      return Key::Right;
    case SDL_SCANCODE_ESCAPE:
      return Key::Escape;
    case SDL_SCANCODE_AC_BACK:
      return Key::AndroidBack;
    default:
      return std::nullopt;
  }
}

std::optional<PadButton> ButtonOf(uint8_t button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B:
      return PadButton::B;
    case SDL_CONTROLLER_BUTTON_BACK:
      return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_START:
      return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return PadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return PadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return PadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return PadButton::DpadRight;
    default:
      return std::nullopt;
  }
}

// A stick axis in [-1, 1]; SDL's range is one step longer on the negative side.
float Axis(int16_t value) { return value < 0 ? value / 32768.0f : value / 32767.0f; }

}  // namespace

SdlInput::SdlInput(Input& input) : input_(input) {
  // A failure here is not fatal: mouse, touch and keyboard need nothing from this subsystem.
  // started_ stays false, which turns OpenController into a no-op and keeps the destructor from
  // quitting a subsystem that never started.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    LogWarn("input: no gamepads: SDL game controllers did not start: {}", SDL_GetError());
    return;
  }
  started_ = true;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) OpenController(i);
}

SdlInput::~SdlInput() {
  // Controllers have to be closed while their subsystem is still running, so this comes before the
  // quit.
  for (auto& [id, controller] : controllers_) SDL_GameControllerClose(controller);
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlInput::SetWindowSize(glm::ivec2 points, glm::ivec2 pixels) {
  // Both sizes are kept at 1 or more, because FromWindow divides by points_ and a window can
  // report a size of 0.
  points_ = glm::max(glm::vec2(points), glm::vec2(1));
  pixels_ = glm::max(glm::vec2(pixels), glm::vec2(1));
}

glm::vec2 SdlInput::FromWindow(float x, float y) const {
  const glm::vec2 scale = pixels_ / points_;
  // Flips y in window units first, then scales to pixels. With 800x600 points and 1600x1200 pixels
  // the scale is 2, so (100, 50) becomes (200, (600 - 50) * 2) = (200, 1100).
  return {x * scale.x, (points_.y - y) * scale.y};
}

void SdlInput::OpenController(int deviceIndex) {
  if (!started_ || !SDL_IsGameController(deviceIndex)) return;
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (!controller) {
    LogWarn("input: gamepad {} did not open: {}", deviceIndex, SDL_GetError());
    return;
  }
  const int32_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  // SDL counts opens per device, so a second open of the same pad returns the same controller with
  // one more reference. Closing it here drops just that extra reference and leaves the stored one
  // valid.
  if (!controllers_.emplace(id, controller).second) SDL_GameControllerClose(controller);  // already open
}

void SdlInput::CloseController(int32_t instanceId) {
  if (auto it = controllers_.find(instanceId); it != controllers_.end()) {
    SDL_GameControllerClose(it->second);
    controllers_.erase(it);
  }
  // A pad pulled out while held must not keep the player walking.
  stick_ = glm::vec2(0);
  input_.PadStick(stick_);
}

bool SdlInput::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      // Touches also arrive as mouse events on some systems; the touch events are the ones used.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
      // mouseHeld_ gates the other two mouse cases: hover motion is dropped, and so is a button
      // release whose press was already ended by ReleaseAll.
      mouseHeld_ = true;
      input_.PointerDown(kMousePointer, FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      return true;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseHeld_) return true;
      input_.PointerMove(kMousePointer, FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      return true;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseHeld_) return true;
      mouseHeld_ = false;
      input_.PointerUp(kMousePointer, FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger positions are fractions of the window.
      const glm::vec2 at(e.tfinger.x * pixels_.x, (1.0f - e.tfinger.y) * pixels_.y);
      // SDL's finger id serves as the pointer id, so several touches can be tracked at once. On a
      // 1600x1200 window a finger at (0.25, 0.25) lands at (400, 900).
      const PointerId id = static_cast<PointerId>(e.tfinger.fingerId);
      if (e.type == SDL_FINGERDOWN) input_.PointerDown(id, at);
      if (e.type == SDL_FINGERMOTION) input_.PointerMove(id, at);
      if (e.type == SDL_FINGERUP) input_.PointerUp(id, at);
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const std::optional<Key> key = KeyOf(e.key.keysym.scancode);
      if (!key) return true;
      if (e.type == SDL_KEYUP) {
        // Auto-repeat sends further key-down events while a key is held; only the first, with
        // repeat 0, reaches Input.
        input_.KeyUp(*key);
      } else if (e.key.repeat == 0) {
        input_.KeyDown(*key);
      }
      return true;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // On this event `which` is a device index, while on the removal event it is an instance id,
      // matching the parameter each method takes.
      OpenController(e.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      CloseController(e.cdevice.which);
      return true;
    case SDL_CONTROLLERAXISMOTION:
      // Each event carries one axis, so stick_ remembers the other between events. Raw X -32768
      // gives -1, and raw Y 32767 (fully down) gives -1 after the flip. All open pads write to the
      // same stick_.
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) stick_.x = Axis(e.caxis.value);
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) stick_.y = -Axis(e.caxis.value);  // SDL's y points down
      input_.PadStick(stick_);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (const std::optional<PadButton> button = ButtonOf(e.cbutton.button)) {
        if (e.type == SDL_CONTROLLERBUTTONDOWN) {
          input_.PadButtonDown(*button);
        } else {
          input_.PadButtonUp(*button);
        }
      }
      return true;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // The release event may go to another window once focus is lost, so the held state is
        // dropped here together with everything Input considers pressed.
        mouseHeld_ = false;
        input_.ReleaseAll();
      } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        if (SDL_Window* window = SDL_GetWindowFromID(e.window.windowID)) {
          int w = 0, h = 0, pw = 0, ph = 0;
          SDL_GetWindowSize(window, &w, &h);
          SDL_GetWindowSizeInPixels(window, &pw, &ph);
          SetWindowSize({w, h}, {pw, ph});
        }
      }
      return false;  // the app wants window events too
    case SDL_APP_WILLENTERBACKGROUND:
      mouseHeld_ = false;
      input_.ReleaseAll();
      return false;
    default:
      return false;
  }
}

}  // namespace eh::input

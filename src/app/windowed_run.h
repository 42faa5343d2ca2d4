#pragma once
// The windowed game loop: one window, the engine's frames, the UI's draw list and the renderer.
//
// Each frame, in this order: window events (the input module will listen to them), the screen
// size handed to the engine, Engine::Frame, the UI draw list rebuilt from scratch by `ui`, the
// frame's command lists built from the scene and that list, then drawing and presenting.
#include <functional>
#include <optional>

#include "app/options.h"
#include "engine/core/engine.h"
#include "engine/render/screen.h"
#include "engine/render/ui_draw_list.h"

namespace eh::app {

// Sets up the engine's first scene (the game's levels, or a demo).
using SceneSetup = std::function<void(Engine&)>;
// Fills the frame's (empty) UI draw list, after the frame's LateUpdate.
using UiBuilder = std::function<void(Scene&, const render::Screen&, render::UiDrawList&)>;

// Plays in a window until it is closed, or until --seconds of game time. With --screenshot it
// runs at a steady 60 frames a second of game time for --seconds (1 s unless given), writes the
// last frame and exits. Returns the exit status, or nothing when no window or GL could start:
// the reason has then been printed as one line and the caller runs headless (except for a
// screenshot, which then fails with status 1).
std::optional<int> RunWindowed(const AppOptions& options, const SceneSetup& setUp, const UiBuilder& ui);

}  // namespace eh::app

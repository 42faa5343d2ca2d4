#pragma once
// The windowed game loop: one window, the engine's frames, the UI's draw list and the renderer.
//
// Each frame, in this order: the program's BeginFrame, the window's events (each to the
// program's OnEvent), the screen size handed to the engine, BeforeFrame, Engine::Frame, the UI
// draw list rebuilt from scratch by the program, the frame's command lists built from the scene
// and that list, then drawing and presenting.
#include <functional>
#include <optional>

#include "app/options.h"
#include "app/program.h"

namespace eh::app {

// Plays in a window until it is closed, or until --seconds of game time. With --screenshot it
// runs at a steady 60 frames a second of game time for --seconds (1 s unless given), writes the
// last frame and exits. Returns the exit status, or nothing when no window or GL could start:
// the reason has then been printed as one line and the caller runs headless (except for a
// screenshot, which then fails with status 1). A program that cannot start gives status 2.
std::optional<int> RunWindowed(const AppOptions& options, Program& program);

// Plays without a window, GL or audio device, as fast as the CPU allows, until --seconds of
// game time (forever without it), then prints one summary line.
int RunHeadless(const AppOptions& options, Program& program);

}  // namespace eh::app

#pragma once
// The windowed game loop: one window, the engine's frames, the UI's draw list and the renderer.
//
// Each frame, in this order: the program's BeginFrame, the window's events (each to the
// program's OnEvent), the screen size handed to the engine, BeforeFrame, Engine::Frame, the UI
// draw list rebuilt from scratch by the program, the frame's command lists built from the scene
// and that list, then drawing and presenting.
#include <optional>

#include "app/options.h"
#include "app/program.h"

namespace eh::app {

// Plays in a window until it is closed, SIGINT or SIGTERM arrives (see stop_signals.h), or
// --seconds of game time have passed; then tells the game it quits. Focus and background
// changes reach the game as pauses (see app_lifecycle.h). With --screenshot it runs at a steady
// 60 frames a second of game time, in a 540x960 window, for --seconds (1 s unless given),
// writes the last frame and exits. Returns the exit status, or nothing when no window or GL
// could start: the reason has then been printed as one line and the caller runs headless
// (except for a screenshot, which then cannot be taken: status 2). A screenshot that cannot be
// written, or is stopped by a signal, gives status 1; a program that cannot start, status 2.
std::optional<int> RunWindowed(const AppOptions& options, Program& program);

// Plays without a window, GL or audio device, as fast as the CPU allows, through the same
// Runner as the tests, until --seconds of game time or until SIGINT or SIGTERM (without
// --seconds it says so in one line first); then tells the game it quits and prints one summary
// line. Status 0, also when stopped by a signal; 2 when the program cannot start.
int RunHeadless(const AppOptions& options, Program& program);

}  // namespace eh::app

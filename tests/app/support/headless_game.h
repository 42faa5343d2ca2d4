#pragma once
// The game as the headless loop runs it, inside a test's process: the program's start, then
// frames of 20 ms of game time with the program's own work around each, as the game's main loop
// does them.
#include <string>

#include "app/game_program.h"
#include "engine/core/runner.h"

namespace eh::test {

class HeadlessGame {
 public:
  explicit HeadlessGame(app::AppOptions options) : program_(std::move(options)) {}

  // Starts the game and runs frames until a level is in; false with the reason otherwise.
  bool StartToTheLevel(std::string& error) {
    if (!program_.Prepare(error) || !program_.Start(runner_.engine(), false, error)) return false;
    if (!FramesUntilALevel()) error = "no level after 100 frames";
    return error.empty();
  }
  // Runs frames while the loading scene (or nothing) is on, 100 at most; true once a level is
  // in. The frames it took are framesToTheLevel().
  bool FramesUntilALevel() {
    for (frames_ = 0; frames_ < 100 && runner_.scene().buildIndex() < 1; ++frames_) Frame();
    return runner_.scene().buildIndex() >= 1;
  }
  void Frame() {
    program_.BeginFrame(runner_.engine());
    program_.BeforeFrame(runner_.engine(), nullptr);
    runner_.Frame();
  }
  void Play(double seconds) {
    for (int64_t i = 0; i < static_cast<int64_t>(seconds / 0.02); ++i) Frame();
  }
  // The game's end as the main loop does it: what is pending saved.
  void Finish() { program_.Finish(runner_.engine()); }

  app::GameProgram& program() { return program_; }
  Engine& engine() { return runner_.engine(); }
  int framesToTheLevel() const { return frames_; }

 private:
  app::GameProgram program_;  // outlives the engine, whose scenes hold its content
  Runner runner_;
  int frames_ = 0;
};

}  // namespace eh::test

#pragma once
// SIGINT (Ctrl+C) and SIGTERM end a run cleanly: the handler only notes the signal, and the
// windowed and headless loops look at it once a frame, so the run ends at a frame boundary
// and the game is told it quits (Engine::ApplicationQuit) before anything is torn down.
namespace eh::app {

// Catches SIGINT and SIGTERM from now on. The first one asks the run to stop; a second one
// ends the process at once, the way it would without the game (for a quit that hangs).
void InstallStopSignals();
// The signal that asked the run to stop, or 0 while none has. Async-signal-safe to set, cheap
// to read.
int StopSignal();
// "SIGINT", "SIGTERM" or "signal N".
const char* StopSignalName(int signal);

}  // namespace eh::app

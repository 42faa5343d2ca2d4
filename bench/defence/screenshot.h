#pragma once
// A picture of a wave in progress on level 1, drawn like the game draws it (the wave is
// launched and started through the wave controller, the popups between them being to come):
//   bench_defence --screenshot FILE.png [--wave K] [--seconds T] [--zombies N] [--hits H]
// plays wave K (1-based, default 6) for T seconds of game time (default 20), with N more
// zombies placed around the base (default 0) and H of the wave's zombies hit once and one of
// them killed just before the picture (default 3), so bars, the flash and a rag doll show.
#include <string>
#include <vector>

namespace eh::bench {

// True when `args` ask for a screenshot; `status` is then the exit status.
bool RunScreenshot(const std::vector<std::string>& args, int& status);

}  // namespace eh::bench

#pragma once
// Level 1 as shipped, in a wave: the campfire and the firework built, and a crowd of zombies of
// the level's kinds spread over the walkable ground 12 to 32 m from the campfire, each walking
// there around the base's buildings, fences, trees and rocks.
#include <memory>
#include <string>

#include "content/content.h"
#include "engine/core/runner.h"
#include "engine/save/store.h"

namespace eh::bench {

class WaveScene {
 public:
  // Loads the level from `assets`; false, with the reason in `error`, when it cannot.
  bool Load(const std::string& assets, std::string& error, RunnerOptions options = {});
  // Places `count` zombies; they take their first steps on the next frame.
  void AddZombies(int count, uint64_t seed);
  Runner& runner() { return *runner_; }
  Scene& scene() { return runner_->scene(); }
  int liveZombies() const;

 private:
  std::shared_ptr<save::Store> store_;
  std::unique_ptr<content::Content> content_;
  std::unique_ptr<Runner> runner_;
};

// The assets folder of the source tree, or $EH_ASSETS when set.
std::string AssetsDir();
// [MB] the process's resident memory now, and its peak so far (Linux /proc).
double ResidentMegabytes();
double PeakResidentMegabytes();

}  // namespace eh::bench

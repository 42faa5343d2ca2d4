#pragma once
// Level 1 as shipped, in a wave: the campfire and the firework built, and a crowd of zombies of
// the level's kinds spread over the walkable ground 12 to 32 m from the campfire, each walking
// there around the base's buildings, fences, trees and rocks.
#include <functional>
#include <memory>
#include <string>

#include "content/content.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/runner.h"
#include "engine/save/store.h"

namespace eh::bench {

class WaveScene {
 public:
  // Loads the level from `assets`; false, with the reason in `error`, when it cannot. The
  // campfire holds `campfireLogs` logs (none: the base lies in the night).
  bool Load(const std::string& assets, std::string& error, RunnerOptions options = {}, int campfireLogs = 0);
  // Places `count` zombies; they take their first steps on the next frame.
  void AddZombies(int count, uint64_t seed);
  // Places `count` zombies on free ground within `spread` [m] of `center`, walking to the
  // campfire.
  void AddZombiesAt(int count, vec3 center, float spread, uint64_t seed);
  // Builds `count` turrets of the level's six kinds in turn (GameData's buildingPrefabs) at
  // `level` [Limit: 1..2], on free ground 6 to 13 m from the campfire, 3 m apart at least, as
  // if each had been chosen and paid for in a slot of its own.
  void AddTurrets(int count, int level, uint64_t seed);
  Runner& runner() { return *runner_; }
  Scene& scene() { return runner_->scene(); }
  int liveZombies() const;

 private:
  void PlaceZombies(int count, const std::function<vec3()>& where);

  std::shared_ptr<save::Store> store_;
  std::unique_ptr<content::Content> content_;
  std::unique_ptr<Runner> runner_;
  int turretsBuilt_ = 0;
};

// The assets folder of the source tree, or $EH_ASSETS when set.
std::string AssetsDir();
// [MB] the process's resident memory now, and its peak so far (Linux /proc).
double ResidentMegabytes();
double PeakResidentMegabytes();

}  // namespace eh::bench

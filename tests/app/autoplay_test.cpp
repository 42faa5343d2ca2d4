/*
 * Lets the bot play the real game headless on a fixed seed and judges the run from outside. One
 * test looks for building milestones in the printed output, then opens the save the run left and
 * checks that it agrees. The other compares whole runs with each other, which works only once
 * GameTimes has cut the output down to what the seed decides.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "app/support/run_command.h"
#include "engine/save/store.h"
#include "support/temp_dir.h"

namespace eh::app {
namespace {

std::string Play(const std::string& args) { return test::PlayEmberhold(args); }

// The milestone lines without their wall times and speed, which differ from run to run.
std::string GameTimes(const std::string& out) {
  std::istringstream in(out);
  std::string line, kept;
  while (std::getline(in, line)) {
    if (line.rfind("autoplay:", 0) != 0) continue;
    const size_t wall = line.find(" s wall");
    const size_t comma = line.rfind(',', wall);
    // Cuts from the last comma before the wall time to the end of " s wall", which is 7
    // characters. "autoplay: 12.5 s game, 0.8 s wall: campfire built" becomes "autoplay: 12.5 s
    // game: campfire built", the form the seed test searches for.
    if (wall != std::string::npos) line = line.substr(0, comma) + line.substr(wall + 7);
    // The speed is the part in brackets; it goes together with the space before it.
    if (const size_t speed = line.find(" ("); speed != std::string::npos) line.erase(speed, line.find(')') - speed + 1);
    kept += line + "\n";
  }
  return kept;
}

TEST(Autoplay, BuildsCampfireFireworkAndGunTowerOnAFreshSave) {
  test::TempDir dir;
  const std::string db = (dir.path() / "run.db").string();
  const std::string out = Play("--headless --autoplay --seed 1 --seconds 400 --save " + db);
  for (const char* milestone : {"campfire built", "firework built", "firework loaded", "TURRET_Slot_1 gun tower placed",
                                "TURRET_Slot_1 gun tower built"}) {
    EXPECT_NE(out.find(milestone), std::string::npos) << milestone << "\n" << out;
  }
  auto store = save::Store::Open(db);
  ASSERT_TRUE(store);
  const save::IntMap levels = *store->Load<save::IntMap>("buildingLevels");
  EXPECT_GE(levels.at("Campfire"), 1);
  EXPECT_GE(levels.at("Firework"), 1);
  EXPECT_GE(levels.at("TURRET_Slot_1_GunTower"), 1);
  EXPECT_EQ(store->Load<save::IntMap>("buildingSlots")->count("TURRET_Slot_1"), 1u);
}

TEST(Autoplay, SameSeedSameRunOtherSeedOtherRun) {
  const std::string a = GameTimes(Play("--headless --autoplay --seed 3 --seconds 120 --save :memory:"));
  const std::string b = GameTimes(Play("--headless --autoplay --seed 3 --seconds 120 --save :memory:"));
  const std::string c = GameTimes(Play("--headless --autoplay --seed 4 --seconds 120 --save :memory:"));
  // The summary line alone is always there; the milestones show the run played.
  EXPECT_NE(a.find(": campfire built\n"), std::string::npos) << a;
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c) << "the seed changes where things fall and how the bot walks, so the game times differ";
}

}  // namespace
}  // namespace eh::app

// The bot on level 1's tutorial, following its marker: from a fresh save through every step, the
// tutorial wave and its popups included, to the tutorial's end; from the turret steps to the end, and on after a
// restart at every step, from where the tutorial resumes. Runs of the executable, on several seeds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "app/support/run_command.h"
#include "engine/save/store.h"
#include "support/temp_dir.h"

namespace eh::app {
namespace {

std::string Play(const std::string& args) { return test::PlayEmberhold(args); }

// The tutorial steps a run's milestones name, in order: the one it resumed at first.
std::vector<int> Steps(const std::string& out) {
  std::vector<int> steps;
  static const std::regex line(R"(tutorial (?:at )?step (\d+))");
  for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator(); ++it) {
    steps.push_back(std::stoi((*it)[1]));
  }
  return steps;
}

// A save past the first wave, its world cleared: the turret steps come next.
void SaveAtTheTurret(const std::string& path) {
  auto store = save::Store::Open(path);
  ASSERT_TRUE(store);
  store->Save("currentTutorialStep", 11);
  store->Save("waveNumber", 1);
  store->Save("buildingLevels", save::IntMap{{"Campfire", 1}, {"Firework", 1}});
}

TEST(AutoplayTutorial, FollowsTheMarkersFromAFreshSaveToTheTutorialsEnd) {
  for (int seed : {1, 2, 3}) {
    const std::string out = Play("--headless --autoplay --seconds 300 --save :memory: --seed " + std::to_string(seed));
    EXPECT_EQ(Steps(out), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}))
        << "seed " << seed << "\n"
        << out;
    EXPECT_NE(out.find("wave complete popup"), std::string::npos) << out;
    EXPECT_NE(out.find("tutorial over"), std::string::npos) << out;
  }
}

TEST(AutoplayTutorial, FollowsTheMarkersFromTheTurretToTheTutorialsEnd) {
  for (int seed : {1, 2, 3}) {
    test::TempDir dir;
    const std::string db = (dir.path() / "run.db").string();
    SaveAtTheTurret(db);
    const std::string out =
        Play("--headless --autoplay --seconds 600 --seed " + std::to_string(seed) + " --save " + db);
    EXPECT_EQ(Steps(out), (std::vector<int>{11, 12, 13, 14})) << "seed " << seed << "\n" << out;
    EXPECT_NE(out.find("tutorial over"), std::string::npos) << out;
    EXPECT_NE(out.find("TURRET_Slot_1 gun tower upgraded to level 2"), std::string::npos)
        << "the tutorial's turret is offered its upgrade without a restart\n"
        << out;
  }
}

// Restarted every few seconds: each run resumes where the last one left off, except that the
// tutorial wave (8, 9) goes back to loading the firework (6) and the won wave's (10) goes on to
// the turret (11). A resumed step whose end holds at once (a fire already out) may be over by the
// bot's first look.
void ExpectResumes(const std::vector<std::vector<int>>& runs) {
  for (size_t i = 1; i < runs.size(); ++i) {
    ASSERT_FALSE(runs[i].empty() || runs[i - 1].empty()) << "run " << i;
    const int left = runs[i - 1].back();
    const int expected = left == 8 || left == 9 ? 6 : left == 10 ? 11 : left;
    EXPECT_GE(runs[i].front(), expected) << "run " << i << " after step " << left;
    EXPECT_LE(runs[i].front(), expected + 1) << "run " << i << " after step " << left;
  }
}

TEST(AutoplayTutorial, ARestartAtEveryStepGoesOnFromWhereTheTutorialResumes) {
  test::TempDir dir;
  const std::string db = (dir.path() / "run.db").string();
  std::vector<std::vector<int>> runs;
  // Up to the tutorial wave, and once back from it.
  for (int run = 0; run < 20; ++run) {
    runs.push_back(Steps(Play("--headless --autoplay --seconds 12 --seed " + std::to_string(run) + " --save " + db)));
    if (runs.size() > 1 && runs[runs.size() - 2].back() == 8) break;
  }
  ExpectResumes(runs);
  std::vector<int> seen;
  for (const auto& r : runs) seen.insert(seen.end(), r.begin(), r.end());
  for (int step = 0; step <= 8; ++step) {
    EXPECT_NE(std::find(seen.begin(), seen.end(), step), seen.end()) << "step " << step << " was played";
  }
  EXPECT_EQ(runs.back().front(), 6);

  // From the turret to the end.
  const std::string db2 = (dir.path() / "turret.db").string();
  SaveAtTheTurret(db2);
  runs.clear();
  for (int run = 0; run < 20; ++run) {
    const std::string out = Play("--headless --autoplay --seconds 8 --seed " + std::to_string(run) + " --save " + db2);
    runs.push_back(Steps(out));
    if (out.find("tutorial over") != std::string::npos) break;
  }
  ExpectResumes(runs);
  EXPECT_EQ(runs.back().back(), 14) << "the last step ended the tutorial";
  auto store = save::Store::Open(db2);
  EXPECT_EQ(store->LoadOr<int32_t>("currentTutorialStep", -1), 15);
}

}  // namespace
}  // namespace eh::app

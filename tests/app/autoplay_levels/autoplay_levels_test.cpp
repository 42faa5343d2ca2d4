// The bot playing the levels through: every seed finishes level 1, one seed the three levels,
// and a lost wave is played again. Runs of the executable; the runs of one test go side by side.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "engine/save/store.h"
#include "support/temp_dir.h"

namespace eh::app {
namespace {

// Starts every run at once, then reads each to its end.
std::vector<std::string> PlayAll(const std::vector<std::string>& args) {
  std::vector<FILE*> pipes;
  for (const std::string& a : args) {
    pipes.push_back(popen((std::string(EH_EXECUTABLE) + " " + a + " 2>/dev/null").c_str(), "r"));
  }
  std::vector<std::string> outs;
  for (FILE* pipe : pipes) {
    std::string out;
    char buf[512];
    while (pipe && fgets(buf, sizeof buf, pipe)) out += buf;
    EXPECT_TRUE(pipe && WEXITSTATUS(pclose(pipe)) == 0) << out;
    outs.push_back(out);
  }
  return outs;
}

struct Line {
  double time;       // [s] game time
  std::string what;  // the milestone
};

std::vector<Line> Milestones(const std::string& out) {
  static const std::regex line(R"(autoplay: +([0-9.]+) s game, +[0-9.]+ s wall: (.*))");
  std::vector<Line> lines;
  for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator(); ++it) {
    lines.push_back({std::stod((*it)[1]), (*it)[2]});
  }
  return lines;
}

// The waves as the milestones tell them: every launch ends won or lost before the next launch, a
// lost wave is launched again, a won one is followed by the next, and a level is finished right
// after its last wave is won. Returns the game time each level was finished at.
std::vector<double> CheckWaves(const std::vector<Line>& lines, const std::string& context) {
  static const std::regex wave(R"(wave (\d+) (launched|won|lost))");
  static const std::regex finished(R"(level (\d+) finished)");
  static const std::regex started(R"(level (\d+) started)");
  std::vector<double> finishedAt;
  int launched = 0, lastEnded = 0;  // wave numbers; 0: none
  std::string lastOutcome;
  bool fresh = false;  // the level began in this run
  for (const Line& l : lines) {
    std::smatch m;
    if (std::regex_match(l.what, m, wave)) {
      const int n = std::stoi(m[1]);
      if (m[2] == "launched") {
        EXPECT_EQ(launched, 0) << context << ": wave " << n << " launched at " << l.time << " while wave " << launched
                               << " is on";
        // A run resumed from a save may begin at any wave; a level begun in the run, at its first.
        const int expected = lastOutcome.empty() && !fresh ? n : lastOutcome == "lost" ? lastEnded : lastEnded + 1;
        EXPECT_EQ(n, expected) << context << " at " << l.time << " after wave " << lastEnded << " " << lastOutcome;
        launched = n;
      } else {
        EXPECT_EQ(n, launched) << context << ": wave " << n << " " << m[2] << " at " << l.time;
        lastEnded = n;
        lastOutcome = m[2];
        launched = 0;
      }
    } else if (std::regex_match(l.what, m, finished)) {
      EXPECT_EQ(lastOutcome, "won") << context << ": " << l.what;
      finishedAt.push_back(l.time);
    } else if (std::regex_search(l.what, m, started)) {
      launched = lastEnded = 0;
      lastOutcome.clear();
      fresh = true;
    }
  }
  return finishedAt;
}

TEST(AutoplayLevels, EverySeedFinishesLevelOneWaveAfterWave) {
  // The bot takes about 15 minutes of game time; twice that is plenty.
  const std::vector<int> seeds{1, 2, 3, 4, 5};
  std::vector<std::string> args;
  for (int seed : seeds) {
    args.push_back("--headless --autoplay --seconds 1800 --save :memory: --seed " + std::to_string(seed));
  }
  const std::vector<std::string> outs = PlayAll(args);
  for (size_t i = 0; i < seeds.size(); ++i) {
    const std::string context = "seed " + std::to_string(seeds[i]);
    const std::vector<Line> lines = Milestones(outs[i]);
    const std::vector<double> finished = CheckWaves(lines, context);
    ASSERT_FALSE(finished.empty()) << context << "\n" << outs[i];
    int wavesWon = 0;
    for (const Line& l : lines) {
      if (l.time > finished.front()) break;
      wavesWon += l.what.size() > 4 && l.what.compare(l.what.size() - 4, 4, " won") == 0;
    }
    EXPECT_GE(wavesWon, 2) << context << ": a level has at least two waves";
    EXPECT_NE(outs[i].find("level 2 started"), std::string::npos) << context << ": the next level follows\n" << outs[i];
  }
}

TEST(AutoplayLevels, SeedOneFinishesTheThreeLevelsAndTheSaveMovesPastThem) {
  test::TempDir dir;
  const std::string db = (dir.path() / "run.db").string();
  const std::string out = PlayAll({"--headless --autoplay --seed 1 --seconds 7200 --save " + db}).front();
  const std::vector<double> finished = CheckWaves(Milestones(out), "seed 1");
  ASSERT_GE(finished.size(), 3u) << out;
  for (int level = 1; level <= 3; ++level) {
    EXPECT_NE(out.find("level " + std::to_string(level) + " finished"), std::string::npos) << level << "\n" << out;
  }
  auto store = save::Store::Open(db);
  ASSERT_TRUE(store);
  EXPECT_GT(store->LoadOr<int32_t>("currentScene", 0), 3);
}

TEST(AutoplayLevels, ALostWaveIsPlayedAgainUntilWon) {
  // Level 3's last wave, its boss included, against a campfire and a loaded firework alone: the
  // bot builds what it can in its time to get ready, loses, taps the failed popup, refills the
  // firework and launches the same wave again, and again, until it is won.
  test::TempDir dir;
  const std::string db = (dir.path() / "run.db").string();
  {
    auto store = save::Store::Open(db);
    ASSERT_TRUE(store);
    store->Save("currentScene", 3);
    store->Save("currentTutorialStep", 15);
    store->Save("waveNumber", 7);
    store->Save("buildingLevels", save::IntMap{{"Campfire", 1}, {"Firework", 2}});
  }
  const std::string out = PlayAll({"--headless --autoplay --seed 2 --seconds 1800 --save " + db}).front();
  const std::vector<double> finished = CheckWaves(Milestones(out), "level 3's last wave");
  EXPECT_NE(out.find("wave 8 lost"), std::string::npos) << out;
  EXPECT_NE(out.find("wave failed popup: tap"), std::string::npos) << out;
  EXPECT_FALSE(finished.empty()) << "the wave played again is won in the end\n" << out;
  auto store = save::Store::Open(db);
  ASSERT_TRUE(store);
  EXPECT_EQ(store->LoadOr<int32_t>("currentScene", 0), 4) << "level 3 was finished";
}

}  // namespace
}  // namespace eh::app

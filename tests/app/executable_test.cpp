#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "engine/save/store.h"
#include "support/temp_dir.h"

namespace eh::app {
namespace {

// The executable itself: exit status and its one-line messages.
std::string RunEmberhold(const std::string& args, int& status, const std::string& prefix = "") {
  const std::string cmd = prefix + " " + std::string(EH_EXECUTABLE) + " " + args + " 2>&1";
  FILE* pipe = popen(cmd.c_str(), "r");
  std::string out;
  char buf[512];
  while (fgets(buf, sizeof buf, pipe)) out += buf;
  status = WEXITSTATUS(pclose(pipe));
  return out;
}

TEST(Executable, BadFlagExitsWithTwoAndOneLine) {
  int status = 0;
  const std::string out = RunEmberhold("--bogus", status);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(out, "emberhold: unknown flag --bogus\n");
}

TEST(Executable, HeadlessRunStopsAfterItsGameTime) {
  int status = 0;
  const std::string out = RunEmberhold("--headless --seconds 3 --save :memory:", status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(out.find("headless: 3.00 s game time, 150 frames, 150 fixed steps"), std::string::npos) << out;
}

TEST(Executable, FirstHeadlessRunWritesTheFirstStartKeys) {
  test::TempDir dir;
  const std::string db = (dir.path() / "s.db").string();
  int status = 0;
  RunEmberhold("--headless --seconds 5 --save " + db, status);
  ASSERT_EQ(status, 0);
  auto store = save::Store::Open(db);
  ASSERT_TRUE(store);
  EXPECT_EQ(*store->Load<int32_t>("waveNumber"), 0);
  EXPECT_EQ(*store->Load<save::IntList>("resourcesBalance"), save::IntList(6, 0));
  const save::IntMap levels = *store->Load<save::IntMap>("buildingLevels");
  for (const char* key : {"Campfire", "Firework", "Sawmill", "Furnace"}) EXPECT_EQ(levels.at(key), 0) << key;
}

TEST(Executable, ValidateChecksTheShippedContent) {
  int status = 0;
  const std::string out = RunEmberhold("--validate", status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("content ok"), std::string::npos) << out;
}

TEST(Executable, ValidateNamesFileAndRuleOfBrokenContent) {
  test::TempDir dir;
  dir.Write("levels/level1.json", R"({"objects": [{"name": "Systems", "components": [{"type": "GameData"}]},
    {"name": "Tree", "components": [{"type": "Building", "buildingTitle": "X", "gamedataID": -1}]}]})");
  int status = 0;
  const std::string out = RunEmberhold("--validate --assets " + dir.str(), status);
  EXPECT_EQ(status, 2);
  EXPECT_NE(out.find("level1.json: /objects/1/components/0/gamedataID: gamedataID must be at least 0"),
            std::string::npos) << out;
  EXPECT_NE(out.find("exactly one PlayerData"), std::string::npos) << out;
  EXPECT_NE(out.find("a building keyed \"Firework\""), std::string::npos) << out;
}

TEST(Executable, BrokenLevelStopsTheGameWithStatusTwo) {
  test::TempDir dir;
  dir.Write("levels/level1.json", R"({"objects": [{"name": "Systems", "components": [{"type": "Nope"}]}]})");
  int status = 0;
  const std::string out = RunEmberhold("--headless --seconds 1 --save :memory: --assets " + dir.str(), status);
  EXPECT_EQ(status, 2);
  EXPECT_NE(out.find("unknown component type 'Nope'"), std::string::npos) << out;
}

TEST(Executable, ScreenshotWithoutAWindowIsABadLine) {
  int status = 0;
  const std::string out = RunEmberhold("--headless --screenshot shot.png", status);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(out, "emberhold: --screenshot needs a window; drop --headless\n");
}

TEST(Executable, NoDisplayFallsBackToHeadlessInOneLine) {
  int status = 0;
  const std::string out = RunEmberhold("--demo render --seconds 1", status, "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out.rfind("emberhold: no display", 0), 0u) << out;
  EXPECT_NE(out.find("; running headless\nheadless: 1.00 s game time, 50 frames"), std::string::npos) << out;
}

TEST(Executable, NoDisplayMeansNoScreenshot) {
  int status = 0;
  const std::string out = RunEmberhold("--demo render --screenshot never.png", status, "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
  EXPECT_EQ(status, 1) << "a screenshot that was not taken is a failure";
  EXPECT_NE(out.find("no screenshot taken"), std::string::npos) << out;
  EXPECT_FALSE(std::ifstream("never.png").good());
}

}  // namespace
}  // namespace eh::app

// The bot plays the three levels from a fresh save, then once more from the first level on the
// same save, in one process: no error line, memory flat from the second play on, and a save that
// opens clean at the end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/support/headless_game.h"
#include "engine/core/log.h"
#include "engine/save/store.h"
#include "game/core/saving_manager.h"
#include "support/temp_dir.h"

namespace eh::app {
namespace {

namespace fs = std::filesystem;

constexpr int kLevels = 3;
constexpr double kLevelTimeout = 3600;  // [s] of game time: far more than the bot needs for a level
// Heap the allocator keeps between two plays without a leak: arenas, caches grown to a peak.
constexpr double kFlatWithinMb = 8;

double ResidentMb() {
  long pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Plays from the level the options start at until `kLevels` levels are finished; the resident
// memory as each level came in, and at the end.
std::vector<double> PlayThreeLevels(const AppOptions& options) {
  eh::test::HeadlessGame game(options);
  std::string error;
  EXPECT_TRUE(game.StartToTheLevel(error)) << error;
  if (!error.empty()) return {};
  const int first = game.engine().scene().buildIndex();
  std::vector<double> memory;
  for (int level = first; level < first + kLevels; ++level) {
    game.Play(1.0);  // the level's first second: what it builds on its way in
    memory.push_back(ResidentMb());
    const double until = game.engine().time().time + kLevelTimeout;
    while (game.engine().scene().buildIndex() == level && game.engine().time().time < until) game.Frame();
    EXPECT_NE(game.engine().scene().buildIndex(), level)
        << "level " << level << " not finished in " << kLevelTimeout << " s of game time";
    if (game.engine().scene().buildIndex() == level) break;
    EXPECT_TRUE(game.FramesUntilALevel()) << "through the loading scene into the next level";
  }
  game.Finish();
  memory.push_back(ResidentMb());
  return memory;
}

TEST(Soak, TheBotPlaysTheThreeLevelsTwiceOnOneSave) {
  test::TempDir dir;
  const std::string save = (dir.path() / "save.db").string();
  AppOptions options;
  options.save = save;
  options.autoplay = true;
  options.seed = 1;
  options.noAnalytics = true;

  // Error lines only, as they come (a capture of every line would itself grow the memory).
  std::vector<std::string> errors;
  SetLogSink([&](LogLevel level, const std::string& line) {
    if (level >= LogLevel::Error) errors.push_back(line);
  });
  const std::vector<double> first = PlayThreeLevels(options);
  options.level = 1;
  const std::vector<double> second = PlayThreeLevels(options);
  ASSERT_EQ(first.size(), static_cast<size_t>(kLevels + 1));
  ASSERT_EQ(second.size(), first.size());

  SetLogSink({});
  EXPECT_TRUE(errors.empty()) << errors.size() << " error lines, the first: " << errors.front();
  // Flat from the second play on: it starts where the first ended, and holds through its levels.
  for (size_t i = 0; i < first.size(); ++i) {
    std::printf("soak: %s: %.1f MB, then %.1f MB\n",
                i < kLevels ? ("level " + std::to_string(i + 1) + " in").c_str() : "the end", first[i], second[i]);
    EXPECT_LE(second[i], first.back() + kFlatWithinMb) << "sample " << i << " of the second play";
    EXPECT_LE(second[i], second.front() + kFlatWithinMb) << "sample " << i << " of the second play";
  }

  // The save opens clean: its integrity check passes (a failed one moves the file aside).
  std::string error;
  auto store = save::Store::Open(save, &error);
  ASSERT_TRUE(store) << error;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << entry.path();
  }
  const save::Loaded<int32_t> scene = store->Load<int32_t>(game::SavingManager::kCurrentScene);
  ASSERT_TRUE(scene);
  EXPECT_GT(*scene, kLevels) << "the third level of the second play finished";
}

}  // namespace
}  // namespace eh::app

// What the game checks before it plays: all of its content, and that the save file it is given
// is its own; and which folders it makes on the way.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/options.h"
#include "app/support/run_command.h"
#include "support/temp_dir.h"

namespace eh::app {
namespace {

namespace fs = std::filesystem;

std::string RunGame(const std::string& args, int& status, const std::string& env = "") {
  const test::CommandRun run = test::RunEmberhold(args, "env " + env);
  status = run.status;
  return run.out;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A copy of the shipped content with `text` replaced by `broken` in one file.
void CopyContentBreaking(const fs::path& to, const std::string& file, const std::string& text,
                         const std::string& broken) {
  const std::string shipped = ResolveAssetsDir({});
  ASSERT_TRUE(fs::is_directory(shipped)) << "the shipped content folder " << shipped << " is not there";
  fs::copy(shipped, to, fs::copy_options::recursive);
  std::string json = ReadFile(to / file);
  const size_t at = json.find(text);
  ASSERT_NE(at, std::string::npos) << text << " is not in " << file;
  json.replace(at, text.size(), broken);
  std::ofstream(to / file, std::ios::binary | std::ios::trunc) << json;
}

// Turret templates are built the first time a turret is placed, long after start: the game
// checks them before it plays, and says what --validate says. The loading scene and the level
// are checked by the builds the game then plays, and say the same.
TEST(StartChecks, ContentThatValidateRejectsStopsTheGameWithTheSameLines) {
  struct Case {
    const char* file;
    const char* text;
    const char* broken;
  };
  const Case cases[] = {
      {"templates/turrets/sniper.json", "\"levels\": \"Levels\"", "\"levels\": \"Levles\""},
      {"templates/turrets/gun.json", "\"gamedataID\": 0", "\"gamedataID\": \"zero\""},
      {"data/turrets/rocket.json", "\"prices\": [8, 15]", "\"prices\": [8, 1e999]"},
      {"levels/level1.json", "\"coinsAmount\": 15", "\"coinsAmount\": -15"},
      {"scenes/loading.json", "\"width\": 704", "\"width\": \"wide\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    test::TempDir dir;
    const fs::path assets = dir.path() / "assets";
    CopyContentBreaking(assets, c.file, c.text, c.broken);
    if (HasFatalFailure()) return;

    int validateStatus = 0;
    const std::string validate = RunGame("--validate --assets " + assets.string(), validateStatus);
    ASSERT_EQ(validateStatus, 2) << validate;
    ASSERT_NE(validate.find(c.file), std::string::npos) << validate;

    int status = 0;
    const std::string game = RunGame("--headless --seconds 1 --save :memory: --assets " + assets.string(), status);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(game, validate);
  }
}

// Every key and value of a save file.
std::string SavedRows(const std::string& path) {
  sqlite3* db = nullptr;
  std::string rows;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_exec(
        db, "SELECT key, value FROM kv ORDER BY key",
        [](void* out, int, char** values, char**) {
          *static_cast<std::string*>(out) += std::string(values[0]) + "=" + values[1] + "\n";
          return 0;
        },
        &rows, nullptr);
  }
  sqlite3_close(db);
  return rows;
}

// The save is opened first, to know which level is about to play, but content that stops the game
// leaves it as it was: --reset forgets nothing then.
TEST(StartChecks, BrokenContentLeavesTheSaveAsItWasEvenWithReset) {
  test::TempDir dir;
  const fs::path assets = dir.path() / "assets";
  CopyContentBreaking(assets, "levels/level1.json", "\"coinsAmount\": 15", "\"coinsAmount\": -15");
  if (HasFatalFailure()) return;
  const std::string save = (dir.path() / "save.db").string();
  int status = 0;
  const std::string played = RunGame("--headless --autoplay --seconds 30 --save " + save, status);
  ASSERT_EQ(status, 0) << played;
  const std::string before = SavedRows(save);
  ASSERT_NE(before.find("resourcesBalance="), std::string::npos) << before;

  const std::string out =
      RunGame("--headless --seconds 1 --reset --save " + save + " --assets " + assets.string(), status);
  EXPECT_EQ(status, 2) << out;
  EXPECT_EQ(SavedRows(save), before);
}

// With --save the default data folder is neither looked up nor made; without it, an empty
// XDG_DATA_HOME counts as unset, so the save goes under ~/.local/share.
TEST(StartChecks, SaveFlagLeavesTheDefaultDataFolderAlone) {
  test::TempDir dir;
  const std::string env = "HOME=" + (dir.path() / "home").string() + " XDG_DATA_HOME=" + (dir.path() / "data").string();
  const fs::path save = dir.path() / "run.db";
  int status = 0;
  const std::string out = RunGame("--headless --seconds 0.1 --save " + save.string(), status, env);
  EXPECT_EQ(status, 0) << out;
  EXPECT_TRUE(fs::exists(save));
  EXPECT_FALSE(fs::exists(dir.path() / "data"));
  EXPECT_FALSE(fs::exists(dir.path() / "home"));

  const std::string emptyDataHome = "HOME=" + (dir.path() / "home").string() + " XDG_DATA_HOME=";
  const std::string second = RunGame("--headless --seconds 0.1", status, emptyDataHome);
  EXPECT_EQ(status, 0) << second;
  EXPECT_TRUE(fs::exists(dir.path() / "home/.local/share/emberhold/save.db")) << second;
}

// Another program's database given as the save: one line says so, and nothing is changed.
TEST(StartChecks, DatabaseOfAnotherProgramIsRefusedUntouched) {
  test::TempDir dir;
  const std::string path = (dir.path() / "photos.db").string();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE photos(path TEXT); INSERT INTO photos VALUES('a.png');", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  const std::string before = ReadFile(path);

  int status = 0;
  const std::string out = RunGame("--headless --seconds 0.1 --save " + path, status);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(out, "emberhold: save: \"" + path +
                     "\" is not a save of this game (it holds the table \"photos\", which the game never writes); "
                     "it is left as it is\n");
  EXPECT_TRUE(ReadFile(path) == before);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace eh::app

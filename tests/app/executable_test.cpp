/*
 * Runs the built executable as a separate process and checks what a user or script sees: exit
 * status, printed lines and the save left behind. Most tests go through RunEmberhold, which
 * returns when the run is over, and several compare the whole output so that an extra line fails
 * too. Status 2 stands for a command line or content the game refuses, 0 for a completed run,
 * including one that fell back to headless. The signal test needs a process it can act on while it
 * runs, so it uses Child, with content altered to show what is saved at quit.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "app/options.h"
#include "engine/save/store.h"
#include "app/support/run_command.h"
#include "support/temp_dir.h"

namespace eh::app {
namespace {

// The executable itself: exit status and its one-line messages.
std::string RunEmberhold(const std::string& args, int& status, const std::string& prefix = "") {
  const test::CommandRun run = test::RunEmberhold(args, prefix);
  status = run.status;
  return run.out;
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
  // The game steps at 50 per second of game time, with one fixed step to a frame: 3 s gives 150 of
  // each.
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
  // Several faults at once, since one validation run is expected to report them all. The path in
  // the first message counts from 0: /objects/1 is "Tree" and /components/0 its Building, whose
  // gamedataID of -1 is below the least allowed. The other two messages are about things the level
  // lacks, a PlayerData and a Firework building.
  test::TempDir dir;
  dir.Write("levels/level1.json", R"({"objects": [{"name": "Systems", "components": [{"type": "GameData"}]},
    {"name": "Tree", "components": [{"type": "Building", "buildingTitle": "X", "gamedataID": -1}]}]})");
  int status = 0;
  const std::string out = RunEmberhold("--validate --assets " + dir.str(), status);
  EXPECT_EQ(status, 2);
  EXPECT_NE(out.find("level1.json: /objects/1/components/0/gamedataID: gamedataID must be at least 0"),
            std::string::npos)
      << out;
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
  const std::string out =
      RunEmberhold("--demo render --seconds 1", status, "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
  EXPECT_EQ(status, 0);
  // rfind with position 0 matches only at the very start, so the notice must be the first thing
  // printed.
  EXPECT_EQ(out.rfind("emberhold: no display", 0), 0u) << out;
  EXPECT_NE(out.find("; running headless\nheadless: 1.00 s game time, 50 frames"), std::string::npos) << out;
}

TEST(Executable, NoDisplayMeansNoScreenshotInOneLine) {
  int status = 0;
  const std::string out = RunEmberhold("--demo render --screenshot never.png", status,
                                       "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
  EXPECT_EQ(status, 2) << "a screenshot that cannot be taken here is a line that cannot be run";
  EXPECT_EQ(out,
            "emberhold: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); --screenshot needs a display with "
            "OpenGL 3.3 (xvfb-run -a in front gives one)\n");
  EXPECT_FALSE(std::ifstream("never.png").good());
}

TEST(Executable, ADisplayThatCannotBeOpenedIsNamed) {
  int status = 0;
  // SDL's attempt starts the system bus library, which keeps an allocation to the end (see the
  // screenshot test): leak checks are off for this child.
  const char* asan = std::getenv("ASAN_OPTIONS");
  // The caller's sanitizer options are kept and detect_leaks=0 is put after them, because the last
  // setting of an option wins. With ASAN_OPTIONS unset the value starts with a colon, which is
  // merely a separator.
  const std::string out = RunEmberhold("--demo render --seconds 1", status,
                                       "env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:64999 ASAN_OPTIONS='" +
                                           std::string(asan ? asan : "") + ":detect_leaks=0'");
  EXPECT_EQ(status, 0);
  // Compares everything before the run's summary, so the notice must stand alone. The search text
  // ends in a colon and a space and therefore does not match "running headless" in the notice
  // itself.
  EXPECT_EQ(out.substr(0, out.find("headless: ")),
            "emberhold: cannot open DISPLAY=:64999 (no X server there accepts the connection): point DISPLAY at a "
            "running display server; running headless\n");
}

TEST(Executable, WindowOpensPhoneShapedAsTallAsTheScreenAllows) {
#ifndef EH_XVFB_RUN
  GTEST_SKIP() << "needs xvfb-run";
#else
  struct Case {
    const char* screen;
    const char* window;
  };
  // The window keeps the shape 9:16 and fills the screen in the tighter direction. On 1366x768 the
  // height decides: 768 * 9 / 16 = 432. On 400x1024 a full-height window would be 576 wide, so the
  // width decides: 400 * 16 / 9 = 711.1, cut to 711.
  const Case cases[] = {
      {"1366x768", "432x768"},    // a laptop: the fixed 540x960 ran off it
      {"1280x1024", "576x1024"},  // taller screens give a bigger window
      {"400x1024", "400x711"},    // a narrow screen limits the width instead
  };
  // The GL driver keeps a few allocations to the end of the process (see the screenshot test).
  const char* asan = std::getenv("ASAN_OPTIONS");
  for (const Case& c : cases) {
    // env comes before xvfb-run, so its settings reach the game through it. The -a picks a free
    // display number, which lets such tests run side by side, and -s hands the screen size and
    // 24-bit depth to the virtual server.
    const std::string prefix = "env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER LIBGL_ALWAYS_SOFTWARE=1 ASAN_OPTIONS='" +
                               std::string(asan ? asan : "") + ":detect_leaks=0' " + EH_XVFB_RUN +
                               " -a -s '-screen 0 " + c.screen + "x24'";
    int status = 0;
    const std::string out = RunEmberhold("--demo render --seconds 0.1", status, prefix);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("[info] window: " + std::string(c.window) + " points on a usable " + c.screen),
              std::string::npos)
        << out;
  }
#endif
}

TEST(Executable, LevelPastTheLastIsRefusedNamingHowManyThereAre) {
  test::TempDir one, two;
  // Empty objects will do as levels: the refusal is about how many files there are, and the exact
  // comparison below leaves no room for complaints about their content.
  one.Write("levels/level1.json", "{}");
  two.Write("levels/level1.json", "{}");
  two.Write("levels/level2.json", "{}");
  struct Case {
    std::string args;
    std::string line;
  };
  // The message changes with the count: one level is named in the singular without a range, two in
  // the plural with the range that would be accepted.
  const Case cases[] = {
      {"--level 2 --assets " + one.str(),
       "emberhold: --level 2 is past the last level: " + one.str() + "/levels holds 1 level\n"},
      {"--level 3 --assets " + two.str(),
       "emberhold: --level 3 is past the last level: " + two.str() + "/levels holds 2 levels (--level 1 to 2)\n"},
  };
  for (const Case& c : cases) {
    int status = 0;
    const std::string out = RunEmberhold(c.args + " --headless --seconds 1 --save :memory:", status);
    EXPECT_EQ(status, 2) << c.args;
    EXPECT_EQ(out, c.line);
  }
}

// The executable as a child process whose output (stdout and stderr together) is read as it
// comes, and which can be sent signals.
class Child {
 public:
  explicit Child(const std::vector<std::string>& args) {
    int fds[2];
    // On failure pid_ and out_ keep their -1, so started() is false and the destructor has nothing
    // to clean up.
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These actions run in the child before the program starts: both output streams go into the
    // one pipe, which keeps their lines in a single text, and the read end is closed there because
    // only the parent reads.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    // posix_spawn takes mutable char pointers and a null pointer at the end. The pointers lead
    // into exe and copy, so both must stay alive and unchanged until the call is done.
    std::vector<char*> argv;
    std::string exe = EH_EXECUTABLE;
    argv.push_back(exe.data());
    std::vector<std::string> copy = args;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its own write end. While it is open the pipe has a writer, and
    // reading would never come to the end of the output, even after the child has exited.
    close(fds[1]);
    out_ = fds[0];
  }
  ~Child() {
    // Reached with a live child when an ASSERT leaves a test early. SIGKILL cannot be caught, so
    // the wait that follows ends, and it leaves no zombie. After Wait pid_ is -1 and this is
    // skipped.
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }

  bool started() const { return pid_ > 0; }
  const std::string& output() const { return output_; }
  // Reads until the output holds `text` (true) or until it ends or `seconds` pass (false).
  bool ReadUntil(const std::string& text, double seconds) {
    const auto deadline = Deadline(seconds);
    // Searches all output so far, so text that arrived in an earlier read, or split over two
    // reads, is found too.
    while (output_.find(text) == std::string::npos) {
      if (!ReadSome(deadline)) return false;
    }
    return true;
  }
  void Signal(int signal) { kill(pid_, signal); }
  // Reads the rest of the output (for at most `seconds`) and returns the wait status.
  int Wait(double seconds = 120) {
    const auto deadline = Deadline(seconds);
    // Draining comes before waitpid: a child with more to print than the pipe holds would block in
    // its write and never exit.
    while (ReadSome(deadline)) {
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    // The process id is free for reuse once waited for; forgetting it keeps the destructor from
    // killing a stranger.
    pid_ = -1;
    return status;
  }

 private:
  using Clock = std::chrono::steady_clock;
  static Clock::time_point Deadline(double seconds) {
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  }
  // False once the output has ended or the deadline has passed.
  bool ReadSome(Clock::time_point deadline) {
    // The time left is worked out anew on each call, so a child that prints steadily cannot
    // stretch the caller's limit. Less than a full millisecond rounds down to 0 and counts as
    // passed.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd p{out_, POLLIN, 0};
    if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) return false;
    char buf[4096];
    const ssize_t n = read(out_, buf, sizeof buf);
    // poll also wakes when the writer has closed the pipe; read then returns 0, which is the end
    // of the output.
    if (n <= 0) return false;
    output_.append(buf, static_cast<size_t>(n));
    return true;
  }

  pid_t pid_ = -1;
  int out_ = -1;
  std::string output_;
};

// A copy of the game's content whose level starts with the debug amounts (1000 of each
// resource) and would save the balance only after a day of quiet: what the save holds of the
// balance is then what the game wrote when it was told it quits.
std::string ContentWithAPendingBalance(const test::TempDir& dir) {
  const std::filesystem::path assets = dir.path() / "assets";
  std::filesystem::copy(ResolveAssetsDir({}), assets, std::filesystem::copy_options::recursive);
  std::ifstream in(assets / "levels/level1.json");
  nlohmann::json level = nlohmann::json::parse(in);
  for (nlohmann::json& object : level["objects"]) {
    // Indexing a mutable JSON object with a missing key adds that key as null, so this check also
    // keeps the copied level free of such entries.
    if (!object.contains("components")) continue;
    for (nlohmann::json& component : object["components"]) {
      if (component["type"] != "PlayerData") continue;
      component["isDebug"] = true;
      component["tutorialOff"] = true;
      component["timeToSave"] = 86400;
    }
  }
  std::ofstream(assets / "levels/level1.json") << level.dump(1);
  return assets.string();
}

TEST(Executable, HeadlessWithoutSecondsSaysItRunsUntilASignalWhichEndsItCleanly) {
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
    test::TempDir dir;
    const std::string assets = ContentWithAPendingBalance(dir);
    const std::string db = (dir.path() / "s.db").string();
    // Declared after dir, so it is destroyed first: on an early exit the child is killed before
    // the directory it works in goes away.
    Child child({"--headless", "--assets", assets, "--save", db});
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.ReadUntil("[info] scene 1: ", 60)) << child.output();
    // A moment of play, so the level has started and made its debug balance.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    child.Signal(signal);
    const int status = child.Wait();
    // A process that a signal kills has not exited in this sense. True here means the game caught
    // the signal and left by itself, and only then does WEXITSTATUS mean anything.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself\n" << child.output();
    EXPECT_EQ(WEXITSTATUS(status), 0) << child.output();
    EXPECT_NE(child.output().find("emberhold: running headless until interrupted (Ctrl+C or SIGTERM), as fast as "
                                  "the CPU allows; --seconds T stops after T s of game time\n"),
              std::string::npos)
        << child.output();
    EXPECT_NE(child.output().find(std::string(" s wall, stopped by ") + (signal == SIGTERM ? "SIGTERM" : "SIGINT")),
              std::string::npos)
        << child.output();
    auto store = save::Store::Open(db);
    ASSERT_TRUE(store);
    // Six entries of 1000, the debug amounts. With timeToSave at a day the ordinary delayed save
    // cannot have come yet, so these numbers can only stem from quitting.
    EXPECT_EQ(*store->Load<save::IntList>("resourcesBalance"), save::IntList(6, 1000)) << "written at quit";
  }
}

}  // namespace
}  // namespace eh::app

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "app/options.h"

namespace eh::app {
namespace {

TEST(CommandLine, GoodLinesParse) {
  const ParseResult r = ParseCommandLine({"--level", "3", "--save=run.db", "--seed", "7", "--headless", "--seconds",
                                          "2.5", "--autoplay", "--log-level", "warn", "--screenshot", "a.png",
                                          "--demo", "render"});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.options.level, 3);
  EXPECT_EQ(r.options.save, "run.db");
  EXPECT_EQ(r.options.seed, 7u);
  EXPECT_TRUE(r.options.headless);
  EXPECT_TRUE(r.options.autoplay);
  EXPECT_DOUBLE_EQ(*r.options.seconds, 2.5);
  EXPECT_EQ(r.options.logLevel, LogLevel::Warn);
  EXPECT_EQ(r.options.screenshot, "a.png");
  EXPECT_FALSE(r.options.validate);
  EXPECT_EQ(r.options.demo, "render");
}

TEST(CommandLine, BadLinesNameWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    std::string needle;
  };
  const Case cases[] = {
      {{"--fly"}, "unknown flag --fly"},
      {{"level"}, "unexpected argument level"},
      {{"--level"}, "--level needs a value"},
      {{"--level", "0"}, "--level wants"},
      {{"--level", "two"}, "--level wants"},
      {{"--seconds", "-1"}, "--seconds wants"},
      {{"--seconds", "nan"}, "--seconds wants"},
      {{"--seed", "1.5"}, "--seed wants"},
      {{"--log-level", "loud"}, "--log-level wants"},
      {{"--screenshot", "shot.jpg"}, "--screenshot wants"},
      {{"--headless=yes"}, "unknown flag --headless"},
      {{"--demo", "fly"}, "--demo wants one of: render"},
      {{"--demo"}, "--demo needs a value"},
  };
  for (const Case& c : cases) {
    const ParseResult r = ParseCommandLine(c.args);
    EXPECT_NE(r.error.find(c.needle), std::string::npos) << "got: " << r.error;
  }
}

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
  const std::string out = RunEmberhold("--headless --seconds 3", status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(out.find("headless: 3.00 s game time, 150 frames, 150 fixed steps"), std::string::npos) << out;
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

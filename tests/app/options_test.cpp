/*
 * Checks the command line parser and the help text without starting the game. ParseCommandLine
 * takes the arguments without the program name and returns options together with an error text,
 * and the tests read one or the other. The help test ties the two together by feeding each flag
 * that Usage() lists back into the parser, so help for a flag the parser does not know fails.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>

namespace eh::app {
namespace {

TEST(CommandLine, GoodLinesParse) {
  // Covers both ways to give a value, as the next argument and after an equals sign
  // (--save=run.db), mixed with flags that take none.
  const ParseResult r = ParseCommandLine({"--level", "3", "--save=run.db", "--seed", "7", "--headless", "--seconds",
                                          "2.5", "--autoplay", "--log-level", "warn", "--screenshot", "a.png", "--demo",
                                          "render", "--analytics-endpoint", "http://127.0.0.1:8000", "--no-analytics"});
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
  EXPECT_EQ(r.options.analyticsEndpoint, "http://127.0.0.1:8000");
  EXPECT_TRUE(r.options.noAnalytics);
  EXPECT_FALSE(ParseCommandLine({}).options.noAnalytics);
}

TEST(CommandLine, BadLinesNameWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    std::string needle;
  };
  // Each needle is only the telling part of the message, so the rest may be reworded. "nan" has
  // its own row because it can be read as a floating-point number, yet it is no length of time.
  // The rows with "=yes" and "=1" show that a flag without a value does not take one after an
  // equals sign: the whole flag is then refused as unknown.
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
      {{"--analytics-endpoint"}, "--analytics-endpoint needs a value"},
      {{"--analytics-endpoint", "ftp://x"}, "--analytics-endpoint wants a collector URL: the endpoint is not an http"},
      {{"--analytics-endpoint", "http://h/?key=1"},
       "--analytics-endpoint wants a collector URL: the endpoint has a query"},
      {{"--no-analytics=1"}, "unknown flag --no-analytics"},
  };
  for (const Case& c : cases) {
    const ParseResult r = ParseCommandLine(c.args);
    EXPECT_NE(r.error.find(c.needle), std::string::npos) << "got: " << r.error;
  }
}

TEST(CommandLine, HelpSaysWhatEachFlagDoesOnItsOwnLine) {
  std::map<std::string, std::string> described;  // flag -> what its line says
  std::istringstream lines(Usage());
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line.rfind("usage: emberhold", 0), 0u) << line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string flag, word;
    words >> flag;
    ASSERT_EQ(flag.rfind("--", 0), 0u) << "one flag a line: " << line;
    // Two spaces in a row mark where the description starts. A value's placeholder is set off from
    // its flag by a single space, so it is passed over and does not count as description.
    const size_t text = line.find("  ", line.find(flag) + flag.size());
    // Without its comma the name can be given to the parser and serve as the key looked up below.
    if (flag.back() == ',') flag.pop_back();  // "--help, -h"
    ASSERT_NE(text, std::string::npos) << line;
    described[flag] = line.substr(line.find_first_not_of(' ', text));
    // Every flag the help names is one the command line takes.
    const ParseResult r = ParseCommandLine({flag});
    // A flag that wants a value still fails here, with "needs a value"; that is fine, as only
    // being unknown counts.
    EXPECT_EQ(r.error.find("unknown flag"), std::string::npos) << line;
  }
  for (const char* flag : {"--level", "--save", "--reset", "--seed", "--assets", "--headless", "--seconds",
                           "--autoplay", "--screenshot", "--validate", "--log-level", "--demo", "--help"}) {
    // Must come before described[flag] is read, since indexing a map with a missing key would add
    // an empty description.
    ASSERT_TRUE(described.count(flag)) << flag << " has no line in\n" << Usage();
    // Three spaces mean about four words, enough to rule out a description that merely repeats the
    // flag's name.
    EXPECT_GE(std::count(described[flag].begin(), described[flag].end(), ' '), 3) << flag << ": " << described[flag];
  }
}

}  // namespace
}  // namespace eh::app

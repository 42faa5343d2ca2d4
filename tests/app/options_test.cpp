#include "app/options.h"

#include <gtest/gtest.h>

#include <string>

namespace eh::app {
namespace {

TEST(CommandLine, GoodLinesParse) {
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

}  // namespace
}  // namespace eh::app

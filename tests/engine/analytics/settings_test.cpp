// Where events go: the endpoint check, the outbox beside the save, and which key and endpoint a
// run takes from the build, the environment and the command line.
#include "engine/analytics/settings.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "engine/analytics/utc_time.h"
#include "engine/analytics/uuid.h"

namespace eh::analytics {
namespace {

TEST(Endpoint, OnlyPlainHttpAndHttpsBaseUrlsPass) {
  struct Case {
    const char* url;
    const char* problem;  // "" = accepted
  };
  const Case cases[] = {
      {"http://127.0.0.1:8000", ""},
      {"https://collector.example.com", ""},
      {"https://collector.example.com/ingest/", ""},
      {"HTTPS://Collector.Example.com", ""},
      {"ftp://collector.example.com", "not an http:// or https:// URL"},
      {"file:///etc/passwd", "not an http:// or https:// URL"},
      {"gopher://x", "not an http:// or https:// URL"},
      {"http:collector.example.com", "not an http:// or https:// URL"},
      {"collector.example.com", "not an http:// or https:// URL"},
      {"http://", "not a URL"},
      {"http://host/?x=1", "has a query"},
      {"http://host/#top", "has a fragment"},
      {"http://host/ path", "blank or a control character"},
      {"http://host/\r\nX-Injected: 1", "blank or a control character"},
      {"", "not an http:// or https:// URL"},
  };
  for (const Case& c : cases) {
    const std::string problem = CheckEndpoint(c.url);
    if (*c.problem == '\0') {
      EXPECT_EQ(problem, "") << c.url;
    } else {
      EXPECT_NE(problem.find(c.problem), std::string::npos) << c.url << ": " << problem;
    }
  }
}

TEST(Endpoint, TheLogSeesNoCredentials) {
  EXPECT_EQ(EndpointForLog("https://user:secret@collector.example.com:8443/ingest"),
            "https://collector.example.com:8443");
  EXPECT_EQ(EndpointForLog("http://127.0.0.1:8000/"), "http://127.0.0.1:8000");
}

TEST(Endpoint, NothingIsSentWithoutAKeyOrAGoodEndpoint) {
  EXPECT_EQ(WhyNotSent({.endpoint = "http://127.0.0.1:1", .apiKey = "k"}), "");
  EXPECT_EQ(WhyNotSent({.endpoint = "", .apiKey = "k"}), "no collector endpoint is set");
  EXPECT_EQ(WhyNotSent({.endpoint = "http://127.0.0.1:1", .apiKey = ""}), "no analytics key is set");
  EXPECT_NE(WhyNotSent({.endpoint = "ftp://x", .apiKey = "k"}).find("not an http"), std::string::npos);
}

TEST(OutboxPath, SitsBesideTheSaveAndNowhereForAnInMemorySave) {
  EXPECT_EQ(OutboxPathBeside("/home/p/.local/share/emberhold/save.db"), "/home/p/.local/share/emberhold/analytics.db");
  EXPECT_EQ(OutboxPathBeside("runs/run.db"), "runs/analytics.db");
  EXPECT_EQ(OutboxPathBeside("run.db"), "analytics.db");
  EXPECT_EQ(OutboxPathBeside(":memory:"), "");
  EXPECT_EQ(OutboxPathBeside(""), "");
  EXPECT_EQ(OutboxPathBeside("/tmp/analytics.db"), "");  // never the save file itself
}

TEST(Destination, TheCommandLineAndTheEnvironmentOverrideTheBuild) {
  const Destination built{.endpoint = "https://built.example.com", .apiKey = "built-key"};
  struct Case {
    std::optional<std::string> flag;
    const char* environment;
    bool playerRun;
    Destination want;
  };
  const Case cases[] = {
      {std::nullopt, nullptr, true, built},
      {std::nullopt, "env-key", true, {"https://built.example.com", "env-key"}},
      {std::nullopt, "", true, built},  // an empty variable is no key
      {"http://127.0.0.1:9", nullptr, true, {"http://127.0.0.1:9", "built-key"}},
      // Without a player the build's endpoint is never used.
      {std::nullopt, "env-key", false, {"", "env-key"}},
      {"http://127.0.0.1:9", "env-key", false, {"http://127.0.0.1:9", "env-key"}},
  };
  for (const Case& c : cases) {
    const Destination got = ChooseDestination(c.flag, c.environment, c.playerRun, built);
    EXPECT_EQ(got.endpoint, c.want.endpoint);
    EXPECT_EQ(got.apiKey, c.want.apiKey);
  }
}

TEST(Ids, UuidsAreVersionFourAndDistinct) {
  UuidSource ids;
  std::set<std::string> seen;
  const std::regex shape("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  for (int i = 0; i < 1000; ++i) {
    const std::string id = ids.Next();
    ASSERT_TRUE(std::regex_match(id, shape)) << id;
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 1000u);
  EXPECT_NE(UuidSource().Next(), UuidSource().Next());  // each source seeds itself anew
}

TEST(Ids, TimesAreIsoUtcWithMilliseconds) {
  const Clock::time_point t = Clock::from_time_t(1773476102) + std::chrono::milliseconds(7);
  EXPECT_EQ(IsoUtc(t), "2026-03-14T08:15:02.007Z");
  EXPECT_EQ(IsoUtc(Clock::from_time_t(0) - std::chrono::milliseconds(1)), "1969-12-31T23:59:59.999Z");
}

}  // namespace
}  // namespace eh::analytics

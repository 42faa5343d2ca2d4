// The outbox service against a stand-in collector on 127.0.0.1: what reaches it and in which
// form, what waits while it is down or failing, what is dropped, and what the quit leaves.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <thread>

#include "engine/analytics/outbox_service.h"
#include "engine/analytics/utc_time.h"
#include "engine/core/log.h"
#include "support/temp_dir.h"
#include "support/test_collector.h"

namespace eh::analytics {
namespace {

using namespace std::chrono_literals;
using test::TestCollector;

// A wall clock the test moves; the sender thread reads it too.
class TestClock {
 public:
  explicit TestClock(Clock::time_point start)
      : ticks_(std::make_shared<std::atomic<Clock::rep>>(start.time_since_epoch().count())) {}
  std::function<Clock::time_point()> reader() const {
    return [ticks = ticks_] { return Clock::time_point(Clock::duration(ticks->load())); };
  }
  void Advance(Clock::duration by) { *ticks_ += by.count(); }

 private:
  std::shared_ptr<std::atomic<Clock::rep>> ticks_;
};

struct Delivery : ::testing::Test {
  test::TempDir dir;

  std::string path() const { return dir.str() + "/analytics.db"; }
  // The game's settings with waits short enough for a test.
  Settings Fast(const std::string& endpoint, const std::string& key = "phc_test") const {
    Settings s;
    s.outboxPath = path();
    s.endpoint = endpoint;
    s.apiKey = key;
    s.backoff = {.first = 10ms, .longest = 40ms, .longestRetryAfter = 300ms};
    s.connectTimeout = 1000ms;
    s.requestTimeout = 2000ms;
    s.quitGrace = 1000ms;
    return s;
  }
  std::unique_ptr<OutboxService> Open(Settings settings) const {
    std::string error;
    std::unique_ptr<OutboxService> service = OutboxService::Open(std::move(settings), error);
    EXPECT_TRUE(service) << error;
    return service;
  }
  // Reports `count` events "e" with "n" = first, first + 1, ... and asks for them to be sent.
  static void ReportNumbered(OutboxService& service, int count, int first = 0) {
    for (int i = 0; i < count; ++i) service.Report("e", {{"n", first + i}});
    service.Send();
  }
  // Waits up to 5 s until the outbox holds `count` events.
  static bool WaitForWaiting(OutboxService& service, int64_t count) {
    for (auto until = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < until;) {
      if (service.Waiting() == count) return true;
      std::this_thread::sleep_for(2ms);
    }
    return service.Waiting() == count;
  }
  static std::vector<int> Numbers(const std::vector<nlohmann::json>& events) {
    std::vector<int> out;
    for (const nlohmann::json& e : events) out.push_back(e["properties"]["n"].get<int>());
    return out;
  }
  static std::vector<int> Range(int from, int count) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i) out.push_back(from + i);
    return out;
  }
};

TEST_F(Delivery, EventsReachTheCollectorInTheBatchFormat) {
  TestCollector collector;
  Settings settings = Fast(collector.url() + "/");
  const Clock::time_point at = Clock::from_time_t(1773476102) + 250ms;
  settings.clock = [at] { return at; };
  auto service = Open(settings);
  service->Report("building_upgraded", {{"building_title", "Campfire"}, {"building_level", "2"}, {"level_number", 0}});
  service->Report("area_unlocked", {{"area_id", "Quarry"}});
  service->Activate({});  // after the reports, so that they go in one batch
  service->Send();
  ASSERT_TRUE(collector.WaitForAccepted(2));

  const TestCollector::Request request = collector.requests().at(0);
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.path, "/batch/");
  EXPECT_EQ(request.headers.at("content-type"), "application/json");
  const auto body = nlohmann::ordered_json::parse(request.body);
  EXPECT_EQ(body["api_key"], "phc_test");
  ASSERT_EQ(body["batch"].size(), 2u);
  const auto& first = body["batch"][0];
  EXPECT_EQ(first["event"], "building_upgraded");
  EXPECT_EQ(first["distinct_id"], service->installId());
  EXPECT_EQ(first["timestamp"], "2026-03-14T08:15:02.250Z");
  EXPECT_TRUE(std::regex_match(first["uuid"].get<std::string>(),
                               std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
  EXPECT_NE(first["uuid"], body["batch"][1]["uuid"]);
  // The event's own properties in their order and kinds, then the session.
  const std::string session = first["properties"]["$session_id"];
  EXPECT_EQ(first["properties"].dump(), R"({"building_title":"Campfire","building_level":"2","level_number":0,)"
                                        R"("$session_id":")" +
                                            session + R"("})");
  EXPECT_EQ(body["batch"][1]["properties"]["$session_id"], session);
  EXPECT_NE(session, service->installId());
  EXPECT_TRUE(WaitForWaiting(*service, 0));
}

TEST_F(Delivery, ALongPauseBetweenReportsStartsANewSession) {
  TestCollector collector;
  Settings settings = Fast(collector.url());
  TestClock clock(Clock::from_time_t(1773476100));
  settings.clock = clock.reader();
  auto service = Open(settings);
  service->Activate({.sessionTimeout = 300});
  const std::chrono::seconds steps[] = {0s, 299s, 301s, 10s};
  for (std::chrono::seconds step : steps) {
    clock.Advance(step);
    service->Report("e", {});
  }
  service->Send();
  ASSERT_TRUE(collector.WaitForAccepted(4));
  std::vector<std::string> sessions;
  for (const nlohmann::json& e : collector.accepted()) sessions.push_back(e["properties"]["$session_id"]);
  EXPECT_EQ(sessions[0], sessions[1]);
  EXPECT_NE(sessions[1], sessions[2]);
  EXPECT_EQ(sessions[2], sessions[3]);
}

TEST_F(Delivery, BatchesCarryAtMostAHundredEventsOldestFirst) {
  TestCollector collector;
  auto service = Open(Fast(collector.url()));
  ReportNumbered(*service, 250);  // all recorded before the sender starts
  service->Activate({});
  ASSERT_TRUE(collector.WaitForAccepted(250));
  std::vector<size_t> sizes;
  for (const TestCollector::Request& r : collector.requests())
    sizes.push_back(nlohmann::json::parse(r.body)["batch"].size());
  EXPECT_EQ(sizes, (std::vector<size_t>{100, 100, 50}));
  EXPECT_EQ(Numbers(collector.accepted()), Range(0, 250));
}

TEST_F(Delivery, WithTheCollectorDownEventsWaitAndArriveOnceItIsUp) {
  const int port = test::ClosedPort();
  auto service = Open(Fast("http://127.0.0.1:" + std::to_string(port)));
  LogCapture log;
  ReportNumbered(*service, 3);
  service->Activate({});
  std::this_thread::sleep_for(100ms);  // a few failed tries
  EXPECT_EQ(service->Waiting(), 3);
  EXPECT_EQ(log.Count("3 events not sent to http://127.0.0.1", LogLevel::Warn), 1);  // once, not per try

  TestCollector collector(port);
  ASSERT_TRUE(collector.WaitForAccepted(3));
  EXPECT_EQ(Numbers(collector.accepted()), Range(0, 3));
  EXPECT_TRUE(WaitForWaiting(*service, 0));
  service->Shutdown();
  EXPECT_EQ(log.Count("answers again", LogLevel::Info), 1);
}

TEST_F(Delivery, WhatARunCouldNotSendArrivesOnTheNextRun) {
  std::string installId;
  {
    Settings settings = Fast("http://127.0.0.1:" + std::to_string(test::ClosedPort()));
    settings.quitGrace = 50ms;
    auto service = Open(settings);
    installId = service->installId();
    service->Activate({});
    ReportNumbered(*service, 3);
    service->Shutdown();
    EXPECT_EQ(service->Waiting(), 3);
  }
  TestCollector collector;
  auto service = Open(Fast(collector.url()));
  service->Activate({});
  ReportNumbered(*service, 2, 3);
  ASSERT_TRUE(collector.WaitForAccepted(5));
  EXPECT_EQ(Numbers(collector.accepted()), Range(0, 5));
  for (const nlohmann::json& e : collector.accepted()) EXPECT_EQ(e["distinct_id"], installId);
}

TEST_F(Delivery, AFailingCollectorGetsTheBatchAgainUntilItTakesIt) {
  struct Case {
    const char* what;
    std::vector<TestCollector::Answer> script;
  };
  const Case cases[] = {
      {"500 then 200", {{.status = 500}}},
      {"503, 429 then 200", {{.status = 503}, {.status = 429}}},
      {"a redirect to another protocol is not followed", {{.status = 307, .headers = "Location: file:///tmp/x\r\n"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir own;
    TestCollector collector;
    collector.Script(c.script);
    Settings settings = Fast(collector.url());
    settings.outboxPath = own.str() + "/analytics.db";
    auto service = Open(settings);
    service->Activate({});
    ReportNumbered(*service, 1);
    ASSERT_TRUE(collector.WaitForAccepted(1));
    EXPECT_TRUE(WaitForWaiting(*service, 0));
    const std::vector<TestCollector::Request> requests = collector.requests();
    ASSERT_EQ(requests.size(), c.script.size() + 1);
    std::set<std::string> ids;
    for (const TestCollector::Request& r : requests) ids.insert(nlohmann::json::parse(r.body)["batch"][0]["uuid"]);
    EXPECT_EQ(ids.size(), 1u);  // the same event each time
    EXPECT_EQ(collector.accepted().size(), 1u);
    service->Shutdown();  // the sender's counts are final
    EXPECT_EQ(service->delivered(), 1);
  }
}

TEST_F(Delivery, ARedirectWithinHttpIsFollowedWithTheBatch) {
  TestCollector collector;
  collector.Script({{.status = 307, .headers = "Location: /moved/batch/\r\n"}});
  auto service = Open(Fast(collector.url()));
  service->Activate({});
  ReportNumbered(*service, 1);
  ASSERT_TRUE(collector.WaitForAccepted(1));
  const std::vector<TestCollector::Request> requests = collector.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].method, "POST");
  EXPECT_EQ(requests[1].path, "/moved/batch/");
  EXPECT_EQ(requests[1].body, requests[0].body);
}

TEST_F(Delivery, RetryAfterHoldsTheNextTryBack) {
  TestCollector collector;
  collector.Script({{.status = 429, .headers = "Retry-After: 1\r\n"}});  // cut to 300 ms by the settings
  auto service = Open(Fast(collector.url()));
  service->Activate({});
  ReportNumbered(*service, 1);
  ASSERT_TRUE(collector.WaitForAccepted(1));
  const std::vector<TestCollector::Request> requests = collector.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_GE(requests[1].at - requests[0].at, 290ms);
}

TEST_F(Delivery, ARefusedBatchIsDroppedWithOneLineAndTheNextGoesThrough) {
  TestCollector collector;
  collector.Script({{.status = 400}});
  auto service = Open(Fast(collector.url()));
  LogCapture log;
  ReportNumbered(*service, 2);
  service->Activate({});
  ASSERT_TRUE(collector.WaitForRequests(1));
  ASSERT_TRUE(WaitForWaiting(*service, 0));
  ReportNumbered(*service, 1, 2);
  ASSERT_TRUE(collector.WaitForAccepted(1));
  EXPECT_EQ(Numbers(collector.accepted()), std::vector<int>{2});
  EXPECT_EQ(collector.requests().size(), 2u);
  service->Shutdown();
  EXPECT_EQ(service->dropped(), 1);
  EXPECT_EQ(log.Count("the collector refused a batch of 2 events (HTTP 400); dropped it", LogLevel::Warn), 1);
}

TEST_F(Delivery, WithoutAKeyOrAnEndpointEventsAreKeptAndNotSent) {
  TestCollector collector;
  struct Case {
    std::string endpoint;
    std::string key;
    const char* why;
  };
  const Case cases[] = {
      {collector.url(), "", "no analytics key is set"},
      {"", "phc_test", "no collector endpoint is set"},
      {"ftp://127.0.0.1", "phc_test", "the endpoint is not an http:// or https:// URL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    test::TempDir own;
    Settings settings = Fast(c.endpoint, c.key);
    settings.outboxPath = own.str() + "/analytics.db";
    auto service = Open(settings);
    LogCapture log;
    service->Activate({});
    service->Activate({});
    ReportNumbered(*service, 2);
    std::this_thread::sleep_for(30ms);
    service->Shutdown();
    EXPECT_EQ(
        log.Count(std::string("are kept in \"") + settings.outboxPath + "\" and not sent: " + c.why, LogLevel::Info),
        1);
    EXPECT_EQ(service->Waiting(), 2);
  }
  EXPECT_TRUE(collector.requests().empty());
}

TEST_F(Delivery, TheQuitDeliversWhatWaits) {
  TestCollector collector;
  auto service = Open(Fast(collector.url()));
  service->Activate({});
  ReportNumbered(*service, 120);
  service->Shutdown();
  EXPECT_EQ(collector.accepted().size(), 120u);
  EXPECT_EQ(service->Waiting(), 0);
}

TEST_F(Delivery, TheQuitWaitsForASlowCollectorNoLongerThanItsGrace) {
  TestCollector collector;
  collector.Script({{.hang = true}});
  Settings settings = Fast(collector.url());
  settings.quitGrace = 200ms;
  auto service = Open(settings);
  service->Activate({});
  ReportNumbered(*service, 1);
  ASSERT_TRUE(collector.WaitForRequests(1));
  const auto start = std::chrono::steady_clock::now();
  service->Shutdown();
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_GE(took, 150ms);
  EXPECT_LT(took, 700ms);
  EXPECT_EQ(service->Waiting(), 1);  // kept for the next run
}

TEST_F(Delivery, TheOutboxKeepsItsLimitsOldestFirst) {
  Settings settings = Fast("");
  settings.maxEvents = 6;
  TestClock clock(Clock::from_time_t(1773476100) - std::chrono::hours(24 * 31));
  settings.clock = clock.reader();
  auto service = Open(settings);
  ReportNumbered(*service, 2);  // 31 days before the others
  clock.Advance(std::chrono::hours(24 * 31));
  ReportNumbered(*service, 5, 2);
  LogCapture log;
  service->Activate({});
  // One over the count, and one more over the age.
  EXPECT_TRUE(WaitForWaiting(*service, 5));
  service->Shutdown();
  EXPECT_EQ(log.Count("keeps at most 6 events of the last 30 days; dropped the 2 oldest", LogLevel::Warn), 1);
}

TEST_F(Delivery, TheKeyIsNeverWrittenToTheOutbox) {
  TestCollector collector;
  collector.Script({{.status = 500}});
  const std::string key = "phc_secret_0123456789";
  Settings settings = Fast(collector.url(), key);
  settings.quitGrace = 0ms;
  auto service = Open(settings);
  service->Activate({});
  ReportNumbered(*service, 3);
  ASSERT_TRUE(collector.WaitForRequests(1));
  EXPECT_NE(collector.requests()[0].body.find(key), std::string::npos);  // it is sent...
  service->Shutdown();
  for (const char* suffix : {"", "-wal"}) {  // ...and never kept
    std::ifstream file(path() + suffix, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find(key), std::string::npos) << suffix;
    EXPECT_EQ(bytes.find("secret"), std::string::npos) << suffix;
  }
}

}  // namespace
}  // namespace eh::analytics

// The waits between failed sends, and the collector's Retry-After.
#include "engine/analytics/backoff.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/analytics/http_client.h"

namespace eh::analytics {
namespace {

using namespace std::chrono_literals;

TEST(Backoff, WaitsDoubleWithJitterUpToTheLongestAndStartOverAfterASuccess) {
  Backoff backoff({.first = 1000ms, .longest = 8000ms, .longestRetryAfter = 60000ms}, 42);
  const Millis ceilings[] = {1000ms, 2000ms, 4000ms, 8000ms, 8000ms, 8000ms};
  for (Millis ceiling : ceilings) {
    const Millis wait = backoff.Failed();
    EXPECT_GE(wait, ceiling / 2);
    EXPECT_LE(wait, ceiling);
  }
  EXPECT_EQ(backoff.failures(), 6);
  std::set<int64_t> atTheTop;
  for (int i = 0; i < 20; ++i) atTheTop.insert(backoff.Failed().count());
  EXPECT_GT(atTheTop.size(), 5u);  // jitter: games that failed together do not retry together
  backoff.Succeeded();
  EXPECT_LE(backoff.Failed(), 1000ms);
  // Many failures never overflow the doubling.
  for (int i = 0; i < 200; ++i) EXPECT_LE(backoff.Failed(), 8000ms);
}

TEST(Backoff, RetryAfterIsAFloorUpToItsLimit) {
  Backoff backoff({.first = 1000ms, .longest = 8000ms, .longestRetryAfter = 30000ms}, 1);
  EXPECT_EQ(backoff.Failed(20000ms), 20000ms);
  EXPECT_EQ(backoff.Failed(Millis(24 * 3600 * 1000)), 30000ms);
  const Millis wait = backoff.Failed(10ms);  // shorter than the third backoff, which holds
  EXPECT_GE(wait, 2000ms);
}

TEST(RetryAfter, ReadsSecondsAndHttpDates) {
  const Clock::time_point now = Clock::from_time_t(1773476100);  // Sat, 14 Mar 2026 08:15:00 GMT
  EXPECT_EQ(ParseRetryAfter("120", now), Millis(120000));
  EXPECT_EQ(ParseRetryAfter(" 0 ", now), Millis(0));
  EXPECT_EQ(ParseRetryAfter("Sat, 14 Mar 2026 08:16:30 GMT", now), Millis(90000));
  EXPECT_EQ(ParseRetryAfter("Sat, 14 Mar 2026 08:00:00 GMT", now), Millis(0));  // already past
  EXPECT_EQ(ParseRetryAfter("99999999999999999999", now), Millis(std::chrono::hours(24 * 365)));
  EXPECT_FALSE(ParseRetryAfter("soon", now));
  EXPECT_FALSE(ParseRetryAfter("", now));
  EXPECT_FALSE(ParseRetryAfter("-5", now));
}

}  // namespace
}  // namespace eh::analytics

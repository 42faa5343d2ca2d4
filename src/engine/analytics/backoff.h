#pragma once
// The waits between failed sends: doubling from the first wait up to the longest, each drawn
// at random from its upper half so that many games that lost the collector together do not
// come back together. A collector's Retry-After is a floor under the wait.
#include <cstdint>
#include <optional>
#include <random>

#include "engine/analytics/settings.h"

namespace eh::analytics {

class Backoff {
 public:
  Backoff(const BackoffSettings& settings, uint64_t seed);

  // The wait before the next try after one more failure; at least `retryAfter` (cut to
  // `longestRetryAfter`) when the collector asked for one.
  Millis Failed(std::optional<Millis> retryAfter = std::nullopt);
  // A success: the next failure waits the first wait again.
  void Succeeded() { failures_ = 0; }
  int failures() const { return failures_; }

 private:
  BackoffSettings settings_;
  std::mt19937_64 random_;
  int failures_ = 0;
};

}  // namespace eh::analytics

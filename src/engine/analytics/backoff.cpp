/*
 * Turns the count of failures since the last success into a random wait.
 */
#include "engine/analytics/backoff.h"

#include <algorithm>

namespace eh::analytics {

Backoff::Backoff(const BackoffSettings& settings, uint64_t seed) : settings_(settings), random_(seed) {}

Millis Backoff::Failed(std::optional<Millis> retryAfter) {
  const int doublings = std::min(failures_, 40);
  ++failures_;
  const int64_t first = std::max<int64_t>(settings_.first.count(), 1);
  const int64_t longest = std::max(settings_.longest.count(), first);
  int64_t ceiling = first;
  // With a first wait of 1000 and a longest of 60000, the fourth failure doubles three times to
  // 8000, so the draw falls between 4000 and 8000.
  for (int i = 0; i < doublings && ceiling < longest; ++i) ceiling *= 2;
  ceiling = std::min(ceiling, longest);
  std::uniform_int_distribution<int64_t> half(ceiling / 2, ceiling);
  Millis wait(half(random_));
  if (retryAfter) wait = std::max(wait, std::clamp(*retryAfter, Millis(0), settings_.longestRetryAfter));
  return wait;
}

}  // namespace eh::analytics

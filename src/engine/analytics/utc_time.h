#pragma once
// Event times as ISO-8601 UTC text, which also sorts in time order.
#include <string>

#include "engine/analytics/settings.h"

namespace eh::analytics {

// "2026-03-14T08:15:02.123Z": UTC, milliseconds, always 24 characters for years 1000..9999.
std::string IsoUtc(Clock::time_point time);

}  // namespace eh::analytics

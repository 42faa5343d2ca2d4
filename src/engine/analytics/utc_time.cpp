/*
 * Turns a wall-clock time into UTC text by splitting it into whole seconds and a millisecond rest.
 */
#include "engine/analytics/utc_time.h"

#include <cstdio>
#include <ctime>

namespace eh::analytics {

std::string IsoUtc(Clock::time_point time) {
  using std::chrono::duration_cast;
  const auto sinceEpoch = duration_cast<Millis>(time.time_since_epoch()).count();
  std::time_t seconds = static_cast<std::time_t>(sinceEpoch / 1000);
  long long millis = sinceEpoch % 1000;
  // Division rounds toward zero, so times before 1970 leave a negative rest: -1 ms becomes second
  // -1 and 999 ms.
  if (millis < 0) {
    millis += 1000;
    seconds -= 1;
  }
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03lldZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
  return text;
}

}  // namespace eh::analytics

#pragma once
// What the outbox service records to and sends to, with the limits it keeps. Defaults are the
// game's; tests shorten the waits.
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace eh::analytics {

using Clock = std::chrono::system_clock;
using Millis = std::chrono::milliseconds;

struct BackoffSettings {
  Millis first{1000};      // wait after the first failure of a run of failures [Limit: > 0]
  Millis longest{300000};  // no wait grows past this [Limit: >= first]
  // A collector's Retry-After is honoured up to this; a longer one is cut to it [Limit: >= 0].
  Millis longestRetryAfter{3600000};
};

struct Settings {
  std::string outboxPath{};  // the outbox file, made when missing [Limit: a file path]
  // The collector, e.g. "https://collector.example.com": batches go to "{endpoint}/batch/".
  // "" keeps every event and sends none; so does an empty `apiKey`.
  std::string endpoint{};
  std::string apiKey{};          // a secret: never logged and never written to the outbox
  size_t batchSize = 100;        // events per request, oldest first [Limit: >= 1]
  Millis connectTimeout{5000};   // [Limit: > 0]
  Millis requestTimeout{15000};  // a whole request, connection included [Limit: > 0]
  BackoffSettings backoff{};
  // The outbox keeps at most this many events and none older than `maxAge`; the oldest go
  // first, with a count in the log.
  size_t maxEvents = 10000;  // [Limit: >= 1]
  std::chrono::hours maxAge{24 * 30};
  Millis quitGrace{2000};  // what Shutdown gives the sender to deliver what waits [Limit: >= 0]
  // The wall clock events are stamped with; tests replace it.
  std::function<Clock::time_point()> clock = [] { return Clock::now(); };
};

// "" when `endpoint` is a URL a batch may go to: http or https, a host, no query or fragment;
// else one line saying what is wrong with it.
std::string CheckEndpoint(const std::string& endpoint);

// "" when events recorded with `settings` are sent; else why they are only kept (no key, no
// endpoint, an endpoint CheckEndpoint refuses).
std::string WhyNotSent(const Settings& settings);

// The endpoint as it may appear in the log: scheme, host and port, without any user or
// password it carries.
std::string EndpointForLog(const std::string& endpoint);

// "analytics.db" in the folder of the save file `savePath`; "" for an in-memory save
// (":memory:" keeps nothing, analytics included) and for a save itself named "analytics.db".
std::string OutboxPathBeside(const std::string& savePath);

// Where a run sends. The key and the endpoint come from the build; the environment's key
// replaces the built one, and the command line's endpoint replaces the built one. A run with no
// player at the controls (headless, the bot, a screenshot) sends only to an endpoint given on
// the command line.
struct Destination {
  std::string endpoint{};
  std::string apiKey{};
};
Destination BuiltDestination();
Destination ChooseDestination(const std::optional<std::string>& endpointFlag, const char* keyFromEnvironment,
                              bool playerRun, const Destination& built = BuiltDestination());

}  // namespace eh::analytics

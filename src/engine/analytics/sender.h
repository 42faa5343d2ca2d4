#pragma once
// The outbox's one background thread: it sends the oldest events in batches and deletes them
// once the collector has answered 2xx. Network errors, 5xx and 429 keep the batch and wait (see
// backoff.h, honouring Retry-After); any other answer but 3xx drops the batch with one log line,
// so one batch the collector refuses cannot hold up the rest. It also keeps the outbox within
// its limits and folds its log into the file.
//
// Without an endpoint or key it only keeps the outbox within its limits.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "engine/analytics/backoff.h"
#include "engine/analytics/http_client.h"
#include "engine/analytics/outbox.h"
#include "engine/analytics/settings.h"

namespace eh::analytics {

class Sender {
 public:
  // Starts the thread; `outbox` and `settings` must outlive the sender.
  Sender(Outbox& outbox, const Settings& settings);
  // Stop(Millis(0)) unless stopped already.
  ~Sender();
  Sender(const Sender&) = delete;
  Sender& operator=(const Sender&) = delete;

  // Wakes the thread to send what waits, unless it is waiting out a failure.
  void Wake();
  // Gives the thread up to `grace` to deliver what waits (cutting a request short at the end of
  // it) and joins it. What is left stays in the outbox for the next run.
  void Stop(Millis grace);

  // Batches the collector took, and batches it refused and that were dropped (tests, the log).
  int64_t delivered() const;
  int64_t dropped() const;

 private:
  using Steady = std::chrono::steady_clock;
  enum class Outcome { Delivered, Dropped, Retry, Idle };

  void Run();
  // One batch: read, post, and delete or keep it.
  Outcome SendOne();
  void KeepWithinLimits();

  Outbox& outbox_;
  const Settings& settings_;
  const bool sending_;
  const std::string url_;
  HttpClient http_;
  Backoff backoff_;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool woken_ = true;  // what an earlier run left is sent at once
  bool stopping_ = false;
  Steady::time_point stopBy_ = Steady::time_point::max();
  Steady::time_point retryAt_ = Steady::time_point::min();
  int64_t delivered_ = 0;
  int64_t dropped_ = 0;
  bool failingLogged_ = false;  // one line per run of failures, not one per try
  std::thread thread_;          // last: started once everything above is set
};

}  // namespace eh::analytics

#pragma once
// One HTTP POST at a time to the collector, with libcurl, on the thread that calls Post.
// The URL is outside input: only http and https are spoken, redirects are followed only to
// http or https (only to https from https) and at most three times, and a request can be cut
// short from another thread (Interrupt) or by a deadline.
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "engine/analytics/settings.h"

namespace eh::analytics {

struct PostResult {
  long status = 0;                   // the HTTP status; 0 when no answer came
  std::string error;                 // why no answer came ("" when one did)
  std::optional<Millis> retryAfter;  // the answer's Retry-After, when it had one
};

class HttpClient {
 public:
  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // POSTs `body` (JSON) to `url` and waits for the answer, at most `connectTimeout` for the
  // connection and `timeout` in all, and never past the cut set by CutAt.
  PostResult Post(const std::string& url, const std::string& body, Millis connectTimeout, Millis timeout);
  // From any thread: the Post under way and every later one end at `when` at the latest.
  void CutAt(std::chrono::steady_clock::time_point when);

 private:
  struct Handles;
  std::unique_ptr<Handles> handles_;
  std::atomic<std::chrono::steady_clock::rep> cutAt_;
};

// A Retry-After value, in seconds ("120") or as an HTTP date, as a wait from `now`; nothing
// when it is neither.
std::optional<Millis> ParseRetryAfter(const std::string& value, Clock::time_point now);

}  // namespace eh::analytics

/*
 * Sends a POST by driving one libcurl easy handle through a multi handle, so the waiting thread
 * can be woken and the deadline checked between steps. Post turns the timeout and the shared cut
 * time into curl limits, runs the transfer loop, then reports either an error text or a status
 * with the parsed Retry-After. CutAt touches just the atomic cut time and the multi handle's
 * wakeup, which lets it run beside a Post on another thread.
 */
#include "engine/analytics/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace eh::analytics {
namespace {

using Steady = std::chrono::steady_clock;

// Claims the whole chunk as taken; a smaller count would make libcurl fail the transfer, and with
// no callback the answer would go to stdout.
size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

// The easy handle goes before the header list because it still points at that list.
struct HttpClient::Handles {
  CURLM* multi = nullptr;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  char errorText[CURL_ERROR_SIZE] = {};
  ~Handles() {
    if (easy) curl_easy_cleanup(easy);
    if (multi) curl_multi_cleanup(multi);
    curl_slist_free_all(headers);
  }
};

HttpClient::HttpClient()
    : handles_(std::make_unique<Handles>()), cutAt_(Steady::time_point::max().time_since_epoch().count()) {
  GlobalInit();
  handles_->multi = curl_multi_init();
  handles_->easy = curl_easy_init();
  handles_->headers = curl_slist_append(handles_->headers, "Content-Type: application/json");
  // No "Expect: 100-continue" round trip before a large body.
  handles_->headers = curl_slist_append(handles_->headers, "Expect:");
}

HttpClient::~HttpClient() = default;

// The new time is stored before the wakeup, so the woken loop reads it. A wakeup sent between two
// polls still ends the next one at once.
void HttpClient::CutAt(Steady::time_point when) {
  cutAt_.store(when.time_since_epoch().count());
  if (handles_->multi) curl_multi_wakeup(handles_->multi);
}

PostResult HttpClient::Post(const std::string& url, const std::string& body, Millis connectTimeout, Millis timeout) {
  PostResult result;
  Handles& h = *handles_;
  if (!h.multi || !h.easy || !h.headers) {
    result.error = "libcurl cannot start";
    return result;
  }
  const auto cut = [this] { return Steady::time_point(Steady::duration(cutAt_.load())); };
  const Steady::time_point start = Steady::now();
  if (start >= cut()) {
    result.error = "no time left to send";
    return result;
  }
  // With a timeout of 10000 and the cut 2500 away, the total is 2500. The floor of 1 matters
  // because libcurl reads a timeout of 0 as no limit.
  const auto untilCut = std::chrono::duration_cast<Millis>(cut() - start);
  const Millis total = std::max(Millis(1), std::min(timeout, untilCut));

  CURL* easy = h.easy;
  // Clears the previous request's options but keeps live connections for reuse.
  curl_easy_reset(easy);
  const bool https = url.rfind("https://", 0) == 0;
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect may not leave http(s), nor step down from https to plain http.
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, https ? "https" : "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 3L);
  // Without this, libcurl would turn the POST into a GET on a 301, 302 or 303.
  curl_easy_setopt(easy, CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL));
  curl_easy_setopt(easy, CURLOPT_POST, 1L);
  // libcurl keeps this pointer without copying, so the body must stay alive until the transfer
  // ends.
  curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, h.headers);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "emberhold");
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::min(connectTimeout, total).count()));
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(total.count()));
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Discard);
  h.errorText[0] = '\0';
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, h.errorText);

  curl_multi_add_handle(h.multi, easy);
  bool cutShort = false;
  for (;;) {
    int running = 0;
    if (curl_multi_perform(h.multi, &running) != CURLM_OK) break;
    if (running == 0) break;
    const Steady::time_point now = Steady::now();
    if (now >= cut()) {
      cutShort = true;
      break;
    }
    // The extra millisecond offsets rounding down: with 0.4 ms left the poll waits 1, not 0, and
    // the loop doesn't spin.
    const auto wait = std::min(Millis(1000), std::chrono::duration_cast<Millis>(cut() - now) + Millis(1));
    curl_multi_poll(h.multi, nullptr, 0, static_cast<int>(wait.count()), nullptr);
  }
  // Starts as a failure, so a loop that broke off without a finished message isn't taken for
  // success.
  CURLcode code = CURLE_FAILED_INIT;
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(h.multi, &left)) {
    if (message->msg == CURLMSG_DONE && message->easy_handle == easy) code = message->data.result;
  }
  curl_multi_remove_handle(h.multi, easy);

  if (cutShort) {
    result.error = "cut short: the game is quitting";
    return result;
  }
  if (code != CURLE_OK) {
    result.error = h.errorText[0] ? h.errorText : curl_easy_strerror(code);
    return result;
  }
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &result.status);
  curl_header* header = nullptr;
  // The -1 picks the last request of a redirect chain, so the header belongs to the final answer.
  if (curl_easy_header(easy, "Retry-After", 0, CURLH_HEADER, -1, &header) == CURLHE_OK && header && header->value) {
    result.retryAfter = ParseRetryAfter(header->value, Clock::now());
  }
  return result;
}

std::optional<Millis> ParseRetryAfter(const std::string& value, Clock::time_point now) {
  const size_t begin = value.find_first_not_of(" \t");
  const size_t end = value.find_last_not_of(" \t");
  if (begin == std::string::npos) return std::nullopt;
  const std::string text = value.substr(begin, end - begin + 1);
  if (std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); })) {
    // Checked before stoll, which would throw on a number too long for its type.
    if (text.size() > 9) return Millis(std::chrono::hours(24 * 365));  // "never" in practice
    return std::chrono::duration_cast<Millis>(std::chrono::seconds(std::stoll(text)));
  }
  const time_t when = curl_getdate(text.c_str(), nullptr);
  if (when == -1) return std::nullopt;
  const auto wait = Clock::from_time_t(when) - now;
  // A date already past gives zero rather than a negative wait.
  return std::max(Millis(0), std::chrono::duration_cast<Millis>(wait));
}

}  // namespace eh::analytics

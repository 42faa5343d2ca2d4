/*
 * Runs one thread that alternates between waiting for a reason to work and posting batches until
 * the outbox is empty, a try fails or the grace ends. Other threads steer it through woken_,
 * stopping_ and stopBy_, set under mutex_ and signalled through wake_; backoff_ and failingLogged_
 * are used by the thread alone. A batch is posted first and deleted after the answer, so a crash
 * between the two repeats events instead of losing them.
 */
#include "engine/analytics/sender.h"

#include <random>

#include "engine/analytics/utc_time.h"
#include "engine/analytics/wire_format.h"
#include "engine/core/log.h"

namespace eh::analytics {
namespace {

std::string BatchUrl(std::string endpoint) {
  while (!endpoint.empty() && endpoint.back() == '/') endpoint.pop_back();
  return endpoint + "/batch/";
}

// What an answer means for the batch it answered.
enum class Verdict { Taken, TryAgain, Refused };

Verdict Judge(const PostResult& result) {
  const long s = result.status;
  if (s >= 200 && s < 300) return Verdict::Taken;
  // No answer, a collector in trouble, "too many requests" and "request timeout" pass; so does
  // an answer that is no verdict on the batch (1xx, a redirect that led nowhere).
  if (s == 0 || s >= 500 || s == 429 || s == 408 || s < 200 || (s >= 300 && s < 400)) return Verdict::TryAgain;
  // What is left is 4xx other than 408 and 429: a 400 ends here, a 429 does not.
  return Verdict::Refused;
}

std::string Seconds(Millis wait) { return Format("{}", static_cast<double>(wait.count()) / 1000.0); }

}  // namespace

Sender::Sender(Outbox& outbox, const Settings& settings)
    : outbox_(outbox),
      settings_(settings),
      sending_(WhyNotSent(settings).empty()),
      url_(BatchUrl(settings.endpoint)),
      backoff_(settings.backoff, std::random_device{}()),
      thread_([this] { Run(); }) {}

Sender::~Sender() {
  if (thread_.joinable()) Stop(Millis(0));
}

void Sender::Wake() {
  {
    // The flag changes under the mutex; otherwise the thread could test it, miss the change and
    // fall asleep just after the notify.
    std::lock_guard lock(mutex_);
    woken_ = true;
  }
  wake_.notify_all();
}

void Sender::Stop(Millis grace) {
  // A thread already joined cannot be joined again, so a second Stop returns here.
  if (!thread_.joinable()) return;
  const Steady::time_point by = Steady::now() + grace;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    stopBy_ = by;
  }
  // The thread may be inside a request, where it does not look at stopBy_. The client gets the
  // same deadline, so that join need not wait out a whole requestTimeout.
  http_.CutAt(by);
  wake_.notify_all();
  thread_.join();
}

int64_t Sender::delivered() const {
  std::lock_guard lock(mutex_);
  return delivered_;
}

int64_t Sender::dropped() const {
  std::lock_guard lock(mutex_);
  return dropped_;
}

void Sender::Run() {
  bool drained = false;  // the last round found the outbox empty
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      for (;;) {
        const Steady::time_point now = Steady::now();
        // A new wake may mean new rows, so the empty outbox seen last round no longer counts.
        if (woken_) drained = false;
        if (stopping_) {
          // Quitting: go on only while there is something to send and a try fits in the grace.
          if (!sending_ || drained || now >= stopBy_ || retryAt_ >= stopBy_) return;
          if (retryAt_ <= now) break;
          // No predicate is needed: after any wakeup the loop tests every condition afresh.
          wake_.wait_until(lock, retryAt_);
        } else if (retryAt_ > now) {
          // Only a stop ends a backoff early. A Wake during it leaves woken_ set, which is acted
          // on once the wait is over.
          wake_.wait_until(lock, retryAt_, [this] { return stopping_; });
        } else if (woken_) {
          break;
        } else {
          wake_.wait(lock, [this] { return woken_ || stopping_; });
        }
      }
      // Cleared before the work, not after, so a Wake arriving during the round leads to another
      // one.
      woken_ = false;
    }

    KeepWithinLimits();
    // Without a destination, trimming is the whole round, so a stop can end the thread right after
    // it.
    drained = !sending_;
    while (sending_) {
      const Outcome outcome = SendOne();
      if (outcome == Outcome::Idle) drained = true;
      if (outcome == Outcome::Idle || outcome == Outcome::Retry) break;
      std::lock_guard lock(mutex_);
      // Tested after each batch, so a full outbox cannot carry the thread past the deadline.
      if (stopping_ && Steady::now() >= stopBy_) break;
    }
    outbox_.Checkpoint();
  }
}

Sender::Outcome Sender::SendOne() {
  std::string error;
  const std::vector<OutboxRow> rows = outbox_.Oldest(settings_.batchSize, error);
  PostResult result;
  if (!error.empty()) {
    result.error = "the outbox cannot be read: " + error;
  } else if (rows.empty()) {
    return Outcome::Idle;
  } else {
    result = http_.Post(url_, BatchBody(settings_.apiKey, rows), settings_.connectTimeout, settings_.requestTimeout);
  }

  // A failed read is handled like a failed post: it waits out the backoff instead of retrying in a
  // tight loop.
  const Verdict verdict = error.empty() ? Judge(result) : Verdict::TryAgain;
  if (verdict == Verdict::TryAgain) {
    const Millis wait = backoff_.Failed(result.retryAfter);
    {
      std::lock_guard lock(mutex_);
      retryAt_ = Steady::now() + wait;
      woken_ = true;  // the batch is still there once the wait is over
    }
    // Status 0 means no HTTP answer came, so the error text has to explain the failure.
    const std::string why = result.status ? Format("HTTP {}", result.status) : result.error;
    if (!failingLogged_) {
      const std::string what = rows.empty() ? std::string("events") : Format("{} events", rows.size());
      LogWarn("analytics: {} not sent to {} ({}); they wait in the outbox, next try in {} s", what,
              EndpointForLog(settings_.endpoint), why, Seconds(wait));
      failingLogged_ = true;
    } else {
      LogDebug("analytics: still not sent ({}); next try in {} s", why, Seconds(wait));
    }
    return Outcome::Retry;
  }

  // Taken or refused, the collector has answered: the batch leaves the outbox either way.
  backoff_.Succeeded();
  // `rows` cannot be empty here: an empty read returned Idle and a failed one became TryAgain.
  if (!outbox_.DropThrough(rows.back().seq, error)) {
    // It will be sent again; the collector drops repeats by their event id.
    LogError("analytics: cannot delete {} sent events from the outbox: {}", rows.size(), error);
    std::lock_guard lock(mutex_);
    retryAt_ = Steady::now() + backoff_.Failed();
    woken_ = true;
    return Outcome::Retry;
  }
  if (failingLogged_) {
    LogInfo("analytics: the collector at {} answers again", EndpointForLog(settings_.endpoint));
    failingLogged_ = false;
  }
  if (verdict == Verdict::Refused) {
    LogWarn("analytics: the collector refused a batch of {} events (HTTP {}); dropped it", rows.size(), result.status);
  }
  std::lock_guard lock(mutex_);
  ++(verdict == Verdict::Taken ? delivered_ : dropped_);
  return verdict == Verdict::Taken ? Outcome::Delivered : Outcome::Dropped;
}

void Sender::KeepWithinLimits() {
  std::string error;
  // The age limit is passed as text in the form event times are stamped in, which sorts in time
  // order.
  const std::string oldestKept =
      IsoUtc(settings_.clock() - std::chrono::duration_cast<Clock::duration>(settings_.maxAge));
  const int64_t dropped = outbox_.Trim(settings_.maxEvents, oldestKept, error);
  if (dropped < 0) {
    LogError("analytics: cannot keep the outbox within its limits: {}", error);
  } else if (dropped > 0) {
    // Whole days only: the default 720 h shows as 30, and 36 h would show as 1.
    LogWarn("analytics: the outbox keeps at most {} events of the last {} days; dropped the {} oldest",
            settings_.maxEvents, settings_.maxAge.count() / 24, dropped);
  }
}

}  // namespace eh::analytics

/*
 * Sends each log line that passes the level filter to one shared sink, or to stderr when none is
 * set. LogHold and LogCapture work by swapping that sink for one that stores lines, so their
 * lifetimes must nest. One mutex guards the sink and the stored lines.
 */
#include "engine/core/log.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace eh {
namespace {
// Lines may come from the engine's own threads (the analytics sender): one line at a time.
std::atomic<LogLevel> gLevel = LogLevel::Info;
// Recursive because Release calls LogLine with the lock held, and a sink may itself log.
std::recursive_mutex gLineMutex;
LogSink gSink;

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "debug";
    case LogLevel::Info:
      return "info";
    case LogLevel::Warn:
      return "warn";
    case LogLevel::Error:
      return "error";
    default:
      return "";
  }
}
}  // namespace

// Matches against LevelName, so parsed and printed names agree. Case matters, "off" is rejected,
// and `out` is untouched on failure.
bool ParseLogLevel(std::string_view text, LogLevel& out) {
  for (LogLevel l : {LogLevel::Debug, LogLevel::Info, LogLevel::Warn, LogLevel::Error}) {
    if (text == LevelName(l)) {
      out = l;
      return true;
    }
  }
  return false;
}

void SetLogLevel(LogLevel level) { gLevel = level; }
LogLevel GetLogLevel() { return gLevel; }
void SetLogSink(LogSink sink) {
  std::lock_guard lock(gLineMutex);
  gSink = std::move(sink);
}

void LogLine(LogLevel level, const std::string& line) {
  if (level < gLevel) return;
  std::lock_guard lock(gLineMutex);
  if (gSink) {
    gSink(level, line);
    return;
  }
  std::fprintf(stderr, "[%s] %s\n", LevelName(level), line.c_str());
}

LogHold::LogHold() {
  std::lock_guard lock(gLineMutex);
  previous_ =
      std::exchange(gSink, [this](LogLevel level, const std::string& line) { held_.emplace_back(level, line); });
}

LogHold::~LogHold() {
  if (!holding_) return;
  std::lock_guard lock(gLineMutex);
  gSink = std::move(previous_);
}

void LogHold::Release() {
  if (!holding_) return;
  holding_ = false;
  std::lock_guard lock(gLineMutex);
  // The old sink returns before the replay; otherwise LogLine would append to `held_` while the
  // loop walks it.
  gSink = std::move(previous_);
  for (const auto& [level, line] : held_) LogLine(level, line);
  held_.clear();
}

LogCapture::LogCapture() : previousLevel_(gLevel) {
  gLevel = LogLevel::Debug;
  SetLogSink([this](LogLevel level, const std::string& line) {
    lines_.push_back(line);
    levels_.push_back(level);
  });
}

LogCapture::~LogCapture() {
  // Goes back to stderr, not to a sink that was set before the capture.
  SetLogSink({});
  gLevel = previousLevel_;
}

int LogCapture::Count(std::string_view needle, LogLevel level) const {
  // Other threads may be adding lines through the sink, which runs under this same lock.
  std::lock_guard lock(gLineMutex);
  int n = 0;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (levels_[i] >= level && lines_[i].find(needle) != std::string::npos) ++n;
  }
  return n;
}

}  // namespace eh

#pragma once
// Logging to stderr with a level filter. Content and save problems are reported here and the
// game carries on; programmer errors assert instead.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/format.h"

namespace eh {

enum class LogLevel { Debug = 0, Info = 1, Warn = 2, Error = 3, Off = 4 };

// Parses "debug", "info", "warn" or "error"; false for anything else.
bool ParseLogLevel(std::string_view text, LogLevel& out);

void SetLogLevel(LogLevel level);
LogLevel GetLogLevel();

// Replaces the output (stderr by default); tests capture lines with it. Empty restores stderr.
using LogSink = std::function<void(LogLevel, const std::string&)>;
void SetLogSink(LogSink sink);

void LogLine(LogLevel level, const std::string& line);

template <class... Args>
void LogDebug(std::string_view text, const Args&... args) {
  if (GetLogLevel() <= LogLevel::Debug) LogLine(LogLevel::Debug, Format(text, args...));
}
template <class... Args>
void LogInfo(std::string_view text, const Args&... args) {
  if (GetLogLevel() <= LogLevel::Info) LogLine(LogLevel::Info, Format(text, args...));
}
template <class... Args>
void LogWarn(std::string_view text, const Args&... args) {
  if (GetLogLevel() <= LogLevel::Warn) LogLine(LogLevel::Warn, Format(text, args...));
}
template <class... Args>
void LogError(std::string_view text, const Args&... args) {
  if (GetLogLevel() <= LogLevel::Error) LogLine(LogLevel::Error, Format(text, args...));
}

// Holds back the lines logged while it lives, for work whose lines only matter once it has
// succeeded (a content check that builds what the game then plays). Release passes them on in
// order; lines still held when it ends are dropped. One at a time; a LogCapture around it still
// gets the released lines.
class LogHold {
 public:
  LogHold();
  ~LogHold();
  LogHold(const LogHold&) = delete;
  LogHold& operator=(const LogHold&) = delete;

  void Release();

 private:
  LogSink previous_;
  std::vector<std::pair<LogLevel, std::string>> held_;
  bool holding_ = true;
};

// Collects log lines for the lifetime of the object (tests).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<std::string>& lines() const { return lines_; }
  // Number of captured lines at `level` or above that contain `needle`.
  int Count(std::string_view needle, LogLevel level = LogLevel::Debug) const;

 private:
  std::vector<std::string> lines_;
  std::vector<LogLevel> levels_;
  LogLevel previousLevel_;
};

}  // namespace eh

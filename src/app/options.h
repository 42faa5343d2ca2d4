#pragma once
// The command line of `emberhold`.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace eh::app {

struct AppOptions {
  std::optional<int> level;               // --level N: play this level [Limit: >= 1]
  std::optional<std::string> save;        // --save PATH: save file (":memory:" keeps nothing)
  bool reset = false;                     // --reset: start from an empty save
  uint64_t seed = 1;                      // --seed S
  std::optional<std::string> assets;      // --assets DIR: content folder
  bool headless = false;                  // --headless: no window, GL or audio device
  std::optional<double> seconds;          // --seconds T: stop after T s of game time [Limit: > 0]
  bool autoplay = false;                  // --autoplay: the built-in bot plays
  std::optional<std::string> screenshot;  // --screenshot FILE.png
  bool validate = false;                  // --validate: check the content and exit
  std::optional<std::string> demo;        // --demo NAME: a showcase scene instead of the game (see Demos())
  LogLevel logLevel = LogLevel::Info;
  // --analytics-endpoint URL: the collector this run sends its analytics to (http or https)
  std::optional<std::string> analyticsEndpoint;
  bool noAnalytics = false;  // --no-analytics: record and send no analytics at all
  bool help = false;
};

struct ParseResult {
  AppOptions options;
  std::string error;  // one line naming the bad argument; empty when the line was good
  bool ok() const { return error.empty(); }
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
// The --help text: the synopsis, then one line per flag saying what it does.
std::string Usage();
// The content folder: --assets, else $EMBERHOLD_ASSETS, else the folder this build was made
// from, else ./assets. The tests find the game's content the same way.
std::string ResolveAssetsDir(const AppOptions& options);
// The names --demo takes.
const std::vector<std::string>& Demos();

}  // namespace eh::app

/*
 * Turns the argument list into AppOptions, or into one line of error text. ParseCommandLine looks
 * each argument up in two tables, one of plain switches and one of flags with a value, whose
 * setters check the text before storing it. Parsing stops at the first bad argument. Checks that
 * need the content itself, such as whether a level exists, are left to the code that opens it;
 * ResolveAssetsDir tells that code where to look.
 */
#include "app/options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>

#include "engine/analytics/settings.h"
#ifndef EH_SOURCE_ASSETS
#define EH_SOURCE_ASSETS "assets"
#endif

namespace eh::app {
namespace {

// Accepts a number only if it fills the whole text: "12" passes, while "12x", " 12", "+12" and ""
// fail. A value too large for long long fails as well, through `ec`.
bool ParseInt(const std::string& text, long long& out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end;
}

// std::stod throws on text that is no number or is out of range, and the catch turns both into
// false. It also stops quietly at trailing text, so "2.5s" uses 3 of 4 characters and is refused.
// The isfinite test is for "inf" and "nan", which stod accepts.
bool ParseDouble(const std::string& text, double& out) {
  if (text.empty()) return false;
  size_t used = 0;
  try {
    out = std::stod(text, &used);
  } catch (...) {
    return false;
  }
  return used == text.size() && std::isfinite(out);
}

}  // namespace

// The one list that --demo is checked against and that its error message prints. Usage() spells
// the name out in its own text, so a new demo has to be added there too.
const std::vector<std::string>& Demos() {
  static const std::vector<std::string> names = {"render"};
  return names;
}

// Written by hand, apart from the parser's tables: a flag added to those needs its line here, and
// the defaults quoted must follow the initialisers in AppOptions.
std::string Usage() {
  return "usage: emberhold [flags]\n"
         "  --level N           play level N (1 up to the number of levels) instead of the saved one\n"
         "  --save PATH         the save file (default: save.db in the user's data folder); :memory: keeps nothing\n"
         "  --reset             start over: delete everything the save file holds (progress, level, settings)\n"
         "  --seed S            seed of the game's random numbers (default 1): the same seed plays the same run\n"
         "  --assets DIR        play the content in DIR instead of the game's own\n"
         "  --headless          run without a window, sound or GPU, as fast as the CPU allows\n"
         "  --seconds T         stop after T seconds of game time (headless runs never stop without it)\n"
         "  --autoplay          the built-in bot plays, printing one line per milestone\n"
         "  --screenshot F.png  play --seconds (1 s by default) at 540x960, write the last frame to F.png, exit\n"
         "  --validate          check every level, template and data file, then exit\n"
         "  --log-level L       what the log shows: debug, info (default), warn or error\n"
         "  --demo render       show the renderer's demo scene instead of the game\n"
         "  --analytics-endpoint URL  send the analytics events to this collector (http or https)\n"
         "  --no-analytics      record and send no analytics events\n"
         "  --help, -h          print this and exit\n";
}

// The first source that applies wins. A folder from --assets or the environment is returned even
// if it does not exist, so that callers can report the name the user gave instead of falling back
// to other content.
std::string ResolveAssetsDir(const AppOptions& options) {
  if (options.assets) return *options.assets;
  if (const char* env = std::getenv("EMBERHOLD_ASSETS"); env && *env) return env;
  if (std::filesystem::is_directory(EH_SOURCE_ASSETS)) return EH_SOURCE_ASSETS;
  return "assets";
}

// `args` leaves out the program's name. On an error the options read so far stay in the result, so
// test ok() before using them.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
  ParseResult r;
  AppOptions& o = r.options;
  using Setter = std::function<std::string(const std::string&)>;  // returns an error or ""
  // The setters write through `o` straight into the result. A repeated flag overwrites the earlier
  // value: --level 2 --level 5 leaves 5.
  const std::map<std::string, Setter> valued = {
      {"--level",
       [&](const std::string& v) {
         long long n;
         // The upper bound keeps the cast to int in range; it is not the number of levels, which
         // is unknown at this point.
         if (!ParseInt(v, n) || n < 1 || n > 1000000) return std::string("--level wants a level number of 1 or more");
         o.level = static_cast<int>(n);
         return std::string();
       }},
      {"--save",
       [&](const std::string& v) {
         if (v.empty()) return std::string("--save wants a file path");
         o.save = v;
         return std::string();
       }},
      {"--seed",
       [&](const std::string& v) {
         long long n;
         // Read as a signed number, so the largest seed is 9223372036854775807.
         if (!ParseInt(v, n) || n < 0) return std::string("--seed wants a whole number of 0 or more");
         o.seed = static_cast<uint64_t>(n);
         return std::string();
       }},
      {"--assets",
       [&](const std::string& v) {
         if (v.empty()) return std::string("--assets wants a folder");
         o.assets = v;
         return std::string();
       }},
      {"--seconds",
       [&](const std::string& v) {
         double s;
         if (!ParseDouble(v, s) || s <= 0) return std::string("--seconds wants a time in seconds above 0");
         o.seconds = s;
         return std::string();
       }},
      {"--screenshot",
       [&](const std::string& v) {
         // The length test runs first, which keeps size() - 4 from wrapping around on short text.
         // It also demands a name before the ending: "a.png" passes, ".png" does not. The match is
         // case-sensitive.
         if (v.size() < 5 || v.substr(v.size() - 4) != ".png") return std::string("--screenshot wants a .png file");
         o.screenshot = v;
         return std::string();
       }},
      {"--demo",
       [&](const std::string& v) {
         const auto& names = Demos();
         if (std::find(names.begin(), names.end(), v) == names.end()) {
           std::string list;
           for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
           return "--demo wants one of: " + list;
         }
         o.demo = v;
         return std::string();
       }},
      {"--analytics-endpoint",
       [&](const std::string& v) {
         if (std::string problem = analytics::CheckEndpoint(v); !problem.empty()) {
           return "--analytics-endpoint wants a collector URL: " + problem;
         }
         o.analyticsEndpoint = v;
         return std::string();
       }},
      {"--log-level",
       [&](const std::string& v) {
         if (!ParseLogLevel(v, o.logLevel)) return std::string("--log-level wants debug, info, warn or error");
         return std::string();
       }},
  };
  const std::map<std::string, bool*> flags = {
      {"--reset", &o.reset},
      {"--headless", &o.headless},
      {"--autoplay", &o.autoplay},
      {"--validate", &o.validate},
      {"--help", &o.help},
      {"-h", &o.help},
      {"--no-analytics", &o.noAnalytics},
  };
  for (size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::string value;
    bool hasInlineValue = false;
    // Splits at the first '=', so --save=a=b gives the value "a=b". Arguments without the leading
    // "--" are left whole.
    if (const size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      hasInlineValue = true;
    }
    // A switch given with "=" is not matched here and ends as an unknown flag below, so --reset=1
    // is refused.
    if (auto f = flags.find(arg); f != flags.end() && !hasInlineValue) {
      *f->second = true;
      continue;
    }
    auto v = valued.find(arg);
    if (v == valued.end()) {
      r.error = arg.rfind("-", 0) == 0 ? "unknown flag " + arg : "unexpected argument " + arg;
      return r;
    }
    // "--save=" counts as having a value, an empty one, and is left for the setter to refuse; a
    // bare --save at the end of the line is caught here.
    if (!hasInlineValue) {
      if (i + 1 >= args.size()) {
        r.error = arg + " needs a value";
        return r;
      }
      // The next argument is taken whatever it looks like, so --level -3 reaches the setter and
      // gets its range message. Advancing `i` keeps the loop from reading the value again as a
      // flag.
      value = args[++i];
    }
    // The rejected text is added here for all setters: --level 0 ends in "(got '0')".
    if (std::string e = v->second(value); !e.empty()) {
      r.error = e + " (got '" + value + "')";
      return r;
    }
  }
  return r;
}

}  // namespace eh::app

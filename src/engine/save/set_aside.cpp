#include "engine/save/set_aside.h"

#include <array>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/core/format.h"

namespace eh::save {
namespace {

namespace fs = std::filesystem;

// The files SQLite may keep beside a database; they belong to it and move with it.
constexpr std::array<std::string_view, 3> kCompanions = {"-wal", "-shm", "-journal"};

bool Present(const std::string& path) {
  std::error_code ec;
  return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

std::string UtcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

bool Taken(const std::string& base) {
  if (Present(base)) return true;
  for (std::string_view suffix : kCompanions) {
    if (Present(base + std::string(suffix))) return true;
  }
  return false;
}

bool Move(const std::string& from, const std::string& to, std::string& error) {
  std::error_code ec;
  fs::rename(from, to, ec);
  if (ec) error = Format("could not rename \"{}\" to \"{}\": {}", from, to, ec.message());
  return !ec;
}

}  // namespace

std::string SetAside(const std::string& path, std::string_view label, std::string& error) {
  const std::string stem = Format("{}.{}-{}", path, label, UtcStamp());
  std::string target = stem;
  for (int n = 2; Taken(target); ++n) target = Format("{}-{}", stem, n);

  // Companions first: a log left beside a fresh, empty file would be thrown away by SQLite.
  for (std::string_view suffix : kCompanions) {
    const std::string companion = path + std::string(suffix);
    if (Present(companion) && !Move(companion, target + std::string(suffix), error)) return "";
  }
  if (!Move(path, target, error)) return "";
  return target;
}

}  // namespace eh::save

#pragma once
// Moving a damaged save out of the way without losing it.
#include <string>
#include <string_view>

namespace eh::save {

// Renames `path` to "<path>.<label>-<UTC timestamp>" (e.g. "save.db.corrupt-20260314T081502Z",
// with "-2", "-3"... when that name is taken), and its "-wal", "-shm" and "-journal" files to
// the same name plus their suffix, so the moved file still opens with its own log. Nothing is
// deleted or overwritten. Returns the new name of `path`, or "" with `error` when a rename fails.
std::string SetAside(const std::string& path, std::string_view label, std::string& error);

}  // namespace eh::save

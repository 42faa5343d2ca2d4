/*
 * Formats the current JSON path, as in "a.json: /objects/2/tag", and appends errors without
 * throwing, so callers must stop themselves.
 */
#include "content/read_context.h"

namespace eh::content {

std::string ReadContext::Where() const {
  std::string out = file_ + ": ";
  if (path_.empty()) return out + "/";
  for (const auto& p : path_) out += "/" + p;
  return out;
}

void ReadContext::Error(std::string_view rule) { errors_->push_back(Where() + ": " + std::string(rule)); }

}  // namespace eh::content

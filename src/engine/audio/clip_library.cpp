#include "engine/audio/clip_library.h"

#include <future>

#include "engine/core/log.h"

namespace eh::audio {

void ClipLibrary::Add(std::string name, Recipe recipe) {
  entries_[std::move(name)] = Entry{std::move(recipe), nullptr};
}

bool ClipLibrary::Has(std::string_view name) const { return entries_.find(name) != entries_.end(); }

ClipPtr ClipLibrary::Find(std::string_view name) {
  auto it = entries_.find(name);
  if (it == entries_.end()) {
    std::string known;
    for (const auto& [n, e] : entries_) known += (known.empty() ? "" : ", ") + n;
    LogError("audio: no clip named '{}' (known clips: {})", name, known);
    return nullptr;
  }
  if (!it->second.clip) it->second.clip = it->second.recipe();
  return it->second.clip;
}

void ClipLibrary::SynthesizeAll() {
  // Recipes share nothing, so they render side by side; the library is only written after.
  std::vector<std::pair<Entry*, std::future<ClipPtr>>> jobs;
  for (auto& [name, entry] : entries_) {
    if (!entry.clip) jobs.emplace_back(&entry, std::async(std::launch::async, entry.recipe));
  }
  for (auto& [entry, job] : jobs) entry->clip = job.get();
}

std::vector<std::string> ClipLibrary::Names() const {
  std::vector<std::string> names;
  names.reserve(entries_.size());
  for (const auto& [name, entry] : entries_) names.push_back(name);
  return names;
}

}  // namespace eh::audio

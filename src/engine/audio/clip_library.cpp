/*
 * Keeps named recipes, each with a clip that runs its recipe when the samples are first needed.
 * Callers share that clip through Find, and the synthesize calls fill clips ahead of need, either
 * waiting for the end or on worker threads.
 */
#include "engine/audio/clip_library.h"

#include <algorithm>
#include <atomic>
#include <future>

#include "engine/core/log.h"

namespace eh::audio {

// Waits until the workers have emptied their queue, not just for the clips in hand.
ClipLibrary::~ClipLibrary() {
  for (std::thread& worker : workers_) {
    if (worker.joinable()) worker.join();
  }
}

void ClipLibrary::Add(std::string name, ClipShape shape, Recipe recipe) {
  // The clip asks the recipe only for its samples; its name and shape are the library's.
  auto clip = std::make_shared<const AudioClip>(name, shape, [recipe] {
    const ClipPtr made = recipe();
    // A recipe that yields nothing gives no samples, which the clip then pads with silence to its
    // shape.
    return made ? made->pcm() : std::vector<int16_t>{};
  });
  entries_[std::move(name)] = Entry{std::move(recipe), std::move(clip)};
}

bool ClipLibrary::Has(std::string_view name) const { return entries_.find(name) != entries_.end(); }

ClipPtr ClipLibrary::Find(std::string_view name) const {
  auto it = entries_.find(name);
  if (it == entries_.end()) {
    std::string known;
    for (const auto& [n, e] : entries_) known += (known.empty() ? "" : ", ") + n;
    LogError("audio: no clip named '{}' (known clips: {})", name, known);
    return nullptr;
  }
  return it->second.clip;
}

// Runs the recipe anew on each call and leaves the shared clip as it is.
ClipPtr ClipLibrary::Make(std::string_view name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : it->second.recipe();
}

void ClipLibrary::SynthesizeAll() {
  std::vector<std::future<void>> jobs;
  for (auto& [name, entry] : entries_) {
    if (!entry.clip->ready()) jobs.push_back(std::async(std::launch::async, [clip = entry.clip] { clip->pcm(); }));
  }
  // get() waits for each job and passes on an exception thrown in it.
  for (auto& job : jobs) job.get();
}

void ClipLibrary::SynthesizeInBackground(unsigned threads) {
  struct Queue {
    std::vector<ClipPtr> clips;
    std::atomic<size_t> next{0};
  };
  auto queue = std::make_shared<Queue>();
  for (const auto& [name, entry] : entries_) {
    if (!entry.clip->ready()) queue->clips.push_back(entry.clip);
  }
  // Longest first: the long ones (the music) set when all is done, and the short ones fill in.
  std::stable_sort(queue->clips.begin(), queue->clips.end(),
                   [](const ClipPtr& a, const ClipPtr& b) { return a->frames() > b->frames(); });
  if (threads == 0) {
    // The count may be 0 when unknown, which gives one worker; 8 cores give 7.
    const unsigned cores = std::thread::hardware_concurrency();
    threads = cores > 1 ? cores - 1 : 1;
  }
  threads = std::min<unsigned>(threads, static_cast<unsigned>(queue->clips.size()));
  for (unsigned t = 0; t < threads; ++t) {
    workers_.emplace_back([queue] {
      // The atomic counter hands each index to one worker. The queue is shared, so it outlives
      // this call.
      for (size_t i = queue->next++; i < queue->clips.size(); i = queue->next++) queue->clips[i]->pcm();
    });
  }
}

size_t ClipLibrary::synthesized() const {
  return static_cast<size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return e.second.clip->ready(); }));
}

std::vector<std::string> ClipLibrary::Names() const {
  std::vector<std::string> names;
  names.reserve(entries_.size());
  for (const auto& [name, entry] : entries_) names.push_back(name);
  return names;
}

}  // namespace eh::audio

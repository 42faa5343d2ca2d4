#pragma once
// Clips by name, each made by a recipe the owner adds (the game fills one with its sounds): an
// engine service (Engine::SetService<ClipLibrary>). A clip's shape (length, loop) is given with
// its recipe, so Find hands out a clip the game can time at once; its samples are made the
// first time a sound device needs them, or ahead of that by SynthesizeAll or
// SynthesizeInBackground. A run with the silent device makes none.
//
// Pitfalls: recipes run on worker threads and must not touch shared state. Add every recipe
// before synthesizing in the background.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace eh::audio {

class ClipLibrary {
 public:
  // Makes one clip, samples and all.
  using Recipe = std::function<ClipPtr()>;

  ClipLibrary() = default;
  ClipLibrary(ClipLibrary&&) noexcept = default;
  ClipLibrary& operator=(ClipLibrary&&) = delete;
  // Waits for the background synthesis still running (a recipe cannot be cut short).
  ~ClipLibrary();

  // Adds or replaces a recipe with the shape its clip comes out in. Names are lower snake case
  // by convention.
  void Add(std::string name, ClipShape shape, Recipe recipe);
  bool Has(std::string_view name) const;
  // The clip called `name`, its samples made only when needed; or nullptr with one error line
  // naming the clip and the known names (content pointing at a clip that does not exist).
  ClipPtr Find(std::string_view name) const;
  // Runs the recipe of `name` now and returns the clip as it comes out, not kept: its shape may
  // differ from the one it was added with (tests compare the two). nullptr for an unknown name.
  ClipPtr Make(std::string_view name) const;
  // Makes every clip not made yet, side by side on one thread each; returns when all are done.
  void SynthesizeAll();
  // Starts making every clip not made yet on `threads` worker threads (0: one fewer than the
  // machine's cores, at least one), the longest first, and returns at once. A clip needed
  // before its turn is made by whoever needs it; one in the making is waited for.
  void SynthesizeInBackground(unsigned threads = 0);
  // Clips whose samples exist.
  size_t synthesized() const;
  // Every recipe's name, sorted.
  std::vector<std::string> Names() const;

 private:
  struct Entry {
    Recipe recipe;
    ClipPtr clip;
  };
  std::map<std::string, Entry, std::less<>> entries_;
  std::vector<std::thread> workers_;
};

}  // namespace eh::audio

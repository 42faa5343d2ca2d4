#pragma once
// Clips by name, each made by a recipe the owner adds (the game fills one with its sounds): an
// engine service (Engine::SetService<ClipLibrary>). Each clip is synthesized the first time it
// is asked for and kept; SynthesizeAll does them all up front, on a loading screen.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace eh::audio {

class ClipLibrary {
 public:
  using Recipe = std::function<ClipPtr()>;

  // Adds or replaces a recipe. Names are lower snake case by convention.
  void Add(std::string name, Recipe recipe);
  bool Has(std::string_view name) const;
  // The clip called `name`, or nullptr with one error line naming the clip and the known
  // names (content pointing at a clip that does not exist).
  ClipPtr Find(std::string_view name);
  // Synthesizes every clip not made yet, on as many threads as there are clips; returns when
  // all are done. Recipes must not touch shared state.
  void SynthesizeAll();
  // Every recipe's name, sorted.
  std::vector<std::string> Names() const;

 private:
  struct Entry {
    Recipe recipe;
    ClipPtr clip;
  };
  std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace eh::audio

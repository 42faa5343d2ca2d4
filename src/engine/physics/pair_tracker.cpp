#include "engine/physics/pair_tracker.h"

namespace eh::physics {
namespace {

bool Same(const TrackedPair& x, const TrackedPair& y) {
  return x.generationA == y.generationA && x.generationB == y.generationB;
}

}  // namespace

void PairTracker::Update(std::vector<TrackedPair>& current, std::vector<TrackedPair>& enters,
                         std::vector<TrackedPair>& stays, std::vector<TrackedPair>& exits) {
  enters.clear();
  stays.clear();
  exits.clear();
  size_t i = 0, j = 0;
  while (i < previous_.size() || j < current.size()) {
    if (j == current.size() || (i < previous_.size() && previous_[i].key < current[j].key)) {
      exits.push_back(previous_[i++]);
    } else if (i == previous_.size() || current[j].key < previous_[i].key) {
      enters.push_back(current[j++]);
    } else {
      // Same colliders; if either left the world in between, this is a new contact and the old
      // one ended silently (the caller finds its generations stale).
      if (Same(previous_[i], current[j])) {
        stays.push_back(current[j]);
      } else {
        exits.push_back(previous_[i]);
        enters.push_back(current[j]);
      }
      ++i, ++j;
    }
  }
  previous_.swap(current);
  current.clear();
}

}  // namespace eh::physics

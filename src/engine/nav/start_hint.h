#pragma once
#include <cstdint>

namespace eh::nav {

// Where a requester stood last time: a good first guess for its next start.
struct StartHint {
  int poly = -1;         // dense polygon index
  uint64_t version = 0;  // navmesh version the index belongs to
};

}  // namespace eh::nav

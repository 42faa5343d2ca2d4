/*
 * Prints one line to standard error and aborts, so CheckedSingleton never has to return a missing
 * instance.
 */
#include "game/core/singleton.h"

#include <cstdio>
#include <cstdlib>

namespace eh::game {

void MissingSingleton(const char* className) {
  std::fprintf(stderr,
               "emberhold: the level has no %s; every level scene holds one (emberhold --validate names the "
               "level file)\n",
               className);
  std::abort();
}

}  // namespace eh::game

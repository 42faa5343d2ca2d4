/*
 * Gives all callers one shared table, whose hooks start empty.
 */
#include "game/core/level_hooks.h"

namespace eh::game {

LevelHooks& Hooks() {
  static LevelHooks hooks;
  return hooks;
}

}  // namespace eh::game

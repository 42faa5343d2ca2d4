/*
 * Stores the screen as a service of the engine: setting it overwrites the existing one in place or
 * creates it, and reading falls back to a shared default.
 */
#include "engine/render/screen.h"

#include <memory>

#include "engine/core/engine.h"

namespace eh::render {

const Screen& GetScreen(const Engine& engine) {
  static const Screen kDefault;
  const Screen* s = engine.GetService<Screen>();
  return s ? *s : kDefault;
}

void SetScreen(Engine& engine, Screen screen) {
  screen.size = glm::max(screen.size, glm::ivec2(1));
  if (Screen* s = engine.GetService<Screen>()) {
    *s = screen;
  } else {
    engine.SetService(std::make_shared<Screen>(screen));
  }
}

}  // namespace eh::render

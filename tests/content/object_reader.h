#pragma once
// Reads objects from JSON text as a level file is read (paths start at the scene's roots), into
// a live test scene, with a registry the test fills (the game's own bindings, or its own probes).
#include <string>
#include <vector>

#include "content/component_registry.h"
#include "content/object_builder.h"
#include "content/template_library.h"
#include "engine/core/runner.h"
#include "support/temp_dir.h"

namespace eh::content {

struct ObjectReader {
  // The object `text` describes, its references resolved; errors go to `errors`, each read
  // starting them afresh.
  GameObject* Build(const std::string& text, const std::string& file = "level.json") {
    errors.clear();
    ReadContext c(file, errors);
    c.templates = &library;
    c.components = &registry;
    c.refs = &refs;
    GameObject* o = BuildObject(runner.scene(), Json::parse(text), nullptr, c);
    ResolveRefs(runner.scene(), refs, errors);
    return o;
  }
  // The errors, one a line, for a test's message.
  std::string Errors() const {
    std::string out;
    for (const auto& e : errors) out += e + "\n";
    return out;
  }

  test::TempDir dir;
  ComponentRegistry registry;
  TemplateLibrary library{dir.str(), registry};
  Runner runner;
  std::vector<std::string> errors;
  std::vector<PendingRef> refs;
};

}  // namespace eh::content

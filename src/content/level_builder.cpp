/*
 * Builds one scene from its JSON file in stages, one slice for each call of Step, which returns
 * the progress made. Objects are built before references are resolved, so an object may refer to
 * one that comes later in the file. Errors gather in errors_ without stopping the build, and the
 * last stage hands them to Content.
 */
#include "content/level_builder.h"

#include <algorithm>

#include "content/content.h"
#include "content/level_physics.h"
#include "content/object_builder.h"
#include "engine/core/log.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/ui/ui_resources.h"

namespace eh::content {
namespace {
// With 20 objects the slices end at 8, 16 and 20, and Step returns 0.4, 0.7 and 0.85.
constexpr size_t kObjectsPerSlice = 8;
}  // namespace

LevelBuilder::LevelBuilder(Content& content, std::string path, std::string name, Kind kind)
    : content_(content), path_(std::move(path)), name_(std::move(name)), kind_(kind) {}

void LevelBuilder::Fail(const std::string& error) { errors_.push_back(error); }

// Callers stop at 1.0: the last stage does not advance stage_, so another call would build the
// navmesh and count the build again.
float LevelBuilder::Step(Scene& scene) {
  switch (stage_) {
    case 0: {
      content_.mutableLevelErrors().clear();
      std::string error;
      if (!TemplateLibrary::ReadJsonFile(path_, json_, error)) {
        Fail(error);
        // An empty object lets the later stages run as usual after a file that could not be read.
        json_ = Json::object();
      } else if (!json_.is_object()) {
        Fail(path_ + ": a level is an object with \"objects\"");
        json_ = Json::object();
      }
      for (auto it = json_.begin(); it != json_.end(); ++it) {
        if (it.key() != "name" && it.key() != "objects" && it.key() != "physics") {
          Fail(path_ + ": /" + it.key() + ": unknown level key (name, physics, objects)");
        }
      }
      if (json_.contains("name") && json_["name"].is_string()) name_ = json_["name"].get<std::string>();
      if (!json_.contains("objects") || !json_["objects"].is_array()) {
        if (!json_.contains("objects")) Fail(path_ + ": /objects: a level needs a list of objects");
        json_["objects"] = Json::array();
      }
      // Content icons before any object: images and labels name them.
      content_.icons().AddTo(ui::UiResources::Of(scene.engine()).spriteSheet(), errors_);
      if (json_.contains("physics")) {
        ReadContext c(path_, errors_);
        ReadLevelPhysics(json_["physics"], scene, c);
      }
      stage_ = 1;
      return 0.1f;
    }
    case 1: {
      const Json& objects = json_["objects"];
      ReadContext c(path_, errors_);
      c.templates = &content_.templates();
      c.components = &content_.registry();
      // refs_ is a member because the pending references of all slices must last until stage 2.
      c.refs = &refs_;
      ReadContext::Scope s(c, "objects");
      const size_t end = std::min(objects.size(), nextObject_ + kObjectsPerSlice);
      for (; nextObject_ < end; ++nextObject_) {
        ReadContext::Scope si(c, nextObject_);
        BuildObject(scene, objects[nextObject_], nullptr, c);
      }
      if (nextObject_ >= objects.size()) stage_ = 2;
      // An empty list counts as done, which avoids dividing 0 by 0.
      const float done = objects.empty() ? 1.0f : static_cast<float>(nextObject_) / static_cast<float>(objects.size());
      return 0.1f + 0.75f * done;
    }
    case 2: {
      ResolveRefs(scene, refs_, errors_);
      if (kind_ == Kind::Level) CheckLevelRules(scene, path_, errors_);
      stage_ = 3;
      return 0.9f;
    }
    default: {
      // Last: obstacles stand where the whole level put them.
      std::string error;
      if (!nav::BuildSceneNavMesh(scene, error)) errors_.push_back(path_ + ": the navmesh cannot be built: " + error);
      for (const auto& e : errors_) LogError("{}", e);
      // Published only now, complete with the errors of every stage; CheckScene copies the list
      // from there.
      content_.mutableLevelErrors() = errors_;
      content_.CountBuild(path_);
      return 1.0f;
    }
  }
}

}  // namespace eh::content

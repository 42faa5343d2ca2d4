// Component kinds of the engine that content places: animators (and, as their modules land,
// colliders, bodies, renderers, sounds, UI).
#include "content/bindings/anim_records.h"
#include "content/bindings/bindings.h"
#include "content/template_library.h"
#include "engine/anim/animator.h"
#include "engine/nav/nav_mesh_obstacle.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/nav/path_requester.h"

namespace eh::content {

// Lets content write the culling mode as a word. The specialization has to stand before
// BindEngine: C++ requires it to be declared before the first use that would instantiate the
// general template. A new mode needs both a line in Parse and its word in kTypeName, which lists
// the accepted names.
template <>
struct EnumNames<anim::Animator::Culling> {
  static constexpr bool defined = true;
  static constexpr const char* kTypeName = "culling mode (AlwaysAnimate, CullUpdateTransforms)";
  // Matches whole words with exact case, so "alwaysAnimate" gives nullopt and no mode is picked in
  // its place.
  static std::optional<anim::Animator::Culling> Parse(std::string_view n) {
    if (n == "AlwaysAnimate") return anim::Animator::Culling::AlwaysAnimate;
    if (n == "CullUpdateTransforms") return anim::Animator::Culling::CullUpdateTransforms;
    return std::nullopt;
  }
};

void BindEngine(ComponentRegistry& r) {
  auto& a = r.Register<anim::Animator>("Animator");
  // Reads into a local pointer first and moves it over only on success, so a failed read leaves
  // the animator's controller as it was.
  a.AddCustom("controller", [](const Json& j, anim::Animator& out, ReadContext& c) {
    std::shared_ptr<const anim::Controller> controller;
    if (!ReadValue(j, controller, c)) return false;
    out.controller = std::move(controller);
    return true;
  });
  a.Add("speed", &anim::Animator::speed);
  // {"type": "Animator", "controller": "animators/zombie_walker", "cullingMode": "CullUpdateTransforms",
  //  "cullRadius": 2}: a crowd's parts are posed only in view (the main camera's, see CameraView).
  a.Add("cullingMode", &anim::Animator::cullingMode);
  a.Add("cullRadius", &anim::Animator::cullRadius).AtLeast(0);

  // {"type": "NavMeshSurface", "groundMin": [-30, -30], "groundMax": [30, 30], "agentRadius": 0.45}
  auto& surface = r.Register<nav::NavMeshSurface>("NavMeshSurface");
  // The corners have two components, x and y across the ground; the height comes apart in
  // groundHeight. The example above spans 60 by 60.
  surface.Add("groundMin", &nav::NavMeshSurface::groundMin);
  surface.Add("groundMax", &nav::NavMeshSurface::groundMax);
  surface.Add("groundHeight", &nav::NavMeshSurface::groundHeight);
  // The build settings sit one level down, in `settings`, out of reach of a plain Add. The inner
  // lambda copies the member pointer because it outlives this function; `surface` is held by
  // reference only in the outer one, which is used just below.
  auto setting = [&surface](const char* key, float nav::BuildInput::*field) {
    surface.AddCustom(key, [field](const Json& j, nav::NavMeshSurface& s, ReadContext& c) {
      return ReadValue(j, s.settings.*field, c);
    });
  };
  setting("agentRadius", &nav::BuildInput::agentRadius);
  setting("agentHeight", &nav::BuildInput::agentHeight);
  setting("agentMaxClimb", &nav::BuildInput::agentMaxClimb);
  setting("cellSize", &nav::BuildInput::cellSize);
  setting("cellHeight", &nav::BuildInput::cellHeight);
  // Bound apart because `setting` accepts only float members of BuildInput.
  surface.AddCustom("searchExtents", [](const Json& j, nav::NavMeshSurface& s, ReadContext& c) {
    return ReadValue(j, s.settings.searchExtents, c);
  });
  // Both sides must have a real extent: from [0, 0] to [10, 0] is refused, as the y values are
  // equal.
  surface.AddRule([](const nav::NavMeshSurface& s, ReadContext& c) {
    if (s.groundMax.x <= s.groundMin.x || s.groundMax.y <= s.groundMin.y) c.Error("groundMax must lie beyond groundMin");
    // The surface is const here, so the ground rectangle is added to a copy and the authored
    // settings stay untouched. Validate then judges settings and ground together; an empty string
    // means no problem.
    nav::BuildInput check = s.settings;
    check.AddGroundRect(s.groundMin, s.groundMax, s.groundHeight);
    if (std::string problem = nav::Validate(check); !problem.empty()) c.Error(problem);
  });

  // Asks the path service for paths for its object (a zombie): {"type": "PathRequester"}.
  r.Register<nav::PathRequester>("PathRequester");

  // In the object's own space: {"type": "NavMeshObstacle", "shape": "box", "center": [0, 1, 0],
  // "size": [2, 2, 2]} or {"shape": "cylinder", "radius": 0.4, "height": 2}.
  auto& obstacle = r.Register<nav::NavMeshObstacle>("NavMeshObstacle");
  // An unknown word is reported and leaves the obstacle's shape unchanged.
  obstacle.AddCustom("shape", [](const Json& j, nav::NavMeshObstacle& o, ReadContext& c) {
    std::string shape;
    if (!ReadValue(j, shape, c)) return false;
    if (shape == "box") {
      o.obstacle.shape = nav::ObstacleShape::kBox;
    } else if (shape == "cylinder") {
      o.obstacle.shape = nav::ObstacleShape::kCylinder;
    } else {
      c.Error("an obstacle is a \"box\" or a \"cylinder\"");
      return false;
    }
    return true;
  });
  obstacle.AddCustom("center", [](const Json& j, nav::NavMeshObstacle& o, ReadContext& c) {
    return ReadValue(j, o.obstacle.center, c);
  });
  // Content gives the full size while the obstacle keeps half of it: [2, 2, 2] is stored as [1, 1,
  // 1].
  obstacle.AddCustom("size", [](const Json& j, nav::NavMeshObstacle& o, ReadContext& c) {
    vec3 size;
    if (!ReadValue(j, size, c)) return false;
    o.obstacle.halfExtents = size * 0.5f;
    return true;
  });
  // Stored without halving, since a radius is already half the width. Radius and height write
  // different components, so their order doesn't matter, but "size" writes all three.
  obstacle.AddCustom("radius", [](const Json& j, nav::NavMeshObstacle& o, ReadContext& c) {
    return ReadValue(j, o.obstacle.halfExtents.x, c);
  });
  // Only y is set, to half the height: 2 becomes 1.
  obstacle.AddCustom("height", [](const Json& j, nav::NavMeshObstacle& o, ReadContext& c) {
    float h = 0;
    if (!ReadValue(j, h, c)) return false;
    o.obstacle.halfExtents.y = h * 0.5f;
    return true;
  });
}

}  // namespace eh::content

// Component kinds of the engine that content places: animators (and, as their modules land,
// colliders, bodies, renderers, sounds, UI).
#include "content/bindings/anim_records.h"
#include "content/bindings/bindings.h"
#include "content/template_library.h"
#include "engine/anim/animator.h"

namespace eh::content {

void BindEngine(ComponentRegistry& r) {
  auto& a = r.Register<anim::Animator>("Animator");
  a.AddCustom("controller", [](const Json& j, anim::Animator& out, ReadContext& c) {
    std::shared_ptr<const anim::Controller> controller;
    if (!ReadValue(j, controller, c)) return false;
    out.controller = std::move(controller);
    return true;
  });
  a.Add("speed", &anim::Animator::speed);
}

}  // namespace eh::content

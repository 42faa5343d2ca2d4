/*
 * Connects a component to the scene of its owning object: the accessors go through `owner_`, and
 * routines are handed to the scene's scheduler. `owner_` is null at first, so none of this can be
 * used in a constructor.
 */
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace eh {

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }
Scene& Component::scene() const { return owner_->scene(); }
Engine& Component::engine() const { return owner_->scene().engine(); }
const Time& Component::time() const { return owner_->scene().time(); }
Random& Component::random() const { return owner_->scene().random(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Scene& s = scene();
  // While the scene is building, the object is only queued; otherwise the change is synced at
  // once. `enabled_` is already set in both cases.
  if (s.building()) {
    s.builtObjects_.push_back(Ref<GameObject>(*owner_));
  } else {
    s.SyncComponent(*this);
  }
}

RoutineHandle Component::StartRoutine(Routine routine) {
  // An object marked destroyed is refused even if still active. The component's own `enabled_` is
  // not checked, so a disabled one can start routines.
  if (!owner_->activeInHierarchy() || owner_->destroyed_) {
    LogWarn("routine not started: '{}' is inactive", owner_->name());
    return {};
  }
  return scene().routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) { scene().routines().Stop(handle); }
void Component::StopAllRoutines() { scene().routines().StopAll(this); }
bool Component::IsRoutineRunning(RoutineHandle handle) const { return scene().routines().IsRunning(handle); }

}  // namespace eh

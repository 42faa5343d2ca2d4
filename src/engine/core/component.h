#pragma once
// Base of every behaviour attached to a scene object.
//
// Hooks are called by the scene in this order over a component's life:
//   Awake      once, when its object is first active in the hierarchy (after a whole scene or
//              template has been created, so every Awake can see the other objects)
//   OnEnable   each time it becomes enabled and active; OnDisable on the way back
//   Start      once, before its first FixedUpdate or Update
//   FixedUpdate / Update / LateUpdate while enabled and active (see Engine::Frame)
//   OnDestroy  when destroyed, if it was ever awake
// and, whenever the app tells the engine, to every component that is active and enabled:
//   OnApplicationPause(true/false)  the app lost or regained focus, or went to or left the
//                                   background (a phone's home button); it may never return
//   OnApplicationQuit                the app is about to end normally (window closed, SIGTERM)
// Override hooks as public members: the scene only calls the frame hooks a class overrides.
// Set fields before Awake by creating the object inside a Scene::BuildScope or inactive.
#include <cstdint>

#include "engine/core/pool.h"
#include "engine/core/ref.h"
#include "engine/routine/routine_scheduler.h"

namespace eh {

class GameObject;
class Transform;
class Scene;
class Engine;
class Random;
struct Time;
class Collider;   // engine/physics
struct Collision;  // engine/physics

class Component {
 public:
  Component() = default;
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  Scene& scene() const;
  Engine& engine() const;
  const Time& time() const;
  Random& random() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, and its object active in the hierarchy and not being destroyed.
  bool isActiveAndEnabled() const { return live_; }

  // --- hooks
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnCollisionEnter(Collision&) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

  // --- timed routines: run at once up to the first wait; stopped when the object is
  // deactivated or destroyed, not when the component is disabled. Starting one on an inactive
  // object is refused with a warning (nothing would ever resume it).
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();
  bool IsRoutineRunning(RoutineHandle handle) const;

  template <class T>
  T* GetComponent() const;

  HandleTable::Handle handle() const { return handle_; }

  // Components come from size-class pools (see pool.h); the virtual destructor passes the
  // real size back.
  static void* operator new(size_t bytes) { return pool::Allocate(bytes); }
  static void operator delete(void* p, size_t bytes) { pool::Free(p, bytes); }

 private:
  friend class Scene;
  friend class GameObject;
  enum HookBit : uint8_t { kFixedUpdateBit = 1, kUpdateBit = 2, kLateUpdateBit = 4 };

  GameObject* owner_ = nullptr;
  HandleTable::Handle handle_;
  int32_t listIndex_[3] = {-1, -1, -1};  // position in the scene's hook lists
  uint8_t hooks_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool pendingStart_ = false;
  bool live_ = false;  // OnEnable called, OnDisable not yet
  bool destroying_ = false;
};

}  // namespace eh

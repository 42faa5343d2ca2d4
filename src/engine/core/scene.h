#pragma once
// A scene owns every object of a level (or of a test) and runs their hooks for the Engine.
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/core/scene_system.h"
#include "engine/routine/routine_scheduler.h"

namespace eh {

class Engine;

class Scene {
 public:
  Scene(Engine& engine, std::string name, int buildIndex);
  // Destroys every object (OnDisable, OnDestroy), then the systems.
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Engine& engine() const { return engine_; }
  const Time& time() const;
  Random& random() const;
  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }

  // --- objects
  // A new active object, a root or the last child of `parent`.
  GameObject& CreateObject(std::string name, Transform* parent = nullptr);
  // A copy of a template at its own local placement under `parent`.
  GameObject& Instantiate(const Prefab& prefab, Transform* parent = nullptr);
  // A copy of a template placed at a world position and rotation.
  GameObject& Instantiate(const Prefab& prefab, vec3 position, quat rotation, Transform* parent = nullptr);
  // At the end of the frame, or once `delaySeconds` of scaled time have passed. Children go too.
  void Destroy(GameObject& object, float delaySeconds = 0);
  void Destroy(Component& component);
  void DestroyChildren(Transform& parent);

  // The first object, depth first from the roots, whose name is `nameOrPath`; a path such as
  // "Level/Slots/TURRET_Slot_1" starts at a root. Inactive objects are found too.
  GameObject* Find(std::string_view nameOrPath) const;
  const std::vector<GameObject*>& roots() const { return roots_; }
  // Counts the objects that got a new parent (Transform::SetParent); systems that cache what
  // lies above an object (the body a collider moves with) re-check when it changes.
  uint32_t hierarchyVersion() const { return hierarchyVersion_; }
  size_t objectCount() const { return objects_.size(); }

  // While a build scope is open, new objects and components wait for their Awake and OnEnable
  // until the outermost scope closes; then they run for all of them in creation order.
  class BuildScope {
   public:
    explicit BuildScope(Scene& scene) : scene_(&scene) { ++scene.buildDepth_; }
    BuildScope(BuildScope&& o) noexcept : scene_(std::exchange(o.scene_, nullptr)) {}
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;
    ~BuildScope() {
      if (scene_) scene_->EndBuild();
    }
    // Lets the scope go without running the built objects' Awake (a scene being discarded).
    void Abandon() { scene_ = nullptr; }

   private:
    Scene* scene_;
  };
  [[nodiscard]] BuildScope Build() { return BuildScope(*this); }
  bool building() const { return buildDepth_ > 0; }

  // --- systems
  template <class S>
  S* FindSystem() const;
  // The scene's system of type S, made with S(Scene&) on first use.
  template <class S>
  S& GetOrAddSystem(int order = 0);

  RoutineScheduler& routines() { return routines_; }

  // --- frame phases, in the order the Engine calls them
  void FixedStep();
  void Update();
  void ResumeRoutines();
  void SystemsFrame();
  void LateUpdate();
  void EndOfFrame();

  // Tells every active and enabled component of the scene, in creation order.
  void BroadcastApplicationPause(bool paused);
  void BroadcastApplicationQuit();

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;
  friend class Engine;
  enum HookList { kFixedList = 0, kUpdateList = 1, kLateList = 2 };

  GameObject& NewObject(std::string name, Transform* parent);
  void ReparentObject(GameObject& object, GameObject* newParent);
  size_t RootIndex(const GameObject& object) const;
  void SetRootIndex(GameObject& object, size_t index);
  void EndBuild();

  // Lifecycle
  void PropagateActive(GameObject& object, bool parentActive, bool& anyTurnedOff);
  void StopRoutinesUnder(GameObject& object);
  void SyncTree(GameObject& object);
  void SyncComponent(Component& c);
  void ComponentAdded(Component& c);
  void SetLive(Component& c, bool live);
  void AddToLists(Component& c);
  void RemoveFromLists(Component& c);
  void FlushStarts();
  template <class F>
  void RunList(HookList list, F&& call);
  void DestroyNow(GameObject& object);
  void DestroyComponentNow(Component& c);
  void TearDown(GameObject& object);
  void ReleaseObject(GameObject& object);
  void AddSystem(std::type_index type, std::unique_ptr<SceneSystem> system, int order);

  Engine& engine_;
  std::string name_;
  int buildIndex_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
  int buildDepth_ = 0;
  std::vector<Ref<GameObject>> builtObjects_;  // created in the open build scope
  std::vector<Component*> lists_[3];
  size_t listHoles_[3] = {0, 0, 0};
  int listIterating_[3] = {0, 0, 0};
  std::vector<Ref<Component>> pendingStarts_;
  std::vector<Ref<GameObject>> destroyQueue_;
  std::vector<Ref<Component>> componentDestroyQueue_;
  struct DelayedDestroy {
    double time;
    Ref<GameObject> object;
  };
  std::vector<DelayedDestroy> delayedDestroys_;
  RoutineScheduler routines_;
  struct SystemEntry {
    std::type_index type;
    int order;
    std::unique_ptr<SceneSystem> system;
  };
  std::vector<SystemEntry> systems_;
  bool tearingDown_ = false;
  uint32_t hierarchyVersion_ = 0;
};

template <class S>
S* Scene::FindSystem() const {
  for (const auto& e : systems_) {
    if (e.type == std::type_index(typeid(S))) return static_cast<S*>(e.system.get());
  }
  return nullptr;
}

template <class S>
S& Scene::GetOrAddSystem(int order) {
  if (S* s = FindSystem<S>()) return *s;
  auto owned = std::make_unique<S>(*this);
  S& ref = *owned;
  AddSystem(std::type_index(typeid(S)), std::move(owned), order);
  return ref;
}

}  // namespace eh

/*
 * Carries objects and components from creation through Awake, OnEnable, Start and the per-frame
 * hooks to their destruction. Changes to activity or parentage first update flags, then
 * SyncComponent compares the flags with `live_` and calls the hooks that are due. Live, started
 * components sit in one list per frame hook, which the phase methods walk. Destroy only queues;
 * EndOfFrame empties the queues, so references stay usable for the rest of the frame. Hooks may
 * re-enter the scene at almost any point, which is why the code swaps queues out, copies child
 * lists and loops by index.
 */
#include "engine/core/scene.h"

#include <algorithm>
#include <cassert>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace eh {

Scene::Scene(Engine& engine, std::string name, int buildIndex)
    : engine_(engine), name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() {
  // Objects go before the systems, so OnDisable and OnDestroy can still reach a system.
  tearingDown_ = true;
  while (!roots_.empty()) DestroyNow(*roots_.back());
  routines_.StopEverything();
  while (!systems_.empty()) systems_.pop_back();  // last added goes first
}

const Time& Scene::time() const { return engine_.time(); }
Random& Scene::random() const { return engine_.random(); }

// ------------------------------------------------------------------------------ objects

GameObject& Scene::NewObject(std::string name, Transform* parent) {
  assert(!parent || &parent->gameObject().scene() == this);
  auto owned = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
  GameObject& o = *owned;
  o.handle_ = HandleTable::Acquire(&o);
  // Remembers the position in `objects_` so ReleaseObject can remove the object without a search.
  o.storageIndex_ = objects_.size();
  objects_.push_back(std::move(owned));
  if (parent) {
    o.transform_.parent_ = parent;
    parent->children_.push_back(&o.transform_);
    o.activeInHierarchy_ = parent->gameObject().activeInHierarchy_;
  } else {
    roots_.push_back(&o);
  }
  if (building()) builtObjects_.push_back(Ref<GameObject>(o));
  return o;
}

GameObject& Scene::CreateObject(std::string name, Transform* parent) { return NewObject(std::move(name), parent); }

GameObject& Scene::Instantiate(const Prefab& prefab, Transform* parent) {
  auto scope = Build();
  return prefab.Build(*this, parent);
}

GameObject& Scene::Instantiate(const Prefab& prefab, vec3 position, quat rotation, Transform* parent) {
  auto scope = Build();
  GameObject& root = prefab.Build(*this, parent);
  // Still inside the build scope, so Awake already sees the final placement.
  root.transform().SetPositionAndRotation(position, rotation);
  return root;
}

void Scene::Destroy(GameObject& object, float delaySeconds) {
  if (delaySeconds > 0) {
    // The handle reads as empty if something else destroys the object before the delay is over.
    delayedDestroys_.push_back({time().time + delaySeconds, Ref<GameObject>(object)});
    return;
  }
  if (object.destroyRequested_) return;
  object.destroyRequested_ = true;
  destroyQueue_.push_back(Ref<GameObject>(object));
}

// Asking twice is harmless: the first removal releases the handle, so the second entry reads as
// empty.
void Scene::Destroy(Component& component) { componentDestroyQueue_.push_back(Ref<Component>(component)); }

void Scene::DestroyChildren(Transform& parent) {
  // Destroy only queues, so the child list does not change during this walk.
  for (Transform* c : parent.children()) Destroy(c->gameObject());
}

GameObject* Scene::Find(std::string_view nameOrPath) const {
  const size_t slash = nameOrPath.find('/');
  if (slash != std::string_view::npos) {
    const std::string_view head = nameOrPath.substr(0, slash);
    for (GameObject* r : roots_) {
      // Several roots may share a name, so a failed search below one moves on to the next.
      if (r->name() != head) continue;
      if (Transform* t = r->transform().Find(nameOrPath.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
  }
  std::vector<const Transform*> stack;
  // Children and roots are pushed in reverse so they pop in order: with roots A (children B, C)
  // and D, the visit runs A, B, C, D.
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(&(*it)->transform());
  while (!stack.empty()) {
    const Transform* t = stack.back();
    stack.pop_back();
    if (t->gameObject().name() == nameOrPath) return &t->gameObject();
    for (auto it = t->children().rbegin(); it != t->children().rend(); ++it) stack.push_back(*it);
  }
  return nullptr;
}

void Scene::ReparentObject(GameObject& object, GameObject* newParent) {
  ++hierarchyVersion_;
  Transform& t = object.transform_;
  if (t.parent_) {
    t.DetachFromParent();
  } else {
    roots_.erase(std::find(roots_.begin(), roots_.end(), &object));
  }
  if (newParent) {
    t.parent_ = &newParent->transform_;
    newParent->transform_.children_.push_back(&t);
  } else {
    roots_.push_back(&object);
  }
  const bool parentActive = newParent ? newParent->activeInHierarchy_ : true;
  bool anyTurnedOff = false;
  // Flags change for the whole subtree before SyncTree runs any hook, so hooks see a consistent
  // state.
  PropagateActive(object, parentActive, anyTurnedOff);
  if (building()) {
    builtObjects_.push_back(Ref<GameObject>(object));
  } else {
    SyncTree(object);
  }
}

size_t Scene::RootIndex(const GameObject& object) const {
  // Gives roots_.size() when the object is not a root.
  return static_cast<size_t>(std::find(roots_.begin(), roots_.end(), &object) - roots_.begin());
}

void Scene::SetRootIndex(GameObject& object, size_t index) {
  roots_.erase(std::find(roots_.begin(), roots_.end(), &object));
  // The index counts positions after the removal and is clamped: with three roots, 9 becomes 2,
  // the end. The object must already be a root.
  roots_.insert(roots_.begin() + static_cast<std::ptrdiff_t>(std::min(index, roots_.size())), &object);
}

void Scene::EndBuild() {
  assert(buildDepth_ > 0);
  // Only the outermost scope runs the hooks; an inner one just lowers the depth.
  if (--buildDepth_ > 0) return;
  // Awake and OnEnable of a component may build more; that runs outside the scope at once.
  std::vector<Ref<GameObject>> built;
  built.swap(builtObjects_);
  // An object may be listed itself and also be reached through its parent. The second sync changes
  // nothing, because `awoken_` and `live_` already match.
  for (const Ref<GameObject>& r : built) {
    if (GameObject* o = r.get()) SyncTree(*o);
  }
}

// ---------------------------------------------------------------------------- lifecycle

void Scene::PropagateActive(GameObject& object, bool parentActive, bool& anyTurnedOff) {
  // Active means that the object and everything above it are switched on.
  const bool now = parentActive && object.activeSelf_;
  if (now == object.activeInHierarchy_) return;  // the subtree below keeps its state too
  object.activeInHierarchy_ = now;
  if (!now) {
    anyTurnedOff = true;
    for (auto& c : object.components_) routines_.StopAll(c.get());
  }
  for (Transform* child : object.transform_.children_) PropagateActive(child->gameObject(), now, anyTurnedOff);
}

void Scene::SyncTree(GameObject& object) {
  // The size is read again on each turn because Awake may add components and move the vector's
  // storage.
  for (size_t i = 0; i < object.components_.size(); ++i) SyncComponent(*object.components_[i]);
  const std::vector<Transform*> children = object.transform_.children_;
  for (Transform* child : children) SyncTree(child->gameObject());
}

void Scene::SyncComponent(Component& c) {
  GameObject& o = *c.owner_;
  bool active = o.activeInHierarchy_ && !c.destroying_;
  // Awake waits for the object to be active but ignores `enabled_`, so a disabled component still
  // wakes. The flag is set first so a nested sync cannot call Awake twice.
  if (active && !c.awoken_) {
    c.awoken_ = true;
    c.Awake();
    // Awake may have switched its own object off.
    active = o.activeInHierarchy_ && !c.destroying_;
  }
  const bool shouldLive = active && c.enabled_;
  if (shouldLive != c.live_) SetLive(c, shouldLive);
}

void Scene::SetLive(Component& c, bool live) {
  // Set before the hook, so a nested sync from OnEnable or OnDisable sees the new state.
  c.live_ = live;
  if (live) {
    c.OnEnable();
    if (!c.live_) return;  // OnEnable switched it off again
    // A first-time component waits for Start before it gets any frame hook; one enabled again goes
    // straight back to its lists.
    if (c.started_) {
      AddToLists(c);
    } else if (!c.pendingStart_) {
      c.pendingStart_ = true;
      pendingStarts_.push_back(Ref<Component>(c));
    }
  } else {
    RemoveFromLists(c);
    c.OnDisable();
  }
}

void Scene::ComponentAdded(Component& c) {
  if (building()) {
    builtObjects_.push_back(Ref<GameObject>(*c.owner_));
  } else {
    SyncComponent(c);
  }
}

void Scene::AddToLists(Component& c) {
  for (int l = 0; l < 3; ++l) {
    // Bit l of `hooks_` selects list l, so 0b101 means the fixed and late lists. An index of -1
    // means not listed.
    if (!(c.hooks_ & (1 << l)) || c.listIndex_[l] >= 0) continue;
    c.listIndex_[l] = static_cast<int32_t>(lists_[l].size());
    lists_[l].push_back(&c);
  }
}

void Scene::RemoveFromLists(Component& c) {
  for (int l = 0; l < 3; ++l) {
    if (c.listIndex_[l] < 0) continue;
    // Leaves a hole instead of erasing, because a pass may be walking this list and other
    // components store their positions in it.
    lists_[l][static_cast<size_t>(c.listIndex_[l])] = nullptr;
    c.listIndex_[l] = -1;
    ++listHoles_[l];
  }
}

void Scene::FlushStarts() {
  // Repeats until the queue is empty, so a component enabled by another's Start also starts in
  // this flush.
  while (!pendingStarts_.empty()) {
    std::vector<Ref<Component>> batch;
    batch.swap(pendingStarts_);
    for (const Ref<Component>& r : batch) {
      Component* c = r.get();
      if (!c) continue;
      c->pendingStart_ = false;
      // One disabled before its turn is skipped with `started_` still false, so enabling it later
      // queues it again.
      if (!c->live_ || c->started_) continue;
      c->started_ = true;
      c->Start();
      // Start may have disabled the component.
      if (c->live_) AddToLists(*c);
    }
  }
}

template <class F>
void Scene::RunList(HookList list, F&& call) {
  auto& v = lists_[list];
  ++listIterating_[list];
  // Components enabled during the pass wait for the next one.
  const size_t n = v.size();
  // Indexing survives a push_back from a hook, which may move the storage.
  for (size_t i = 0; i < n; ++i) {
    if (Component* c = v[i]) call(*c);
  }
  // Only the outermost pass closes holes, since moving entries would upset a pass still running.
  // [A, null, C] becomes [A, C], and C's index goes from 2 to 1.
  if (--listIterating_[list] == 0 && listHoles_[list] > 0) {
    size_t out = 0;
    for (Component* c : v) {
      if (!c) continue;
      c->listIndex_[list] = static_cast<int32_t>(out);
      v[out++] = c;
    }
    v.resize(out);
    listHoles_[list] = 0;
  }
}

// -------------------------------------------------------------------------- destruction

void Scene::TearDown(GameObject& object) {
  object.destroyed_ = true;
  for (auto& c : object.components_) {
    c->destroying_ = true;
    // With `destroying_` set, a live component gets OnDisable, and one that never woke is not
    // woken now.
    SyncComponent(*c);
    // Comes after OnDisable, so routines that hook started are stopped too.
    routines_.StopAll(c.get());
  }
  const std::vector<Transform*> children = object.transform_.children_;
  for (Transform* child : children) TearDown(child->gameObject());
}

void Scene::ReleaseObject(GameObject& object) {
  const std::vector<Transform*> children = object.transform_.children_;
  for (Transform* child : children) ReleaseObject(child->gameObject());
  for (auto& c : object.components_) {
    routines_.StopAll(c.get());
    RemoveFromLists(*c);
    // Released before the memory goes, so remaining Refs read as empty.
    HandleTable::Release(c->handle_);
  }
  HandleTable::Release(object.handle_);
  // Copied out because the move below can already delete `object`. Removing slot 1 of 4 moves the
  // last entry into slot 1 and updates its index.
  const size_t i = object.storageIndex_;
  if (i + 1 != objects_.size()) {
    objects_[i] = std::move(objects_.back());
    objects_[i]->storageIndex_ = i;
  }
  objects_.pop_back();  // deletes `object`
}

void Scene::DestroyNow(GameObject& object) {
  if (object.destroyed_) return;
  // Everything below goes dark first, then everything hears OnDestroy, then it is freed.
  TearDown(object);
  std::vector<GameObject*> tree{&object};
  // Breadth first, so parents hear OnDestroy before their children; `tree` grows while it is
  // walked.
  for (size_t k = 0; k < tree.size(); ++k) {
    for (Transform* child : tree[k]->transform_.children_) tree.push_back(&child->gameObject());
  }
  for (GameObject* o : tree) {
    for (auto& c : o->components_) {
      if (c->awoken_) c->OnDestroy();
    }
  }
  // Unlinked only after OnDestroy, so those hooks still see the object in its place.
  Transform& t = object.transform_;
  if (t.parent_) {
    t.DetachFromParent();
  } else {
    // From the back: a scene tears down from its last root, so this stays cheap.
    roots_.erase(std::find(roots_.rbegin(), roots_.rend(), &object).base() - 1);
  }
  ReleaseObject(object);
}

void Scene::DestroyComponentNow(Component& c) {
  // The teardown of the owner deals with its components itself.
  if (c.owner_->destroyed_) return;
  c.destroying_ = true;
  SyncComponent(c);
  routines_.StopAll(&c);
  if (c.awoken_) c.OnDestroy();
  // Catches routines started by OnDestroy.
  routines_.StopAll(&c);
  RemoveFromLists(c);
  HandleTable::Release(c.handle_);
  auto& v = c.owner_->components_;
  v.erase(std::find_if(v.begin(), v.end(), [&c](const auto& p) { return p.get() == &c; }));
}

// ------------------------------------------------------------------------------ systems

void Scene::AddSystem(std::type_index type, std::unique_ptr<SceneSystem> system, int order) {
  // Inserts before the first larger order, so equal orders keep the order added: a new 100 among
  // 50, 100, 200 lands just before 200.
  auto at = std::find_if(systems_.begin(), systems_.end(), [order](const SystemEntry& e) { return e.order > order; });
  systems_.insert(at, SystemEntry{type, order, std::move(system)});
}

// ------------------------------------------------------------------------- frame phases

void Scene::FixedStep() {
  // Starts run first, so a component enabled since the last flush gets Start before its first
  // FixedUpdate.
  FlushStarts();
  RunList(kFixedList, [](Component& c) { c.FixedUpdate(); });
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i].system->FixedStep(time());
  routines_.ResumeFixedStep();
}

void Scene::Update() {
  FlushStarts();
  RunList(kUpdateList, [](Component& c) { c.Update(); });
}

void Scene::ResumeRoutines() { routines_.ResumeFrame(); }

void Scene::SystemsFrame() {
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i].system->Frame(time());
}

void Scene::LateUpdate() {
  FlushStarts();
  RunList(kLateList, [](Component& c) { c.LateUpdate(); });
}

void Scene::EndOfFrame() {
  const double now = time().time;
  if (!delayedDestroys_.empty()) {
    // Entries not yet due stay in front and due ones move to the back, both in request order.
    auto due = std::stable_partition(delayedDestroys_.begin(), delayedDestroys_.end(),
                                     [now](const DelayedDestroy& d) { return d.time > now + kTimeSlack; });
    for (auto it = due; it != delayedDestroys_.end(); ++it) {
      // Without a delay this goes to `destroyQueue_`, which the loop below empties in the same
      // call, and leaves `delayedDestroys_` untouched.
      if (GameObject* o = it->object.get()) Destroy(*o);
    }
    delayedDestroys_.erase(due, delayedDestroys_.end());
  }
  // OnDisable and OnDestroy may request more destruction, so this runs until both queues are
  // empty.
  while (!componentDestroyQueue_.empty() || !destroyQueue_.empty()) {
    std::vector<Ref<Component>> components;
    components.swap(componentDestroyQueue_);
    for (const auto& r : components) {
      if (Component* c = r.get()) DestroyComponentNow(*c);
    }
    std::vector<Ref<GameObject>> objects;
    objects.swap(destroyQueue_);
    for (const auto& r : objects) {
      if (GameObject* o = r.get()) DestroyNow(*o);
    }
  }
}

// ------------------------------------------------------------------- application events

template <class F>
static void ForEachLive(const std::vector<std::unique_ptr<GameObject>>& objects, F&& call) {
  // A handler may create or destroy objects; walk a snapshot of handles.
  std::vector<Ref<Component>> live;
  for (const auto& o : objects) {
    for (const auto& c : o->components()) {
      if (c->isActiveAndEnabled()) live.emplace_back(c.get());
    }
  }
  for (const Ref<Component>& r : live) {
    // Checked again because an earlier handler may have destroyed or disabled this one.
    if (Component* c = r.get(); c && c->isActiveAndEnabled()) call(*c);
  }
}

void Scene::BroadcastApplicationPause(bool paused) {
  ForEachLive(objects_, [paused](Component& c) { c.OnApplicationPause(paused); });
}

void Scene::BroadcastApplicationQuit() {
  ForEachLive(objects_, [](Component& c) { c.OnApplicationQuit(); });
}

}  // namespace eh

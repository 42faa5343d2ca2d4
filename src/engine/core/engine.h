#pragma once
// The engine: the clock, the one Random, the current scene with scene loading, process-wide
// services (save store, audio, input, ...) and the frame loop.
//
// One frame, in this order (Frame):
//   1. (the app polls input before calling Frame)
//   2. fixed steps: scaled time is accumulated; for each whole fixedDeltaTime, at most
//      maximumDeltaTime of steps per frame: every FixedUpdate, then the scene systems' FixedStep
//      (physics step, trigger and collision reports, path results), then routines waiting
//      for a fixed step
//   3. Update
//   4. timed routines resume
//   5. scene systems' Frame (tweens)
//   6. LateUpdate, end-of-frame destruction, a pending scene swap
// Rendering is the app's, after Frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace eh {

// Builds one scene, possibly a slice per frame so a loading screen can show progress.
class SceneBuilder {
 public:
  virtual ~SceneBuilder() = default;
  virtual std::string name() const = 0;
  // Does the next slice of work on `scene` (inside a build scope: no Awake runs until the
  // scene is swapped in) and returns the progress so far [Limit: 0..1]; 1 means done.
  virtual float Step(Scene& scene) = 0;
};

// Gives the builder of the scene with a build index, or nullptr when there is none.
using SceneProvider = std::function<std::unique_ptr<SceneBuilder>(int buildIndex)>;

// The state of a scene loading over several frames.
class AsyncSceneLoad {
 public:
  // 0 to 0.9 while loading and 1 once the new scene has replaced the old.
  float progress() const { return done_ ? 1.0f : 0.9f * builderProgress_; }
  bool isDone() const { return done_; }
  int buildIndex() const { return buildIndex_; }

 private:
  friend class Engine;
  int buildIndex_ = 0;
  float builderProgress_ = 0;
  bool done_ = false;
};

struct EngineConfig {
  uint64_t seed = 1;
  float fixedDeltaTime = 0.02f;  // [s] [Limit: > 0]
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Random& random() { return random_; }
  Scene& scene() const { return *current_; }

  // --- scenes
  void SetSceneProvider(SceneProvider provider) { provider_ = std::move(provider); }
  // Replaces the current scene by the one with `buildIndex`: at once outside a frame, at the
  // end of the frame inside one. False (and one error line) when there is no such scene.
  bool LoadScene(int buildIndex);
  // Builds a slice of the scene per frame while the current one keeps running, then swaps at
  // the end of the frame the build finishes in. nullptr when there is no such scene.
  std::shared_ptr<const AsyncSceneLoad> LoadSceneAsync(int buildIndex);
  // Builds scene `buildIndex` with `builder`, whole, now, and keeps it asleep beside the current
  // scene: the next LoadScene or LoadSceneAsync of that index swaps it in without building it
  // again (a game that checks what it is about to play keeps the checked build). A later
  // prebuild of the same index replaces it; the engine drops what was never loaded.
  void PrebuildScene(int buildIndex, std::unique_ptr<SceneBuilder> builder);
  // Replaces the current scene by an empty one (tests, tools).
  Scene& ResetScene(std::string name = "Untitled");

  // --- frames
  void Frame(float unscaledDeltaTime);
  int fixedStepsLastFrame() const { return fixedStepsLastFrame_; }

  // --- the app's life, passed on to the current scene's components
  // The app lost focus or went to the background (true), or came back (false). The app may be
  // killed without another word after a pause, so whatever must survive is written now.
  void ApplicationPause(bool paused);
  // The app ends normally; called once, before the scene is torn down.
  void ApplicationQuit();

  // --- process-wide services, one per type
  template <class T>
  T* GetService() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  template <class T>
  T& SetService(std::shared_ptr<T> service) {
    T& ref = *service;
    services_[std::type_index(typeid(T))] = std::move(service);
    return ref;
  }

 private:
  struct PendingLoad {
    ~PendingLoad() {
      if (scope) scope->Abandon();  // a discarded scene never wakes up
    }
    std::unique_ptr<SceneBuilder> builder;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<Scene::BuildScope> scope;
    std::shared_ptr<AsyncSceneLoad> state;
  };
  std::unique_ptr<PendingLoad> MakeLoad(int buildIndex, std::unique_ptr<SceneBuilder> builder);
  bool StartLoad(int buildIndex, std::shared_ptr<AsyncSceneLoad> state);
  void StepLoad();
  void SwapIn();

  EngineConfig config_;
  Time time_;
  Random random_;
  std::unique_ptr<Scene> scene_;
  Scene* current_ = nullptr;
  SceneProvider provider_;
  std::unique_ptr<PendingLoad> load_;
  std::vector<std::unique_ptr<PendingLoad>> prebuilt_;  // built whole, waiting for their load
  bool loadImmediate_ = false;
  bool inFrame_ = false;
  bool quitTold_ = false;
  double accumulator_ = 0;
  int fixedStepsLastFrame_ = 0;
  std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
};

}  // namespace eh

/*
 * Drives the game frame by frame and swaps one scene for another. Both load calls go through
 * StartLoad, which parks a PendingLoad in `load_`; its scene stays inside an open build scope
 * until SwapIn closes it. LoadScene steps the builder to the end at once, while Frame steps an
 * async load one slice per frame. `current_` is a second pointer to the scene in `scene_`, kept so
 * that scene() still works while the old scene is being torn down.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace eh {

Engine::Engine(EngineConfig config) : config_(config), random_(config.seed) {
  time_.fixedDeltaTime = config.fixedDeltaTime;
  ResetScene();
}

// Unloaded scenes go first, then the live one, all before member destruction starts, so
// `services_` and the clock still exist while the scene's objects are destroyed.
Engine::~Engine() {
  load_.reset();
  prebuilt_.clear();
  scene_.reset();
  current_ = nullptr;
}

void Engine::ApplicationPause(bool paused) { current_->BroadcastApplicationPause(paused); }

// The flag is set before the broadcast, so a component that calls this again from its own quit
// hook returns at once.
void Engine::ApplicationQuit() {
  if (quitTold_) return;
  quitTold_ = true;
  current_->BroadcastApplicationQuit();
}

Scene& Engine::ResetScene(std::string name) {
  auto fresh = std::make_unique<Scene>(*this, std::move(name), -1);
  // unique_ptr would null `scene_` while deleting, so the old scene is moved out first and
  // destroyed separately; the new one already sits in `scene_` by then.
  std::unique_ptr<Scene> old = std::exchange(scene_, std::move(fresh));
  old.reset();  // `current_` still names it while its objects hear OnDestroy
  current_ = scene_.get();
  return *current_;
}

std::unique_ptr<Engine::PendingLoad> Engine::MakeLoad(int buildIndex, std::unique_ptr<SceneBuilder> builder) {
  auto load = std::make_unique<PendingLoad>();
  load->scene = std::make_unique<Scene>(*this, builder->name(), buildIndex);
  // Opened before the builder's first step and held in the load, so the scene stays asleep across
  // frames until SwapIn resets the scope or the load is discarded.
  load->scope = std::make_unique<Scene::BuildScope>(load->scene->Build());
  load->builder = std::move(builder);
  load->state = std::make_shared<AsyncSceneLoad>();
  load->state->buildIndex_ = buildIndex;
  return load;
}

void Engine::PrebuildScene(int buildIndex, std::unique_ptr<SceneBuilder> builder) {
  std::unique_ptr<PendingLoad> load = MakeLoad(buildIndex, std::move(builder));
  while (load->state->builderProgress_ < 1.0f) {
    load->state->builderProgress_ = std::clamp(load->builder->Step(*load->scene), 0.0f, 1.0f);
  }
  load->builder.reset();
  // Runs after the new build is complete, so an earlier build of this index is kept until its
  // replacement is ready.
  std::erase_if(prebuilt_, [&](const auto& p) { return p->state->buildIndex_ == buildIndex; });
  prebuilt_.push_back(std::move(load));
}

bool Engine::StartLoad(int buildIndex, std::shared_ptr<AsyncSceneLoad> state) {
  const auto kept = std::find_if(prebuilt_.begin(), prebuilt_.end(),
                                 [&](const auto& p) { return p->state->buildIndex_ == buildIndex; });
  std::unique_ptr<PendingLoad> load;
  if (kept != prebuilt_.end()) {
    load = std::move(*kept);
    prebuilt_.erase(kept);
    // A prebuilt load has no builder left. Full progress keeps Frame and LoadScene from calling
    // StepLoad on it, and lets an async load swap in at the end of the current frame.
    state->builderProgress_ = 1.0f;
  } else {
    std::unique_ptr<SceneBuilder> builder = provider_ ? provider_(buildIndex) : nullptr;
    if (!builder) {
      LogError("no scene with build index {}", buildIndex);
      // `load_` has not been touched yet, so a load already under way continues after this
      // failure.
      return false;
    }
    load = MakeLoad(buildIndex, std::move(builder));
  }
  state->buildIndex_ = buildIndex;
  // Replaces the state made by MakeLoad with the one the caller holds, so progress and completion
  // reach the caller.
  load->state = std::move(state);
  load_ = std::move(load);
  return true;
}

void Engine::StepLoad() {
  const float p = load_->builder->Step(*load_->scene);
  load_->state->builderProgress_ = std::clamp(p, 0.0f, 1.0f);
}

bool Engine::LoadScene(int buildIndex) {
  if (!StartLoad(buildIndex, std::make_shared<AsyncSceneLoad>())) return false;
  while (load_->state->builderProgress_ < 1.0f) StepLoad();
  if (inFrame_) {
    loadImmediate_ = true;
  } else {
    SwapIn();
  }
  return true;
}

std::shared_ptr<const AsyncSceneLoad> Engine::LoadSceneAsync(int buildIndex) {
  auto state = std::make_shared<AsyncSceneLoad>();
  if (!StartLoad(buildIndex, state)) return nullptr;
  return state;
}

void Engine::SwapIn() {
  // Emptied before any scene code runs, so a load started from OnDestroy, Awake or OnEnable gets
  // `load_` to itself.
  std::unique_ptr<PendingLoad> load = std::move(load_);
  loadImmediate_ = false;
  std::unique_ptr<Scene> old = std::exchange(scene_, std::move(load->scene));
  old.reset();
  current_ = scene_.get();
  load->scope.reset();  // the new scene's Awake and OnEnable run now; Start before its first frame
  // Set last: code in the new scene's Awake still sees isDone() false and progress 0.9.
  load->state->done_ = true;
}

void Engine::Frame(float unscaledDeltaTime) {
  inFrame_ = true;
  Time& t = time_;
  t.unscaledDeltaTime = std::clamp(unscaledDeltaTime, 0.0f, t.maximumDeltaTime);
  t.deltaTime = t.unscaledDeltaTime * t.timeScale;
  t.time += t.deltaTime;
  t.unscaledTime += t.unscaledDeltaTime;
  ++t.frameCount;

  if (load_ && !loadImmediate_ && load_->state->builderProgress_ < 1.0f) StepLoad();

  // This reference must last the whole frame, which is why LoadScene only marks its swap while
  // `inFrame_` is set.
  Scene& scene = *current_;
  RoutineClock& clock = scene.routines().clock();
  clock.time = t.time;
  clock.unscaledTime = t.unscaledTime;
  clock.frame = t.frameCount;

  // Fixed steps. More than maximumDeltaTime of them in one frame is dropped rather than
  // caught up, so a slow frame cannot snowball.
  const float frameDelta = t.deltaTime;
  const double frameTime = t.time;
  // The small addend keeps a quotient such as 4.99999 from being cut to 4 steps; at least one step
  // is allowed even when fixedDeltaTime exceeds the maximum.
  const int maxSteps = std::max(1, static_cast<int>(t.maximumDeltaTime / t.fixedDeltaTime + 1e-4f));
  accumulator_ += frameDelta;
  int steps = 0;
  // During the steps deltaTime and time show the fixed values, so the same gameplay code works in
  // FixedUpdate and Update; the frame's values are put back below.
  t.inFixedStep = true;
  t.deltaTime = t.fixedDeltaTime;
  // The tolerance lets a step run when rounding leaves the sum a hair short. With 0.05 s
  // accumulated and 0.02 s steps, two steps run and 0.01 s carries over.
  while (accumulator_ + 1e-7 >= t.fixedDeltaTime && steps < maxSteps) {
    accumulator_ -= t.fixedDeltaTime;
    t.fixedTime += t.fixedDeltaTime;
    t.time = t.fixedTime;
    ++t.fixedStepCount;
    ++steps;
    clock.fixedStep = t.fixedStepCount;
    scene.FixedStep();
  }
  // Reached when the step cap was hit: whole steps are dropped and the fraction stays, so 0.05
  // becomes 0.01. fixedTime falls behind time by what was dropped.
  if (accumulator_ + 1e-7 >= t.fixedDeltaTime) accumulator_ = std::fmod(accumulator_, t.fixedDeltaTime);
  // The tolerance above can take slightly more than was there.
  if (accumulator_ < 0) accumulator_ = 0;
  t.inFixedStep = false;
  t.deltaTime = frameDelta;
  t.time = frameTime;
  fixedStepsLastFrame_ = steps;

  scene.Update();
  scene.ResumeRoutines();
  scene.SystemsFrame();
  scene.LateUpdate();
  scene.EndOfFrame();

  if (load_ && (loadImmediate_ || load_->state->builderProgress_ >= 1.0f)) SwapIn();
  inFrame_ = false;
}

}  // namespace eh

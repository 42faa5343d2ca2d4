#pragma once
// Plays a Controller on the parts of its object: named bool parameters and triggers pick the
// state, the state's clip moves the parts, and clip events call named operations of the
// object's components (the blows of a chop, a pistol's shot, a chest's coins).
//
// Animators advance once per frame in frame step 5, in scaled time: a paused game (time
// scale 0) holds every pose and fires no events.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_system.h"

namespace eh::anim {

// A component that answers clip events of an Animator on its own object.
class AnimationEventReceiver {
 public:
  virtual ~AnimationEventReceiver() = default;
  // True when this component knows `function` (and has run it).
  virtual bool OnAnimationEvent(std::string_view function) = 0;
};

class Animator : public Component {
 public:
  std::shared_ptr<const Controller> controller;
  float speed = 1;  // playback speed of every state [Limit: >= 0]

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  // Parameters back to false, the default state from its start, every part to its rest pose.
  void Rebind();

  const std::string& stateName() const;
  // Time in the current state over its clip's length (1.5: half-way through a second loop).
  float normalizedTime() const;

  // Called by the animator system every frame.
  void Advance(float deltaTime);

 private:
  struct Channel {
    Ref<GameObject> part;
    Track::Property property;
    vec3 restPosition{0}, restScale{1};
    quat restRotation{1, 0, 0, 0};
    vec3 fromPosition{0}, fromScale{1};
    quat fromRotation{1, 0, 0, 0};
  };
  struct Graph;  // the controller's states and transitions with their names looked up
  static std::shared_ptr<const Graph> GraphOf(const std::shared_ptr<const Controller>& controller);
  void Bind();
  void Enter(int state, float fade);
  bool TryTransitions();
  void Pose();
  void FireEvents(double from, double to);
  void Dispatch(const std::string& function);
  int ParamIndex(const std::vector<std::string>& list, std::string_view name) const;
  const Clip* StateClip() const;

  std::shared_ptr<const Controller> bound_;
  std::vector<Channel> channels_;
  std::vector<std::vector<int>> trackChannel_;  // [clip][track] -> channel
  std::vector<std::vector<int>> channelTrack_;  // [clip][channel] -> track, -1 when the clip leaves it at rest
  std::shared_ptr<const Graph> graph_;          // shared by every animator of the controller
  std::vector<bool> bools_;
  std::vector<bool> triggers_;
  int state_ = 0;
  double time_ = 0;  // in the current state, unwrapped [s]
  float fade_ = 0, fadeLength_ = 0;
  std::vector<std::string> warnedEvents_;
};

// Advances the scene's enabled animators, in the order they were enabled.
class AnimatorSystem final : public SceneSystem {
 public:
  using SceneSystem::SceneSystem;
  static AnimatorSystem& Of(Scene& scene);
  void Frame(const Time& time) override;
  void Add(Animator& a) { animators_.push_back(Ref<Animator>(a)); }
  void Remove(Animator& a);

 private:
  std::vector<Ref<Animator>> animators_;
};

}  // namespace eh::anim

#pragma once
// Plays a Controller on the parts of its object: named bool parameters and triggers pick the
// state, the state's clip moves the parts, and clip events call named operations of the
// object's components (the blows of a chop, a pistol's shot, a chest's coins).
//
// Animators advance once per frame in frame step 5, in scaled time: a paused game (time
// scale 0) holds every pose and fires no events.
//
// A crowd's animators may leave their parts still while out of sight (CullUpdateTransforms):
// their states, times and events go on as ever, only the parts are not posed until they come
// into the view that AnimatorSystem::SetView describes.
#include <memory>
#include <span>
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
  enum class Culling : uint8_t {
    AlwaysAnimate,         // the parts are posed every frame
    CullUpdateTransforms,  // the parts are posed only while within cullRadius of the view
  };

  std::shared_ptr<const Controller> controller;
  float speed = 1;  // playback speed of every state [Limit: >= 0]
  Culling cullingMode = Culling::AlwaysAnimate;
  float cullRadius = 2;  // [m] around the object's position, the parts it moves lie within [Limit: >= 0]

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

  // Called by the animator system every frame; `posed` false leaves the parts as they are.
  void Advance(float deltaTime, bool posed = true);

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
  bool settled_ = false;  // no transition can have come true since they were last tested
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

  // What the picture shows, as up to six planes, each a unit inward normal and an offset: a
  // point p is in view when dot(vec3(plane), p) + plane.w >= 0 for every one. Kept until set again; none (the start)
  // shows everything. The main camera's keeper sets it once a frame.
  void SetView(std::span<const glm::vec4> planes);
  // A sphere at `center` [m] of `radius` [m] is at least partly in view.
  bool InView(vec3 center, float radius) const;

 private:
  std::vector<Ref<Animator>> animators_;
  std::vector<Ref<Animator>> advancing_;  // this frame's, kept to save allocations
  std::vector<glm::vec4> view_;
};

}  // namespace eh::anim

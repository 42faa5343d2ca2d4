/*
 * Runs a state machine whose states each play a clip on the transforms of an object and its parts.
 * Bind turns tracks into channels, one per part and property, and GraphOf turns the controller's
 * names into indices shared by its animators. The system's Frame calls Advance, which tests the
 * transitions, moves the clock, poses the parts and last fires the events passed on the way.
 * Setting a parameter only stores it and asks for a new test; the state follows in the next
 * Advance.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace eh::anim {
namespace {
constexpr int kAnimatorOrder = system_order::kTweens + 10;  // after tweens, like the game's own pose changes

// A transition with its names looked up once: a crowd of animators tests its transitions every
// frame.
struct BoundTransition {
  int from = -1;  // state index; -1: any state, -2: an unknown one (never the current state)
  int to = -1;
  std::vector<std::pair<int, Condition::Mode>> conditions;  // parameter index (bool or trigger)
  bool usesTrigger = false;
  bool hasExitTime = false;
  float exitTime = 1;
  float duration = 0;
};

int ParamIn(const std::vector<std::string>& list, const std::string& name) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i] == name) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

// The indices fit only the controller they were made from. It is held weakly, so that a graph does
// not keep its controller alive.
struct Animator::Graph {
  std::weak_ptr<const Controller> of;
  std::vector<int> stateClip;  // [state] -> clip index, -1 for none
  std::vector<BoundTransition> transitions;
  std::vector<bool> timed;  // [state] a transition from it waits for an exit time
};

std::shared_ptr<const Animator::Graph> Animator::GraphOf(const std::shared_ptr<const Controller>& controller) {
  // One graph per controller, made by the first animator that binds it; main thread only, like
  // every animator.
  static std::map<const Controller*, std::weak_ptr<const Graph>> graphs;
  std::weak_ptr<const Graph>& slot = graphs[controller.get()];
  std::shared_ptr<const Graph> g = slot.lock();
  if (g && g->of.lock() == controller) return g;  // else none yet, or an older controller at this address
  auto made = std::make_shared<Graph>();
  made->of = controller;
  const Controller& c = *controller;
  for (const State& st : c.states) {
    const Clip* clip = c.FindClip(st.clip);
    made->stateClip.push_back(clip ? static_cast<int>(clip - c.clips.data()) : -1);
  }
  auto stateIndex = [&c](const std::string& name) {
    for (size_t i = 0; i < c.states.size(); ++i) {
      if (c.states[i].name == name) return static_cast<int>(i);
    }
    return -1;
  };
  for (const Transition& t : c.transitions) {
    BoundTransition& b = made->transitions.emplace_back();
    b.from = t.from.empty() ? -1 : stateIndex(t.from);
    // An unknown source must not stay at -1, or the transition would start from any state instead
    // of none.
    if (!t.from.empty() && b.from < 0) b.from = -2;
    b.to = stateIndex(t.to);
    for (const Condition& cond : t.conditions) {
      const bool trigger = cond.mode == Condition::Mode::Trigger;
      b.conditions.emplace_back(ParamIn(trigger ? c.triggers : c.bools, cond.parameter), cond.mode);
      b.usesTrigger |= trigger;
    }
    b.hasExitTime = t.hasExitTime;
    b.exitTime = t.exitTime;
    b.duration = t.duration;
  }
  // In a timed state the passing of time alone can make a transition come true, so Advance tests
  // there every frame.
  made->timed.assign(c.states.size(), false);
  for (const BoundTransition& b : made->transitions) {
    if (!b.hasExitTime) continue;
    for (size_t s = 0; s < c.states.size(); ++s) {
      if (b.from == -1 || b.from == static_cast<int>(s)) made->timed[s] = true;
    }
  }
  slot = made;
  return made;
}

AnimatorSystem& AnimatorSystem::Of(Scene& scene) { return scene.GetOrAddSystem<AnimatorSystem>(kAnimatorOrder); }

void AnimatorSystem::Remove(Animator& a) {
  const Ref<Animator> r(a);
  animators_.erase(std::remove(animators_.begin(), animators_.end(), r), animators_.end());
}

void AnimatorSystem::Frame(const Time& time) {
  // With no time passing, transitions are not tested either: a trigger set during a pause waits
  // until time runs again.
  if (time.deltaTime <= 0) return;
  // Copy: an event may enable or disable animators.
  advancing_ = animators_;
  for (const Ref<Animator>& r : advancing_) {
    Animator* a = r.get();
    // An event earlier in this pass may have destroyed or disabled this one. An animator enabled
    // by an event is not in the copy and first advances next frame.
    if (!a || !a->isActiveAndEnabled()) continue;
    const bool posed = a->cullingMode == Animator::Culling::AlwaysAnimate ||
                       InView(a->transform().position(), a->cullRadius);
    a->Advance(time.deltaTime, posed);
  }
}

void AnimatorSystem::SetView(std::span<const glm::vec4> planes) { view_.assign(planes.begin(), planes.end()); }

// A sphere is out once it lies wholly behind one plane. With radius 2, a centre 1.5 behind gives
// -1.5, not below -2, and stays in; 3 behind is out. Near a corner a sphere just outside may still
// pass, which only costs a needless pose.
bool AnimatorSystem::InView(vec3 center, float radius) const {
  for (const glm::vec4& p : view_) {
    if (glm::dot(vec3(p), center) + p.w < -radius) return false;
  }
  return true;
}

void Animator::Awake() { Bind(); }
void Animator::OnEnable() { AnimatorSystem::Of(scene()).Add(*this); }
void Animator::OnDisable() { AnimatorSystem::Of(scene()).Remove(*this); }

// Takes the parts' present transforms as their rest pose, so they must stand at rest when this
// runs. Without a controller it stops early and graph_ stays null, which is why Advance and
// normalizedTime check bound_ first.
void Animator::Bind() {
  bound_ = controller;
  channels_.clear();
  trackChannel_.clear();
  channelTrack_.clear();
  graph_.reset();
  settled_ = false;
  state_ = 0;
  time_ = 0;
  fade_ = fadeLength_ = 0;
  if (!bound_) return;
  bools_.assign(bound_->bools.size(), false);
  triggers_.assign(bound_->triggers.size(), false);
  for (const Clip& clip : bound_->clips) {
    std::vector<int>& map = trackChannel_.emplace_back();
    for (const Track& track : clip.tracks) {
      GameObject* part = &gameObject();
      if (!track.path.empty()) {
        Transform* t = transform().Find(track.path);
        part = t ? &t->gameObject() : nullptr;
      }
      if (!part) {
        LogWarn("animator on '{}': clip '{}' moves missing part '{}'", gameObject().name(), clip.name, track.path);
        // A missing part still takes a place, so that positions in this list stay the clip's track
        // indices.
        map.push_back(-1);
        continue;
      }
      int found = -1;
      for (size_t i = 0; i < channels_.size(); ++i) {
        if (channels_[i].part.get() == part && channels_[i].property == track.property) found = static_cast<int>(i);
      }
      if (found < 0) {
        Channel c;
        c.part = part;
        c.property = track.property;
        c.restPosition = part->transform().localPosition();
        c.restRotation = part->transform().localRotation();
        c.restScale = part->transform().localScale();
        channels_.push_back(c);
        found = static_cast<int>(channels_.size()) - 1;
      }
      map.push_back(found);
    }
  }
  // A second pass, because each inverse list needs the final number of channels.
  for (size_t clip = 0; clip < bound_->clips.size(); ++clip) {
    std::vector<int>& inverse = channelTrack_.emplace_back(channels_.size(), -1);
    const std::vector<int>& map = trackChannel_[clip];
    for (size_t k = 0; k < map.size(); ++k) {
      if (map[k] >= 0) inverse[static_cast<size_t>(map[k])] = static_cast<int>(k);  // the last track wins
    }
  }
  graph_ = GraphOf(bound_);
}

// Needs a bound controller with at least one state; the callers check both.
const Clip* Animator::StateClip() const {
  const int clip = graph_->stateClip[static_cast<size_t>(state_)];
  return clip >= 0 ? &bound_->clips[static_cast<size_t>(clip)] : nullptr;
}

int Animator::ParamIndex(const std::vector<std::string>& list, std::string_view name) const {
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i] == name) return static_cast<int>(i);
  }
  return -1;
}

void Animator::SetBool(std::string_view name, bool value) {
  if (!bound_) return;
  const int i = ParamIndex(bound_->bools, name);
  if (i < 0) {
    LogWarn("animator on '{}' has no bool '{}'", gameObject().name(), name);
    return;
  }
  bools_[static_cast<size_t>(i)] = value;
  settled_ = false;
}

bool Animator::GetBool(std::string_view name) const {
  const int i = bound_ ? ParamIndex(bound_->bools, name) : -1;
  return i >= 0 && bools_[static_cast<size_t>(i)];
}

// The trigger stays set until a transition that names it is taken, or ResetTrigger or a rebind
// clears it, so it may be set before any state can use it.
void Animator::SetTrigger(std::string_view name) {
  if (!bound_) return;
  const int i = ParamIndex(bound_->triggers, name);
  if (i < 0) {
    LogWarn("animator on '{}' has no trigger '{}'", gameObject().name(), name);
    return;
  }
  triggers_[static_cast<size_t>(i)] = true;
  settled_ = false;
}

void Animator::ResetTrigger(std::string_view name) {
  const int i = bound_ ? ParamIndex(bound_->triggers, name) : -1;
  if (i >= 0) triggers_[static_cast<size_t>(i)] = false;
  settled_ = false;
}

// The rest pose goes back first: Bind reads the parts as they stand, and a half-played pose would
// otherwise become the new controller's rest pose. A changed controller takes hold here.
void Animator::Rebind() {
  for (Channel& c : channels_) {
    if (GameObject* p = c.part.get()) {
      p->transform().SetLocalPosition(c.restPosition);
      p->transform().SetLocalRotation(c.restRotation);
      p->transform().SetLocalScale(c.restScale);
    }
  }
  if (controller != bound_) Bind();
  std::fill(bools_.begin(), bools_.end(), false);
  std::fill(triggers_.begin(), triggers_.end(), false);
  state_ = 0;
  time_ = 0;
  fade_ = fadeLength_ = 0;
  settled_ = false;
}

const std::string& Animator::stateName() const {
  static const std::string none;
  return bound_ && !bound_->states.empty() ? bound_->states[static_cast<size_t>(state_)].name : none;
}

// time_ is not wrapped: 3 s into a 2 s loop gives 1.5. A one-shot clip stops at 1, so an exit time
// above 1 is never reached there, and a state without a clip stays at 0.
float Animator::normalizedTime() const {
  if (!bound_ || bound_->states.empty()) return 0;
  const Clip* clip = StateClip();
  return clip ? static_cast<float>(time_ / clip->length) : 0;
}

// Starting from the parts and not from the old clip lets one fade cut another short without a
// jump. A fade of 0 makes Pose show the new clip at once.
void Animator::Enter(int state, float fade) {
  // Fade from wherever the parts are now.
  for (Channel& c : channels_) {
    if (GameObject* p = c.part.get()) {
      c.fromPosition = p->transform().localPosition();
      c.fromRotation = p->transform().localRotation();
      c.fromScale = p->transform().localScale();
    }
  }
  state_ = state;
  time_ = 0;
  fadeLength_ = fade;
  fade_ = 0;
  settled_ = false;
}

// The first match in the controller's order wins and at most one is taken per call, so a chain of
// states moves on one step a frame.
bool Animator::TryTransitions() {
  for (const BoundTransition& t : graph_->transitions) {
    if (t.from != -1 && t.from != state_) continue;
    bool ok = true;
    for (const auto& [param, mode] : t.conditions) {
      if (mode == Condition::Mode::Trigger) {
        ok &= param >= 0 && triggers_[static_cast<size_t>(param)];
      } else {
        // A bool the controller lacks reads false, so If cannot hold on it while the opposite mode
        // does.
        const bool v = param >= 0 && bools_[static_cast<size_t>(param)];
        ok &= mode == Condition::Mode::If ? v : !v;
      }
    }
    if (ok && t.hasExitTime) ok = normalizedTime() >= t.exitTime;
    if (!ok) continue;
    // From any state, a bool that stays true would otherwise set the time back to 0 at each test.
    // A trigger may restart the state, as it is used up by doing so.
    if (t.to == state_ && !t.usesTrigger) continue;  // a state does not restart itself on a bool
    for (const auto& [param, mode] : t.conditions) {
      if (mode == Condition::Mode::Trigger && param >= 0) triggers_[static_cast<size_t>(param)] = false;
    }
    if (t.to >= 0) Enter(t.to, t.duration);
    return true;
  }
  return false;
}

void Animator::Advance(float deltaTime, bool posed) {
  if (!bound_ || bound_->states.empty()) return;
  // Transitions read the parameters, the state and (with an exit time) the clip's time: while
  // none of them changed, the last test still holds.
  if (!settled_ || graph_->timed[static_cast<size_t>(state_)]) {
    // Set before the test, because Enter clears it again so that the new state's own transitions
    // are tested next frame. The other way round they could wait for a parameter to change.
    settled_ = true;
    TryTransitions();
  }
  const State& state = bound_->states[static_cast<size_t>(state_)];
  const Clip* clip = StateClip();
  const double step = static_cast<double>(deltaTime) * speed * state.speed;
  const double before = time_;
  time_ += step;
  if (clip && !clip->loop) time_ = std::min(time_, static_cast<double>(clip->length));
  // fade_ is the finished share of the fade: with a length of 0.25 s and a step of 0.05 s it grows
  // by 0.2 a frame. The step includes both speeds, so a faster state also fades sooner.
  if (fadeLength_ > 0) fade_ = std::min(1.0f, fade_ + static_cast<float>(step) / fadeLength_);
  if (posed) Pose();
  if (clip) FireEvents(before, before + step);
}

// Parts are only written when their value changes: a part at rest stays untouched, so nothing
// that follows it (its children, the physics, the renderer) sees a move.
void Animator::Pose() {
  const Clip* clip = StateClip();
  const int clipIndex = graph_->stateClip[static_cast<size_t>(state_)];
  // A loop is wrapped only for sampling: 3 s into a 1.2 s clip reads it at 0.6 s. A one-shot
  // already stands at its length, which fmod would throw back to 0.
  const float t = clip ? static_cast<float>(clip->loop ? std::fmod(time_, static_cast<double>(clip->length)) : time_) : 0;
  const float blend = fadeLength_ > 0 ? fade_ : 1;
  const std::vector<int>* tracks = clipIndex >= 0 ? &channelTrack_[static_cast<size_t>(clipIndex)] : nullptr;

  for (size_t ci = 0; ci < channels_.size(); ++ci) {
    Channel& c = channels_[ci];
    GameObject* part = c.part.get();
    if (!part) continue;
    // The clip's value for this channel, or the rest pose when the clip does not move it.
    const int track = tracks ? (*tracks)[ci] : -1;
    const bool animated = track >= 0;
    const vec3 value = animated ? clip->tracks[static_cast<size_t>(track)].Sample(t) : vec3(0);
    Transform& tr = part->transform();
    switch (c.property) {
      case Track::Property::LocalPosition: {
        const vec3 to = animated ? value : c.restPosition;
        const vec3 now = blend >= 1 ? to : glm::mix(c.fromPosition, to, blend);
        if (now != tr.localPosition()) tr.SetLocalPosition(now);
        break;
      }
      case Track::Property::LocalRotation: {
        const quat to = animated ? EulerDegrees(value) : c.restRotation;
        // Compared as the transform keeps it (normalised), so a part at rest is not written again.
        const quat now = blend >= 1 ? to : glm::slerp(c.fromRotation, to, blend);
        if (glm::normalize(now) != tr.localRotation()) tr.SetLocalRotation(now);
        break;
      }
      case Track::Property::LocalScale: {
        const vec3 to = animated ? value : c.restScale;
        const vec3 now = blend >= 1 ? to : glm::mix(c.fromScale, to, blend);
        if (now != tr.localScale()) tr.SetLocalScale(now);
        break;
      }
    }
  }
}

// The window includes its start and leaves out its end, so frames that meet at an event's time
// fire it once: of 0.48 to 0.50 and 0.50 to 0.52, an event at 0.50 belongs to the second. At speed
// 0 the window is empty and nothing fires.
void Animator::FireEvents(double from, double to) {
  const Clip* clip = StateClip();
  if (!clip || clip->events.empty() || to <= from) return;
  const double length = clip->length;
  if (!clip->loop) {
    // A one-shot clip stops at its end: an event there fires once, when playback reaches it.
    for (const ClipEvent& e : clip->events) {
      // Once the clip has stopped, each frame's window still starts at its length, so the plain
      // rule would fire an end event every frame. With length 1, the window 0.98 to 1.02 fires it
      // and 1.00 to 1.04 does not.
      const bool atEnd = e.time >= clip->length;
      if (atEnd ? (from < length && to >= length) : (e.time >= from && e.time < to)) Dispatch(e.function);
    }
    return;
  }
  // Every pass of an event's time, loop after loop (a long frame may cross several).
  const int64_t firstLoop = static_cast<int64_t>(std::floor(from / length));
  const int64_t lastLoop = static_cast<int64_t>(std::floor(to / length));
  for (int64_t k = firstLoop; k <= lastLoop; ++k) {
    for (const ClipEvent& e : clip->events) {
      const double at = static_cast<double>(k) * length + e.time;
      if (at >= from && at < to) Dispatch(e.function);
    }
  }
}

void Animator::Dispatch(const std::string& function) {
  bool handled = false;
  bool receivers = false;  // a disabled receiver (a frozen player) hears nothing, by design
  for (size_t i = 0; i < gameObject().components().size(); ++i) {
    Component* c = gameObject().components()[i].get();
    auto* receiver = dynamic_cast<AnimationEventReceiver*>(c);
    if (!receiver) continue;
    receivers = true;
    if (c->enabled()) handled |= receiver->OnAnimationEvent(function);
  }
  // The warning is for an object with no receiver at all, and comes once per name: Bind does not
  // clear warnedEvents_.
  if (!handled && !receivers && std::find(warnedEvents_.begin(), warnedEvents_.end(), function) == warnedEvents_.end()) {
    warnedEvents_.push_back(function);
    LogWarn("animator on '{}': no component answers the event '{}'", gameObject().name(), function);
  }
}

}  // namespace eh::anim

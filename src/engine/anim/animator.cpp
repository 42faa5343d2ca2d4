#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace eh::anim {
namespace {
constexpr int kAnimatorOrder = system_order::kTweens + 10;  // after tweens, like the game's own pose changes
}

AnimatorSystem& AnimatorSystem::Of(Scene& scene) { return scene.GetOrAddSystem<AnimatorSystem>(kAnimatorOrder); }

void AnimatorSystem::Remove(Animator& a) {
  const Ref<Animator> r(a);
  animators_.erase(std::remove(animators_.begin(), animators_.end(), r), animators_.end());
}

void AnimatorSystem::Frame(const Time& time) {
  if (time.deltaTime <= 0) return;
  // Copy: an event may enable or disable animators.
  const std::vector<Ref<Animator>> now = animators_;
  for (const Ref<Animator>& r : now) {
    if (Animator* a = r.get(); a && a->isActiveAndEnabled()) a->Advance(time.deltaTime);
  }
}

void Animator::Awake() { Bind(); }
void Animator::OnEnable() { AnimatorSystem::Of(scene()).Add(*this); }
void Animator::OnDisable() { AnimatorSystem::Of(scene()).Remove(*this); }

void Animator::Bind() {
  bound_ = controller;
  channels_.clear();
  trackChannel_.clear();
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
}

bool Animator::GetBool(std::string_view name) const {
  const int i = bound_ ? ParamIndex(bound_->bools, name) : -1;
  return i >= 0 && bools_[static_cast<size_t>(i)];
}

void Animator::SetTrigger(std::string_view name) {
  if (!bound_) return;
  const int i = ParamIndex(bound_->triggers, name);
  if (i < 0) {
    LogWarn("animator on '{}' has no trigger '{}'", gameObject().name(), name);
    return;
  }
  triggers_[static_cast<size_t>(i)] = true;
}

void Animator::ResetTrigger(std::string_view name) {
  const int i = bound_ ? ParamIndex(bound_->triggers, name) : -1;
  if (i >= 0) triggers_[static_cast<size_t>(i)] = false;
}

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
}

const std::string& Animator::stateName() const {
  static const std::string none;
  return bound_ && !bound_->states.empty() ? bound_->states[static_cast<size_t>(state_)].name : none;
}

float Animator::normalizedTime() const {
  if (!bound_ || bound_->states.empty()) return 0;
  const Clip* clip = bound_->FindClip(bound_->states[static_cast<size_t>(state_)].clip);
  return clip ? static_cast<float>(time_ / clip->length) : 0;
}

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
}

bool Animator::TryTransitions() {
  const std::string& current = bound_->states[static_cast<size_t>(state_)].name;
  for (const Transition& t : bound_->transitions) {
    if (!t.from.empty() && t.from != current) continue;
    bool ok = true;
    bool usesTrigger = false;
    for (const Condition& c : t.conditions) {
      if (c.mode == Condition::Mode::Trigger) {
        const int i = ParamIndex(bound_->triggers, c.parameter);
        ok &= i >= 0 && triggers_[static_cast<size_t>(i)];
        usesTrigger = true;
      } else {
        const int i = ParamIndex(bound_->bools, c.parameter);
        const bool v = i >= 0 && bools_[static_cast<size_t>(i)];
        ok &= c.mode == Condition::Mode::If ? v : !v;
      }
    }
    if (ok && t.hasExitTime) ok = normalizedTime() >= t.exitTime;
    if (!ok) continue;
    if (t.to == current && !usesTrigger) continue;  // a state does not restart itself on a bool
    for (const Condition& c : t.conditions) {
      if (c.mode == Condition::Mode::Trigger) ResetTrigger(c.parameter);
    }
    for (size_t s = 0; s < bound_->states.size(); ++s) {
      if (bound_->states[s].name == t.to) Enter(static_cast<int>(s), t.duration);
    }
    return true;
  }
  return false;
}

void Animator::Advance(float deltaTime) {
  if (!bound_ || bound_->states.empty()) return;
  TryTransitions();
  const State& state = bound_->states[static_cast<size_t>(state_)];
  const Clip* clip = bound_->FindClip(state.clip);
  const double step = static_cast<double>(deltaTime) * speed * state.speed;
  const double before = time_;
  time_ += step;
  if (clip && !clip->loop) time_ = std::min(time_, static_cast<double>(clip->length));
  if (fadeLength_ > 0) fade_ = std::min(1.0f, fade_ + static_cast<float>(step) / fadeLength_);
  Pose();
  if (clip) FireEvents(before, before + step);
}

void Animator::Pose() {
  const State& state = bound_->states[static_cast<size_t>(state_)];
  const Clip* clip = bound_->FindClip(state.clip);
  const int clipIndex = clip ? static_cast<int>(clip - bound_->clips.data()) : -1;
  const float t = clip ? static_cast<float>(clip->loop ? std::fmod(time_, static_cast<double>(clip->length)) : time_) : 0;
  const float blend = fadeLength_ > 0 ? fade_ : 1;

  for (size_t ci = 0; ci < channels_.size(); ++ci) {
    Channel& c = channels_[ci];
    GameObject* part = c.part.get();
    if (!part) continue;
    // The clip's value for this channel, or the rest pose when the clip does not move it.
    vec3 value;
    bool animated = false;
    if (clipIndex >= 0) {
      const auto& map = trackChannel_[static_cast<size_t>(clipIndex)];
      for (size_t k = 0; k < map.size(); ++k) {
        if (map[k] == static_cast<int>(ci)) {
          value = clip->tracks[k].Sample(t);
          animated = true;
        }
      }
    }
    Transform& tr = part->transform();
    switch (c.property) {
      case Track::Property::LocalPosition: {
        const vec3 to = animated ? value : c.restPosition;
        tr.SetLocalPosition(blend >= 1 ? to : glm::mix(c.fromPosition, to, blend));
        break;
      }
      case Track::Property::LocalRotation: {
        const quat to = animated ? EulerDegrees(value) : c.restRotation;
        tr.SetLocalRotation(blend >= 1 ? to : glm::slerp(c.fromRotation, to, blend));
        break;
      }
      case Track::Property::LocalScale: {
        const vec3 to = animated ? value : c.restScale;
        tr.SetLocalScale(blend >= 1 ? to : glm::mix(c.fromScale, to, blend));
        break;
      }
    }
  }
}

void Animator::FireEvents(double from, double to) {
  const State& state = bound_->states[static_cast<size_t>(state_)];
  const Clip* clip = bound_->FindClip(state.clip);
  if (!clip || clip->events.empty() || to <= from) return;
  const double length = clip->length;
  if (!clip->loop) {
    // A one-shot clip stops at its end: an event there fires once, when playback reaches it.
    for (const ClipEvent& e : clip->events) {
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
  if (!handled && !receivers && std::find(warnedEvents_.begin(), warnedEvents_.end(), function) == warnedEvents_.end()) {
    warnedEvents_.push_back(function);
    LogWarn("animator on '{}': no component answers the event '{}'", gameObject().name(), function);
  }
}

}  // namespace eh::anim

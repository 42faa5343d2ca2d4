/*
 * Samples keyframe tracks, finds clips and states by name, and checks a controller's data for
 * broken references. Sample searches by halves and so depends on keys being in time order, which
 * it does not test itself; Check reports tracks that break this. None of it changes the data.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>

namespace eh::anim {

vec3 Track::Sample(float t) const {
  if (keys.empty()) return vec3(0);
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // The returns above leave t strictly between the first and last key, so `next` is a real key and
  // has one before it.
  auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
  auto prev = next - 1;
  const float span = next->time - prev->time;
  float u = span > 0 ? (t - prev->time) / span : 1;
  // For example, 0.25 becomes 0.0625 * 2.5 = 0.15625, while 0, 0.5 and 1 stay as they are.
  u = u * u * (3 - 2 * u);  // ease between keys: limbs slow down at the ends of a swing
  return prev->value + (next->value - prev->value) * u;
}

const Clip* Controller::FindClip(const std::string& name) const {
  for (const Clip& c : clips) {
    // Should two clips share a name, the earlier one is found.
    if (c.name == name) return &c;
  }
  return nullptr;
}

const State* Controller::FindState(const std::string& name) const {
  for (const State& s : states) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

std::vector<std::string> Controller::Check() const {
  std::vector<std::string> out;
  // A name must be in the list that fits the condition's mode: a trigger tested with If is
  // reported as an unknown bool.
  auto isParam = [&](const std::string& p, bool trigger) {
    const auto& list = trigger ? triggers : bools;
    return std::find(list.begin(), list.end(), p) != list.end();
  };
  if (states.empty()) out.push_back("an animator needs at least one state");
  for (const State& s : states) {
    if (!s.clip.empty() && !FindClip(s.clip)) out.push_back("state '" + s.name + "' plays unknown clip '" + s.clip + "'");
  }
  for (const Transition& t : transitions) {
    if (!t.from.empty() && !FindState(t.from)) out.push_back("transition from unknown state '" + t.from + "'");
    // Unlike `from`, an empty `to` has no special meaning and is looked up like any other name.
    if (!FindState(t.to)) out.push_back("transition to unknown state '" + t.to + "'");
    for (const Condition& c : t.conditions) {
      if (!isParam(c.parameter, c.mode == Condition::Mode::Trigger)) {
        out.push_back("transition to '" + t.to + "' tests unknown " +
                      (c.mode == Condition::Mode::Trigger ? "trigger '" : "bool '") + c.parameter + "'");
      }
    }
  }
  for (const Clip& c : clips) {
    if (c.length <= 0) out.push_back("clip '" + c.name + "' needs a length above 0");
    for (const ClipEvent& e : c.events) {
      // Both ends count as inside: in a clip of 1 s, events at 0 and at 1 pass.
      if (e.time < 0 || e.time > c.length) out.push_back("clip '" + c.name + "': event '" + e.function + "' lies outside the clip");
    }
    for (const Track& t : c.tracks) {
      // Keys with equal times pass; only a key earlier than the one before it is reported.
      if (!std::is_sorted(t.keys.begin(), t.keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; })) {
        out.push_back("clip '" + c.name + "': keys of '" + t.path + "' are not in time order");
      }
    }
  }
  return out;
}

}  // namespace eh::anim

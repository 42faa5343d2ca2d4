#pragma once
// Animation data: clips that move the parts of a procedural model, and the state machine that
// picks the clip from named parameters. Both are shared, read-only assets.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace eh::anim {

struct Keyframe {
  float time = 0;  // [s] from the clip's start
  vec3 value{0};
};

// One animated value of one part: the local position, rotation (Euler degrees) or scale of the
// object at `path` below the animator ("" is the animator's own object).
struct Track {
  enum class Property { LocalPosition, LocalRotation, LocalScale };
  std::string path;
  Property property = Property::LocalRotation;
  std::vector<Keyframe> keys;  // sorted by time; values between keys are interpolated smoothly

  vec3 Sample(float t) const;
};

// A named operation called when playback passes `time`, e.g. the blow of a chop.
struct ClipEvent {
  float time = 0;  // [s]
  std::string function;
};

struct Clip {
  std::string name;
  float length = 1;  // [s] [Limit: > 0]
  bool loop = true;
  std::vector<Track> tracks;
  std::vector<ClipEvent> events;  // sorted by time
};

struct Condition {
  enum class Mode { If, IfNot, Trigger };
  std::string parameter;
  Mode mode = Mode::If;
};

// From `from` ("" = any state) to `to` when every condition holds, and, with an exit time, once
// the state has played that fraction of its clip.
struct Transition {
  std::string from;
  std::string to;
  std::vector<Condition> conditions;
  bool hasExitTime = false;
  float exitTime = 1;   // normalized time of the source state
  float duration = 0.1f;  // [s] cross-fade
};

struct State {
  std::string name;
  std::string clip;  // "" plays nothing (the parts keep their pose)
  float speed = 1;
};

struct Controller {
  std::vector<std::string> bools;     // parameters, all false by default
  std::vector<std::string> triggers;
  std::vector<State> states;          // the first is the default state
  std::vector<Transition> transitions;  // tested in order, the first that holds is taken
  std::vector<Clip> clips;

  const Clip* FindClip(const std::string& name) const;
  const State* FindState(const std::string& name) const;
  // Problems a designer must fix (unknown states, clips, parameters), one line each.
  std::vector<std::string> Check() const;
};

}  // namespace eh::anim

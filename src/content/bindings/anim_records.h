#pragma once
// Content form of animation controllers (assets/data/animators/*.json):
//   { "bools": ["isRunning"], "triggers": ["Dead"],
//     "states": [{"name": "idle"}, {"name": "run", "clip": "run"}],
//     "transitions": [{"from": "idle", "to": "run", "when": ["isRunning"], "fade": 0.1},
//                     {"to": "dead", "when": ["Dead"]},
//                     {"from": "kick", "to": "idle", "exitTime": 1}],
//     "clips": [{"name": "run", "length": 0.6, "loop": true,
//                "tracks": [{"path": "LegL", "property": "rotation",
//                            "keys": [[0, 30, 0, 0], [0.3, -30, 0, 0], [0.6, 30, 0, 0]]}],
//                "events": [{"time": 0.3, "function": "Step"}]}] }
// A condition is a parameter name ("isRunning", or a trigger), or "!name" for a false bool.
#include "content/field_list.h"
#include "engine/anim/animation_clip.h"

namespace eh::content {

template <>
struct EnumNames<anim::Track::Property> {
  static constexpr bool defined = true;
  static constexpr const char* kTypeName = "track property (position, rotation, scale)";
  static std::optional<anim::Track::Property> Parse(std::string_view n) {
    if (n == "position") return anim::Track::Property::LocalPosition;
    if (n == "rotation") return anim::Track::Property::LocalRotation;
    if (n == "scale") return anim::Track::Property::LocalScale;
    return std::nullopt;
  }
};

// [time, x, y, z]
bool ReadValue(const Json& j, anim::Keyframe& out, ReadContext& c);
bool ReadValue(const Json& j, anim::Condition& out, ReadContext& c);

#define EH_RECORD(T, NAME)                                \
  template <>                                             \
  struct RecordFields<T> {                                \
    static constexpr bool defined = true;                 \
    static constexpr const char* kTypeName = NAME;        \
    static void Describe(FieldList<T>& f);                \
  }
EH_RECORD(anim::Track, "Track");
EH_RECORD(anim::ClipEvent, "ClipEvent");
EH_RECORD(anim::Clip, "Clip");
EH_RECORD(anim::State, "State");
EH_RECORD(anim::Transition, "Transition");
EH_RECORD(anim::Controller, "Controller");
#undef EH_RECORD

}  // namespace eh::content

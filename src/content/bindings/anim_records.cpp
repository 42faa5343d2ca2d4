/*
 * Turns the JSON of an animation controller into its tracks, clips, states and transitions. The
 * two ReadValue functions parse the compact forms, a key as four numbers and a condition as a
 * string, while the Describe functions tie JSON keys to members for the rest. Some facts need a
 * whole record, so fixups on the clip and the controller finish the work: events are put in time
 * order and conditions that name triggers are marked as such. The controller's own Check then
 * supplies the remaining errors.
 */
#include "content/bindings/anim_records.h"

#include <algorithm>

namespace eh::content {

bool ReadValue(const Json& j, anim::Keyframe& out, ReadContext& c) {
  float v[4];
  bool ok = j.is_array() && j.size() == 4;
  // `ok` guards the indexing, so a value that is not an array of four is never indexed.
  for (size_t i = 0; ok && i < 4; ++i) ok = j[i].is_number();
  if (!ok) {
    c.Error("a key is [time, x, y, z]");
    return false;
  }
  for (size_t i = 0; i < 4; ++i) {
    ReadContext::Scope s(c, i);
    if (!ReadValue(j[i], v[i], c)) return false;
  }
  // Written once all four numbers have been read, so a bad key leaves `out` as it was.
  out = {v[0], vec3(v[1], v[2], v[3])};
  return true;
}

bool ReadValue(const Json& j, anim::Condition& out, ReadContext& c) {
  std::string s;
  if (!ReadValue(j, s, c)) return false;
  // "!isRunning" becomes the parameter isRunning with mode IfNot.
  if (!s.empty() && s[0] == '!') {
    out = {s.substr(1), anim::Condition::Mode::IfNot};
  } else {
    out = {s, anim::Condition::Mode::If};  // the controller turns trigger names into triggers
  }
  // Catches both "" and a lone "!", whose parameter is empty once the mark is cut off.
  if (out.parameter.empty()) {
    c.Error("a condition names a parameter");
    return false;
  }
  return true;
}

void RecordFields<anim::Track>::Describe(FieldList<anim::Track>& f) {
  f.Add("path", &anim::Track::path);
  f.Add("property", &anim::Track::property);
  f.Add("keys", &anim::Track::keys);
}

void RecordFields<anim::ClipEvent>::Describe(FieldList<anim::ClipEvent>& f) {
  f.Add("time", &anim::ClipEvent::time).AtLeast(0);
  f.Add("function", &anim::ClipEvent::function);
}

void RecordFields<anim::Clip>::Describe(FieldList<anim::Clip>& f) {
  f.Add("name", &anim::Clip::name);
  f.Add("length", &anim::Clip::length);
  f.Add("loop", &anim::Clip::loop);
  f.Add("tracks", &anim::Clip::tracks);
  f.Add("events", &anim::Clip::events);
  f.AddFixup([](anim::Clip& clip) {
    // Content may list events in any order. Those with equal times get no guaranteed order among
    // themselves, as std::sort is not stable.
    std::sort(clip.events.begin(), clip.events.end(),
              [](const anim::ClipEvent& a, const anim::ClipEvent& b) { return a.time < b.time; });
  });
}

void RecordFields<anim::State>::Describe(FieldList<anim::State>& f) {
  f.Add("name", &anim::State::name);
  f.Add("clip", &anim::State::clip);
  f.Add("speed", &anim::State::speed);
}

void RecordFields<anim::Transition>::Describe(FieldList<anim::Transition>& f) {
  f.Add("from", &anim::Transition::from);
  f.Add("to", &anim::Transition::to);
  f.Add("when", &anim::Transition::conditions);
  // The flag is set beside the value, so an exitTime of 0 can be told from none.
  f.AddCustom("exitTime", [](const Json& j, anim::Transition& t, ReadContext& c) {
    t.hasExitTime = true;
    return ReadValue(j, t.exitTime, c);
  });
  f.Add("fade", &anim::Transition::duration);
}

void RecordFields<anim::Controller>::Describe(FieldList<anim::Controller>& f) {
  f.Add("bools", &anim::Controller::bools);
  f.Add("triggers", &anim::Controller::triggers);
  f.Add("states", &anim::Controller::states);
  f.Add("transitions", &anim::Controller::transitions);
  f.Add("clips", &anim::Controller::clips);
  // A condition is parsed without sight of the trigger list, so its mode is settled here. With
  // "Dead" in triggers, the condition "Dead" changes from If to Trigger; "!Dead" stays IfNot, and
  // a name not in the list is left alone.
  f.AddFixup([](anim::Controller& ctl) {
    for (anim::Transition& t : ctl.transitions) {
      for (anim::Condition& cond : t.conditions) {
        const bool isTrigger = std::find(ctl.triggers.begin(), ctl.triggers.end(), cond.parameter) != ctl.triggers.end();
        if (isTrigger && cond.mode == anim::Condition::Mode::If) cond.mode = anim::Condition::Mode::Trigger;
      }
    }
  });
  f.AddRule([](const anim::Controller& ctl, ReadContext& c) {
    for (const std::string& problem : ctl.Check()) c.Error(problem);
  });
}

}  // namespace eh::content

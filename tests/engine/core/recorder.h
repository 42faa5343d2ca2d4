#pragma once
// A component that writes every hook it hears into a shared log, for lifecycle tests.
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace eh::test {

using HookLog = std::vector<std::string>;

class Recorder : public Component {
 public:
  Recorder(HookLog& log, std::string label) : log_(log), label_(std::move(label)) {}
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
  void OnApplicationQuit() override { Note("Quit"); }

 private:
  void Note(const char* hook) { log_.push_back(label_ + "." + hook); }
  HookLog& log_;
  std::string label_;
};

// Hooks of one label only, in order.
inline HookLog Of(const HookLog& log, const std::string& label) {
  HookLog out;
  for (const auto& line : log) {
    if (line.rfind(label + ".", 0) == 0) out.push_back(line.substr(label.size() + 1));
  }
  return out;
}

}  // namespace eh::test

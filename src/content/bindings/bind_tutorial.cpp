// The first level's tutorial in content: its fifteen steps and the marker they point with.
//   {"type": "TutorialController", "currentTargetWaypoint": "./Marker", "tutorialSteps": [
//     {"tutorialStepTarget": "World/Forest/Birch02", "objectsToHide": ["World/Quarry/PurchaseZone"]}, ...]}
//   {"type": "TutorialMarker", "arrow": "./Arrow", "pointer": "./Pointer", "clearance": 0.5,
//    "bobHeight": 0.4, "bobPeriod": 1.2, "pointerInside": 2, "pointerHeight": 1}
// What the steps must hold as a whole (fifteen of them, trees for steps 0 and 2, ...) is in
// tutorial_rules.cpp.
#include <cmath>

#include "content/bindings/bindings.h"
#include "game/tutorial/tutorial_controller.h"
#include "game/tutorial/tutorial_marker.h"

namespace eh::content {

template <>
struct RecordFields<game::TutorialStep> {
  static constexpr bool defined = true;
  static constexpr const char* kTypeName = "TutorialStep";
  static void Describe(FieldList<game::TutorialStep>& f) {
    f.Add("tutorialStepTarget", &game::TutorialStep::tutorialStepTarget);
    f.Add("objectsToHide", &game::TutorialStep::objectsToHide);
  }
};

void BindTutorial(ComponentRegistry& r) {
  using game::TutorialController;
  auto& t = r.Register<TutorialController>("TutorialController");
  t.Add("tutorialSteps", &TutorialController::tutorialSteps);
  t.Add("currentTargetWaypoint", &TutorialController::currentTargetWaypoint);

  using game::TutorialMarker;
  auto& m = r.Register<TutorialMarker>("TutorialMarker");
  m.Add("arrow", &TutorialMarker::arrow);
  m.Add("pointer", &TutorialMarker::pointer);
  m.Add("clearance", &TutorialMarker::clearance).AtLeast(0);
  m.Add("bobHeight", &TutorialMarker::bobHeight).AtLeast(0);
  m.Add("bobPeriod", &TutorialMarker::bobPeriod);
  m.Add("pointerInside", &TutorialMarker::pointerInside).AtLeast(0);
  m.Add("pointerHeight", &TutorialMarker::pointerHeight).AtLeast(0);
  m.AddRule([](const TutorialMarker& marker, ReadContext& c) {
    if (!(marker.bobPeriod > 0) || !std::isfinite(marker.bobPeriod)) c.Error("bobPeriod must be above 0 seconds");
  });
}

}  // namespace eh::content

#pragma once
// The first level's tutorial: fifteen steps, 0 to 14 (gather wood, build the campfire, feed it,
// build and load the firework, launch and survive the first wave, place and build a gun tower,
// launch the next wave). For each step it points the marker at the step's target, puts the
// step's distracting objects out of the way and tests, every fixed step, the step's end
// condition; when it holds, the step is closed and the next one started. The step is the
// progress record's (`currentTutorialStep` of PlayerData), saved at every advance, so the
// tutorial resumes after a restart and, once over, stays over.
//
// The tutorial runs while this object is active (tutorial_state.h, which the rest of the game
// reads); after the last step, or on a saved step past the list, it deactivates itself.
//
// At a level start the steps of the tutorial wave (8, 9) go back to 6, where the firework is
// loaded again, and step 10 (the won wave's world not yet cleared) moves on to 11.
//
// Pitfalls:
// - A step whose end condition cannot be read (a target without the tree or the building slot
//   it needs, a level without campfire or wave controller) logs one error: steps 0 and 2 then
//   end on the wood balance alone, the others end at once, so the player is never held by
//   broken content. The level rules refuse such content before it plays.
// - A step keeps its objects out of the way while it runs: one the game shows meanwhile (a slot
//   revealed, an upgrade zone offered) is hidden again before it is drawn. Only what the step
//   deactivated is reactivated when it ends: an object the game hid itself (an opened chest, a
//   spent zone) stays hidden.
#include <cstdint>
#include <vector>

#include "engine/core/game_object.h"
#include "game/tutorial/tutorial_step.h"

namespace eh::game {

class BuildingSlot;
class TutorialMarker;

class TutorialController : public Component {
 public:
  std::vector<TutorialStep> tutorialSteps;    // authored; index = step number; fifteen entries
  Ref<GameObject> currentTargetWaypoint;      // authored; the marker placed on the step's target
  const TutorialStep* currentStep = nullptr;  // the step being played; nullptr once over
  int32_t currentStepNumber = 0;

  // Tests the current step's end condition; nothing for a step past the list.
  void FixedUpdate() override;
  // Keeps the step's objects out of the way for as long as it runs.
  void LateUpdate() override;

  // (Re)starts the current step, the saved one. `_firstLoad` (a level start): the restart rules
  // above, written to the progress record. Past the last step the tutorial deactivates itself.
  // At step 5 the camera visits the step's target.
  void Init(bool _firstLoad);
  // Shows the current step: the marker placed on its target (shown 1 s later), its objects
  // hidden; at step 3 the campfire's storage takes no logs, at step 4 again; at step 14 the built
  // turrets offer their upgrades.
  void StartStep();
  // Closes the current step (reported to analytics as its number + 1) and starts the next.
  void NextStep();
  // After 1 s the camera glides to `_target`, 1.5 s later back to the player.
  Routine CameraToTarget(Ref<GameObject> _target);
  // After 1 s the marker stands on the target where it is now and shows (not at step 10).
  Routine ShowWaypoint();

  // The current step's end condition holds.
  bool StepEnds();
  // The building slot step 11 waits on: the parent of its target; nullptr when there is none.
  BuildingSlot* TurretSlot() const;

 private:
  TutorialMarker* Marker() const;
  void PlaceMarker(GameObject* target);
  void HideMarker();
  void HideStepObjects();
  void RestoreStepObjects();
  void SwitchCampfireStorage(bool _takesLogs);
  void OfferTurretUpgrades();
  // One error line per step: content that the level rules would have refused.
  bool Unreadable(const char* what);

  RoutineHandle waypointRoutine_;
  std::vector<Ref<GameObject>> hidden_;  // what the current step deactivated
  int32_t reportedStep_ = -1;            // the step whose error is logged already
};

}  // namespace eh::game

#pragma once
// One step of the first level's tutorial, as authored: what its marker points at and what is
// out of the way while it runs.
#include <vector>

#include "engine/core/game_object.h"

namespace eh::game {

struct TutorialStep {
  // What the marker points at, and what some end conditions read (a tree for steps 0 and 2, a
  // child of a building slot for step 11); empty: no marker.
  Ref<GameObject> tutorialStepTarget;
  std::vector<Ref<GameObject>> objectsToHide;  // deactivated while the step runs
};

}  // namespace eh::game

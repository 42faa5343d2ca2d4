#pragma once
// The first level's tutorial as the rest of the game sees it: whether the level runs one, and
// the steps at which other parts of the game behave differently. The tutorial drives its own
// steps (game/tutorial); every other part only asks here, so the numbers live in one place.
//
// The one state is GameData's `tutorialController`, the object that carries the tutorial's
// controller: the tutorial runs while that object is active, and the controller deactivates it
// once the last step is over (or when a debug start skips the tutorial). The step is the
// progress record's, saved at every advance.
#include <cstdint>

namespace eh::game::tutorial {

inline constexpr int32_t kStepCount = 15;           // steps 0 to 14; a step of 15 or more: the tutorial is over
inline constexpr int32_t kPanelHintBefore = 12;     // the turret panel's hint plays before this step
inline constexpr int32_t kTurretUpgradesFrom = 14;  // turret upgrade zones are held back before this step
inline constexpr int32_t kCampfireHoldsUpTo = 10;   // up to this step a hit cannot break the campfire
inline constexpr int32_t kWaveStep = 8;             // the tutorial wave: held until the tutorial releases it

// The level runs its tutorial: GameData's tutorial object exists and is active.
bool Running();
// The saved step (currentTutorialStep of PlayerData).
int32_t Step();

}  // namespace eh::game::tutorial

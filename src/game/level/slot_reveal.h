#pragma once
// How building slots appear during play: after a won wave, and with a camera flight when the
// building a slot waits for is first built. (At load, slots are hidden by saved_progress.)
#include <cstdint>
#include <string>

#include "engine/core/ref.h"
#include "engine/routine/routine.h"

namespace eh::game {

class BuildingSlot;

// Shows every slot whose minWave is at most `_waveNumber`, whether or not the building it
// waits for is built; hides none.
void UpdateSlots(int32_t _waveNumber);
// Starts the reveal of every slot, in child order, whose buildingNeeded is exactly
// `_buildingTitle`, whatever its minWave; several run side by side.
void CheckSlotsToUnlock(const std::string& _buildingTitle);
// The reveal, a routine on GameData in scaled time: 1 s, the camera flies to the slot; 0.5 s,
// the slot is shown and initialised; 1.5 s, the camera flies back.
Routine CameraToNewSlot(Ref<BuildingSlot> _target);

}  // namespace eh::game

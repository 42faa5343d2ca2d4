#pragma once
// The level layer: the part of the game above every subsystem. It runs a level's start-up
// sequence and answers what core asks of the subsystems (level_hooks.h).
namespace eh::game {

class PlayerData;

// Points core's hooks at the level layer; done once, before any level is built.
void InstallLevelHooks();

// The start-up sequence of a level, run when its PlayerData first becomes active (every
// component of the scene exists by then). Each step needs the ones before it: the buildings
// read the loaded levels, the progress bar reads the firework's level that the buildings
// write when it is missing.
void RunLevelStartUp(PlayerData& data);

// Start-up steps: every slot initialised in child order (a slot's building from the loaded
// levels); every locked area hidden when unlocked, else its purchase zone initialised.
void BuildingSlotsInit();
void LockedAreaInit();

}  // namespace eh::game

#pragma once
// The choices among a tween's settings: how it loops, how a rotation goes, how a shake swings.
#include <cstdint>

namespace eh::tween {

// What a tween does when one loop ends and another begins.
enum class LoopType : uint8_t {
  Restart,      // every loop runs from the start value again
  Incremental,  // every loop goes on from where the last ended, by the same change (in a
                // sequence, every tween inside goes on by its own change: over-then-up
                // steps climb a staircase)
};

// How a shake picks the direction of each swing.
enum class ShakeRandomness : uint8_t {
  Full,      // each swing reverses the last, turned by a random angle up to the randomness
  Harmonic,  // each swing reverses the last, turned by half the randomness in one plane: an even sway
};

// How a rotation tween reaches its end angles.
enum class RotateMode : uint8_t {
  Shortest,  // the shortest way to the end rotation
  FullWay,   // through the Euler angles, from those the object shows (or the last full-way
             // rotation left on it) to the end angles: from 0, 450 about X is 1.25 turns
  Add,       // adds the angles to where it began, about its own axes: endless spins
};

}  // namespace eh::tween

#pragma once
// The six preset pulses game code asks for, and the motor pattern each one plays.
#include <string_view>
#include <vector>

namespace eh::haptics {

enum class HapticPreset { Selection, LightImpact, MediumImpact, HeavyImpact, Success, Failure };

// One burst of the motors. Phones have one motor; pads have a heavy low-frequency one and a
// light high-frequency one, so a pulse gives both strengths.
struct HapticPulse {
  double at;        // [s] from the start of the pattern
  double duration;  // [s]
  float low;        // [0..1] strength of the heavy, low-frequency motor
  float high;       // [0..1] strength of the light, high-frequency motor
};

// The pattern of a preset, pulses in time order: a tick for a selection, one stronger tap per
// impact weight, two rising taps for success and three falling ones for failure.
const std::vector<HapticPulse>& PatternOf(HapticPreset preset);
std::string_view NameOf(HapticPreset preset);

}  // namespace eh::haptics

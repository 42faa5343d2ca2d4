#include "engine/haptics/haptic_preset.h"

namespace eh::haptics {

const std::vector<HapticPulse>& PatternOf(HapticPreset preset) {
  // Short pulses on the light motor read as crisp taps; the heavy motor adds weight. Gaps of
  // 60 ms or more keep the taps of a pattern apart on a motor that needs time to spin down.
  static const std::vector<HapticPulse> kSelection = {{0.0, 0.012, 0.0f, 0.35f}};
  static const std::vector<HapticPulse> kLight = {{0.0, 0.02, 0.15f, 0.5f}};
  static const std::vector<HapticPulse> kMedium = {{0.0, 0.03, 0.45f, 0.7f}};
  static const std::vector<HapticPulse> kHeavy = {{0.0, 0.045, 1.0f, 0.9f}};
  static const std::vector<HapticPulse> kSuccess = {{0.0, 0.025, 0.2f, 0.55f}, {0.09, 0.035, 0.5f, 0.9f}};
  static const std::vector<HapticPulse> kFailure = {
      {0.0, 0.04, 0.8f, 0.7f}, {0.1, 0.04, 0.6f, 0.55f}, {0.2, 0.07, 0.9f, 0.4f}};
  switch (preset) {
    case HapticPreset::Selection:
      return kSelection;
    case HapticPreset::LightImpact:
      return kLight;
    case HapticPreset::MediumImpact:
      return kMedium;
    case HapticPreset::HeavyImpact:
      return kHeavy;
    case HapticPreset::Success:
      return kSuccess;
    case HapticPreset::Failure:
      return kFailure;
  }
  return kSelection;
}

std::string_view NameOf(HapticPreset preset) {
  switch (preset) {
    case HapticPreset::Selection:
      return "selection";
    case HapticPreset::LightImpact:
      return "light impact";
    case HapticPreset::MediumImpact:
      return "medium impact";
    case HapticPreset::HeavyImpact:
      return "heavy impact";
    case HapticPreset::Success:
      return "success";
    case HapticPreset::Failure:
      return "failure";
  }
  return "?";
}

}  // namespace eh::haptics

/*
 * Checks the haptic presets as data and their playback over time. Play takes no time of its own:
 * it uses the one last given to Update, records the preset, and starts the first pulse at once,
 * while later pulses start from Update when they fall due. A fake motor logs the calls that reach
 * the device, so the tests can tell what was recorded from what was actually played.
 */
#include "engine/haptics/haptics.h"

#include <gtest/gtest.h>

#include <set>

namespace eh::haptics {
namespace {

// Kept by hand: a preset missing here is not covered by the distinctness test.
constexpr HapticPreset kAll[] = {HapticPreset::Selection,   HapticPreset::LightImpact, HapticPreset::MediumImpact,
                                 HapticPreset::HeavyImpact, HapticPreset::Success,     HapticPreset::Failure};

// A motor that writes down what it was told and when.
class FakeMotor final : public HapticDevice {
 public:
  struct Call {
    double time;
    float low, high;
    double seconds;
  };
  // Holds references to the test's list and clock, so both must outlive the Haptics object that
  // owns the motor.
  explicit FakeMotor(std::vector<Call>& calls, const double& clock) : calls_(calls), clock_(clock) {}
  void Rumble(float low, float high, double seconds) override { calls_.push_back({clock_, low, high, seconds}); }
  bool available() const override { return true; }
  std::string name() const override { return "fake"; }

 private:
  std::vector<Call>& calls_;
  const double& clock_;
};

TEST(Haptics, PresetsAreRecordedInOrder) {
  Haptics haptics;  // no motor: recording still works
  const std::vector<HapticPreset> played = {HapticPreset::Selection, HapticPreset::MediumImpact, HapticPreset::Failure,
                                            HapticPreset::Selection, HapticPreset::Success};
  double t = 0;
  for (HapticPreset p : played) {
    // Time moves before each Play, so the first of the five entries is stamped 0.5 and the last 5
    // * 0.5 = 2.5.
    haptics.Update(t += 0.5);
    haptics.Play(p);
  }
  EXPECT_EQ(haptics.recorder().presets(), played);
  EXPECT_DOUBLE_EQ(haptics.recorder().entries().front().time, 0.5);
  EXPECT_DOUBLE_EQ(haptics.recorder().entries().back().time, 2.5);
}

TEST(Haptics, EveryPresetIsADistinctPulse) {
  // Equal patterns collapse into one set element, so two presets that feel the same make the final
  // size too small.
  std::set<std::vector<std::tuple<double, double, float, float>>> patterns;
  for (HapticPreset p : kAll) {
    std::vector<std::tuple<double, double, float, float>> key;
    const auto& pattern = PatternOf(p);
    ASSERT_FALSE(pattern.empty()) << NameOf(p);
    for (const HapticPulse& pulse : pattern) {
      EXPECT_GT(pulse.duration, 0.0) << NameOf(p);
      // One of the two strengths may be zero, but not both.
      EXPECT_GT(std::max(pulse.low, pulse.high), 0.0f) << NameOf(p);
      key.emplace_back(pulse.at, pulse.duration, pulse.low, pulse.high);
    }
    patterns.insert(key);
  }
  EXPECT_EQ(patterns.size(), std::size(kAll));
}

TEST(Haptics, ImpactsGrowInStrength) {
  // Weighs only the first pulse, as duration times summed strength. A short strong pulse can
  // therefore rank below a longer, weaker one.
  const auto energy = [](HapticPreset p) {
    const HapticPulse& pulse = PatternOf(p).front();
    return pulse.duration * (pulse.low + pulse.high);
  };
  EXPECT_LT(energy(HapticPreset::Selection), energy(HapticPreset::LightImpact));
  EXPECT_LT(energy(HapticPreset::LightImpact), energy(HapticPreset::MediumImpact));
  EXPECT_LT(energy(HapticPreset::MediumImpact), energy(HapticPreset::HeavyImpact));
}

TEST(Haptics, PatternPulsesStartOnTimeAndANewPresetCutsTheRest) {
  std::vector<FakeMotor::Call> calls;
  double clock = 10.0;
  Haptics haptics(std::make_unique<FakeMotor>(calls, clock));
  haptics.Update(clock);
  haptics.Play(HapticPreset::Failure);  // three pulses at 0, 0.1, 0.2 s
  ASSERT_EQ(calls.size(), 1u);          // the first one at once
  // The clock is assigned before Update runs, so the motor stamps the new time. The pulse due at
  // 10.1 starts on the second step, and 10.16 is still short of the third at 10.2.
  for (double step : {0.05, 0.1, 0.16}) haptics.Update(clock = 10.0 + step);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_DOUBLE_EQ(calls[1].time, 10.1);
  EXPECT_TRUE(haptics.busy());

  haptics.Play(HapticPreset::Selection);
  // Both steps lie past 10.2, when the cut pulse would have been due. The three calls are two from
  // Failure and one from Selection.
  for (double step : {0.25, 0.4}) haptics.Update(clock = 10.0 + step);
  EXPECT_EQ(calls.size(), 3u);  // the failure's third pulse never came
  EXPECT_FALSE(haptics.busy());
}

TEST(HapticRecorder, DropsTheOldestPastItsCapacity) {
  HapticRecorder recorder(2);
  recorder.Record(HapticPreset::Selection, 0);
  recorder.Record(HapticPreset::Success, 1);
  recorder.Record(HapticPreset::Failure, 2);
  EXPECT_EQ(recorder.presets(), (std::vector<HapticPreset>{HapticPreset::Success, HapticPreset::Failure}));
}

}  // namespace
}  // namespace eh::haptics

// The campfire's gauge: the fuel fraction with its needle and the lighting it gives, and the
// red background of an empty storage.
#include "campfire_fixture.h"

namespace eh::game {
namespace {

// The expected fraction counts the burning log as one place on top of the capacity: (logs +
// progress) / (capacity + 1). One log in store with 0.3 of another burning and room for 4 gives
// 1.3 / 5 = 0.26.
struct FuelCase {
  const char* name;
  int32_t logs;
  float progress;
  int32_t capacity;
  float fraction;
  LightController::Lighting lighting;
};

struct LightBarTest : test::CampfireFixture {};

class CampfireFuel : public LightBarTest, public ::testing::WithParamInterface<FuelCase> {};

TEST_P(CampfireFuel, TurnsTheNeedleAndSetsTheLighting) {
  const FuelCase& c = GetParam();
  StartCampfire(0, 0);
  LightBar& bar = gauge();
  // The stock has to be set first: SetLogProgress is given only the burning log and the capacity,
  // yet the lighting depends on the stock too.
  bar.SetLogsAmount(c.logs);
  bar.SetLogProgress(c.progress, c.capacity);
  EXPECT_FLOAT_EQ(FuelFraction(c.logs, c.progress, c.capacity), c.fraction);
  const quat needle = bar.arrow->transform().localRotation();
  // A quaternion and its negative are the same turn, so the absolute dot product is compared with
  // 1. The needle goes from 0 degrees when empty to -180 when full.
  EXPECT_NEAR(std::abs(glm::dot(needle, EulerDegrees({0, 0, -180 * c.fraction}))), 1, 1e-5f);
  EXPECT_FLOAT_EQ(bar.logProgresBar->fillAmount(), c.progress);
  EXPECT_EQ(lighting().lighting(), c.lighting);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CampfireFuel,
    ::testing::Values(FuelCase{"FullStorageAndAFreshLog", 4, 1, 4, 1, LightController::Lighting::Day},
                      FuelCase{"HalfALogAlone", 0, 0.5f, 4, 0.1f, LightController::Lighting::AlmostDark},
                      FuelCase{"OneLogInStore", 1, 0.3f, 4, 0.26f, LightController::Lighting::Day},
                      FuelCase{"NothingLeft", 0, 0, 4, 0, LightController::Lighting::Night}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LightBarTest, AStorageWithoutCapacityLeavesTheGaugeAndTheLighting) {
  StartCampfire(0, 0);
  LightBar& bar = gauge();
  bar.SetLogsAmount(3);
  // With capacity 0 the fraction formula would give (3 + 1) / 1 = 4, far past the end of the
  // gauge, so the call must change nothing.
  bar.SetLogProgress(1, 0);
  EXPECT_EQ(bar.arrow->transform().localRotation(), quat(1, 0, 0, 0));
  EXPECT_EQ(lighting().lighting(), LightController::Lighting::Night);
}

TEST_F(LightBarTest, AnEmptyStorageShowsTheRedBackgroundBlinkingUntilALogComes) {
  StartCampfire(0, 2);
  LightBar& bar = gauge();
  ASSERT_FALSE(bar.redBg->activeSelf());
  bar.SetLogsAmount(0);
  EXPECT_TRUE(bar.redBg->activeSelf());
  EXPECT_TRUE(bar.warningAnim->enabled());
  EXPECT_EQ(bar.logsAmount->text(), "0");
  bar.SetLogsAmount(2);
  EXPECT_FALSE(bar.redBg->activeSelf());
  EXPECT_FALSE(bar.warningAnim->enabled());
  EXPECT_EQ(bar.logsAmount->text(), "2");
}

}  // namespace
}  // namespace eh::game

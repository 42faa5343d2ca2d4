// Day and night: the lightings the fuel fraction gives, their 1 s transitions (started once per
// change, each killing the one under way), and the dark start of a level.
#include <vector>

#include "engine/render/color.h"
#include "engine/render/render_world.h"
#include "game/defence/campfire_fixture.h"

namespace eh::game {
namespace {

using Lighting = LightController::Lighting;

struct LightTest : test::CampfireFixture {
  // A level whose campfire is not built: nothing reports but the test.
  void StartQuiet() { StartCampfire(0, 0); }

  // The light, ambient and overlay show `want` exactly.
  void ExpectShows(Lighting want) {
    LightController& l = lighting();
    const bool day = want == Lighting::Day;
    EXPECT_EQ(sun().color(), day ? l.dayLight : l.nightLight);
    EXPECT_EQ(sun().ambientSky, day ? vec4(render::Hex(0x8090a0)) : l.nightAmbientSky);
    EXPECT_EQ(sun().ambientGround, day ? vec4(render::Hex(0x605040)) : l.nightAmbientGround);
    EXPECT_FLOAT_EQ(shade().alpha(), want == Lighting::Day ? 0.0f : want == Lighting::AlmostDark ? 0.2f : 1.0f);
    const vec4 fog = day ? vec4(render::Hex(0xa0c0d0)) : l.nightFog;
    EXPECT_EQ(render::RenderWorld::Of(scene()).fog.color, fog) << "the fog drawn";
    EXPECT_EQ(gameData().mainCamera->backgroundColor, fog) << "the level's edge meets the fog";
  }
};

struct Report {
  float fuel;
  Lighting then;
};
struct ReportCase {
  const char* name;
  std::vector<Report> reports;
};

class LightReports : public LightTest, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(LightReports, GiveTheirLightingOverASecond) {
  StartQuiet();
  for (const Report& r : GetParam().reports) {
    SCOPED_TRACE(r.fuel);
    lighting().SetCampfireProgress(r.fuel);
    EXPECT_EQ(lighting().lighting(), r.then);
    EXPECT_EQ(lighting().isNight, r.then == Lighting::Night);
    EXPECT_EQ(lighting().isAlmostDark && !lighting().isNight, r.then == Lighting::AlmostDark);
    runner().Advance(1.02);
    ExpectShows(r.then);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LightReports,
    ::testing::Values(
        ReportCase{"DayAlmostDarkDay", {{0.5f, Lighting::Day}, {0.25f, Lighting::AlmostDark}, {0.26f, Lighting::Day}}},
        ReportCase{"DayThenNightStays", {{0.3f, Lighting::Day}, {0, Lighting::Night}, {0, Lighting::Night}}},
        ReportCase{"FromNightALittleFuelIsAlmostDark", {{0, Lighting::Night}, {0.1f, Lighting::AlmostDark}}},
        ReportCase{"FromNightMuchFuelIsDay", {{0, Lighting::Night}, {0.8f, Lighting::Day}}},
        ReportCase{"AlmostDarkToNightAndBack",
                   {{0.2f, Lighting::AlmostDark}, {0, Lighting::Night}, {0.2f, Lighting::AlmostDark}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LightTest, ALevelStartsDarkAtOnceAndAnUnbuiltCampfireLeavesItDark) {
  StartQuiet();
  EXPECT_EQ(lighting().lighting(), Lighting::Night);
  ExpectShows(Lighting::Night);
  runner().Advance(3);
  ExpectShows(Lighting::Night);
}

TEST_F(LightTest, AFullCampfireBringsTheDayInOverASecondAfterTheDarkStart) {
  StartCampfire(1, 4);
  EXPECT_EQ(lighting().lighting(), Lighting::Day) << "the start-up's first report";
  EXPECT_GT(shade().alpha(), 0.9f) << "still dark in the first frame";
  runner().Advance(0.5);
  EXPECT_GT(shade().alpha(), 0.0f);
  EXPECT_LT(shade().alpha(), 0.9f);
  runner().Advance(0.52);
  ExpectShows(Lighting::Day);
}

// The burning campfire reports every step: the day is not started again by each report, so it
// arrives 1 s after it began.
TEST_F(LightTest, RepeatedReportsDoNotRestartTheTransition) {
  StartQuiet();
  lighting().SetCampfireProgress(0.5f);
  for (int i = 0; i < 25; ++i) {
    runner().Frame();
    lighting().SetCampfireProgress(0.6f);
  }
  runner().Advance(0.52);
  ExpectShows(Lighting::Day);
}

TEST_F(LightTest, ANewLightingKillsTheTransitionUnderWay) {
  StartQuiet();
  lighting().SetCampfireProgress(0.5f);
  runner().Advance(0.5);
  lighting().SetCampfireProgress(0);
  runner().Advance(1.02);
  ExpectShows(Lighting::Night);
  runner().Advance(1);
  ExpectShows(Lighting::Night);  // nothing of the day is left running
}

TEST_F(LightTest, ToggleLightNowIsAtOnce) {
  StartQuiet();
  lighting().SetCampfireProgress(0.9f);
  runner().Advance(1.02);
  lighting().ToggleLight(false, true);
  ExpectShows(Lighting::Night);
}

}  // namespace
}  // namespace eh::game

// A scrolling surface follows scaled game time, and its offset stays in [0, 1) and exact however
// long the level runs.
#include "game/ambience/uv_scroll.h"

#include "ambience_fixture.h"
#include "engine/render/mesh_renderer.h"

namespace eh::game {
namespace {

struct UVscrollTest : test::AmbienceFixture {
  UVscroll& scroll() { return *scene().Find("Water")->GetComponent<UVscroll>(); }
  glm::vec2 Offset() { return scene().Find("Water")->GetComponent<render::MeshRenderer>()->textureOffset(0); }
};

constexpr const char* kWater = R"({"name": "Water", "components": [
    {"type": "MeshRenderer"}, {"type": "UVscroll", "materialId": 0, "scrollSpeedX": 0.5, "scrollSpeedY": -0.25}]})";

TEST_F(UVscrollTest, ScrollsItsMaterialWithScaledTimeWrappedIntoOneTile) {
  StartWithAudio("", kWater);
  runner().Advance(3.0);
  const double t = runner().time().time;
  // 0.5 widths a second has gone round once; -0.25 a second comes in from the other side.
  EXPECT_NEAR(Offset().x, t * 0.5 - 1, 1e-5);
  EXPECT_NEAR(Offset().y, 1 - t * 0.25, 1e-5);

  runner().time().timeScale = 0;
  const glm::vec2 paused = Offset();
  runner().Advance(1.0);
  EXPECT_EQ(Offset(), paused) << "it stands still while the game is paused";
}

TEST_F(UVscrollTest, TheOffsetStaysExactAfterDaysOfPlay) {
  StartWithAudio("", kWater);
  // 1e7 s is four months: t x 0.5 as a float would move in steps of 0.5 there, not 0.1.
  for (double t : {0.0, 7.5, 1e7, 1e7 + 0.2, 3.3e9}) {
    const glm::vec2 at = scroll().OffsetAt(t);
    for (int k = 0; k < 2; ++k) {
      EXPECT_GE(at[k], 0.0f) << t;
      EXPECT_LT(at[k], 1.0f) << t;
    }
  }
  const glm::vec2 step = scroll().OffsetAt(1e7 + 0.2) - scroll().OffsetAt(1e7);
  EXPECT_NEAR(step.x, 0.1f, 1e-5);
  EXPECT_NEAR(step.y, 1 - 0.05f, 1e-5) << "-0.05 wrapped";
  EXPECT_EQ(scroll().OffsetAt(7.5), glm::vec2(0.75f, 0.125f));
}

}  // namespace
}  // namespace eh::game

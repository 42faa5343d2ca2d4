// The campfire's indicator: kept on screen on the way from the player to the campfire while the
// campfire is off screen, back over the campfire once it is on screen, and a walk to the edge
// that always ends.
#include "campfire_fixture.h"

namespace eh::game {
namespace {

struct IndicatorTest : test::CampfireFixture {
  void SetUp() override {
    StartCampfire(1, 3);
    runner().Frame();
  }
  // The camera rig's view: 15 m up and 19 m behind `target`, looking down at 50 degrees.
  void LookAtGround(vec3 target) {
    Transform& camera = scene().Find("Camera")->transform();
    camera.SetPosition(target + vec3(0, 15, -19));
    camera.SetRotation(EulerDegrees({50, 0, 0}));
  }
  vec3 Canvas() { return indicator().transform().position(); }
};

TEST_F(IndicatorTest, StaysOverTheCampfireWhileItIsOnScreen) {
  const vec3 home = indicator().HomePosition();
  runner().Advance(0.5);
  EXPECT_EQ(Canvas(), home);
}

TEST_F(IndicatorTest, StandsTwoMetresInsideTheEdgeTowardsTheCampfireAndComesBack) {
  const vec3 home = indicator().HomePosition();
  PlacePlayer({12, 0, -45});
  LookAtGround({12, 0, -45});
  runner().Frame();
  ASSERT_FALSE(indicator().IsOnScreen(campfireBuilding().transform().position()));

  const vec3 at = Canvas();
  const vec3 from = controller().transform().position();
  const vec3 dir = glm::normalize(home - from);
  EXPECT_TRUE(indicator().IsOnScreen(at));
  EXPECT_FALSE(indicator().IsOnScreen(at + dir * 2.01f)) << "at most two steps of a metre inside";
  EXPECT_NEAR(glm::length(glm::cross(at - from, dir)), 0, 1e-3f) << "on the line from the player to the campfire";
  EXPECT_GT(glm::dot(at - from, dir), 0);

  // The player walks on: the indicator follows, still pointing at the campfire, not at itself.
  PlacePlayer({-10, 0, -45});
  LookAtGround({-10, 0, -45});
  runner().Frame();
  const vec3 from2 = controller().transform().position();
  EXPECT_NEAR(glm::length(glm::cross(Canvas() - from2, glm::normalize(home - from2))), 0, 1e-3f);

  PlacePlayer({0, 0, -7});
  LookAtGround({0, 0, -7});
  runner().Frame();
  EXPECT_EQ(Canvas(), home) << "back over the campfire";
}

TEST_F(IndicatorTest, APlayerAtTheHomeLeavesItWhereItIs) {
  const vec3 home = indicator().HomePosition();
  PlacePlayer(home);
  LookAtGround({0, 0, -60});
  runner().Frame();  // ends: no direction to walk
  EXPECT_EQ(Canvas(), home);
}

TEST_F(IndicatorTest, AWalkThatNeverLeavesTheScreenGivesUp) {
  // A camera looking at the horizon along the walk: every step stays in the middle of the screen.
  const vec3 home = indicator().HomePosition();
  Transform& camera = scene().Find("Camera")->transform();
  camera.SetPosition(home + vec3(0, 0, -30));
  camera.SetRotation(quat(1, 0, 0, 0));
  PlacePlayer(home + vec3(0, 0, -20));
  indicator().FindOnScreenPosition();
  EXPECT_EQ(Canvas(), home);
}

TEST_F(IndicatorTest, OnScreenIsInsideThePicturesEdges) {
  const render::Camera& camera = *gameData().mainCamera;
  const glm::ivec2 size = camera.screenSize();
  EXPECT_TRUE(indicator().IsOnScreen(camera.ScreenToWorldPoint({size.x / 2.0f, size.y / 2.0f, 10})));
  EXPECT_TRUE(indicator().IsOnScreen(camera.ScreenToWorldPoint({1, 1, 10})));
  EXPECT_FALSE(indicator().IsOnScreen(camera.ScreenToWorldPoint({-1, size.y / 2.0f, 10})));
  EXPECT_FALSE(indicator().IsOnScreen(camera.ScreenToWorldPoint({size.x + 1.0f, size.y / 2.0f, 10})));
  EXPECT_FALSE(indicator().IsOnScreen(camera.ScreenToWorldPoint({size.x / 2.0f, size.y + 1.0f, 10})));
}

}  // namespace
}  // namespace eh::game

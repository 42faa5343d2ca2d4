/*
 * Pushes the stick, lets the level run and checks where the player ends up, which way he faces and
 * whether he counts as walking. The movement component's state is compared with what it drives:
 * the controller's isMoving, the run animation and the FootSteps object. Positions follow from the
 * fixture's 4 m/s and 10 rad/s. A push or release takes effect on the next frame, so the tests run
 * one before they look.
 */
#include "engine/physics/box_collider.h"
#include "game/player/player_fixture.h"

namespace eh::game {
namespace {

using test::kMoveSpeed;
using test::PlayerFixture;

struct StickCase {
  vec2 stick;
  bool walks;
  vec3 direction;  // of the walk on the ground
};

TEST_F(PlayerFixture, StickCountsAsPushedAboveTheThresholdAndWalksAtFullSpeed) {
  // The first two rows have a length of about 0.07 yet do not walk, so the threshold of 0.05 holds
  // for each axis by itself and must be exceeded. The last row's direction is normalized: a
  // diagonal push covers 4 m in a second, not 5.7 m.
  const StickCase cases[] = {
      {{0.05f, 0.05f}, false, {}},
      {{-0.05f, -0.05f}, false, {}},
      {{0.051f, 0}, true, {1, 0, 0}},
      {{0, 0.051f}, true, {0, 0, 1}},  // the stick's vertical axis walks along world z
      {{0, -0.051f}, true, {0, 0, -1}},
      {{0.6f, 0.6f}, true, glm::normalize(vec3(1, 0, 1))},
  };
  StartLevel();
  for (const StickCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "stick " << c.stick.x << ", " << c.stick.y);
    player().transform().SetPosition(vec3(0));
    runner().Frame();
    Push(c.stick);
    runner().Frame();
    // Taken after the first pushed frame, so the distance covers just the second that follows.
    const vec3 from = player().transform().position();
    runner().Advance(1.0);
    EXPECT_EQ(movement().isMoving, c.walks);
    EXPECT_EQ(controller().isMoving, c.walks);
    EXPECT_EQ(part("FootSteps").activeSelf(), c.walks);
    const vec3 moved = player().transform().position() - from;
    test::ExpectNear(moved, c.direction * kMoveSpeed, 1e-3f, "a second of walking, however far the stick is pushed");
    if (c.walks) test::ExpectNear(player().transform().forward(), c.direction, 1e-3f, "faces the walk");
    Release();
    runner().Frame();
    EXPECT_FALSE(movement().isMoving);
    EXPECT_FALSE(part("FootSteps").activeSelf());
  }
}

TEST_F(PlayerFixture, TurnsTowardsTheStickAtTheAuthoredRate) {
  StartLevel();
  ASSERT_NEAR(player().transform().forward().z, 1, 1e-5f);
  Push({-1, 0});  // a quarter turn to the left at 10 rad/s takes 0.157 s
  runner().Frame();
  const float turned = std::acos(glm::dot(player().transform().forward(), vec3(0, 0, 1)));
  EXPECT_NEAR(turned, 10 * runner().frameTime(), 1e-3f) << "one frame turns rotationSpeed x frame time";
  // With the first frame this is more than the 0.157 s needed, so it also shows that the turn ends
  // at the stick's direction without overshooting.
  runner().Advance(0.2);
  test::ExpectNear(player().transform().forward(), vec3(-1, 0, 0), 1e-4f);
}

TEST_F(PlayerFixture, StaticCollidersStopTheWalkAndItSlidesAlongThem) {
  StartLevel(vec3(0), R"({"name": "Wall", "position": [0, 0.5, 2],
                          "components": [{"type": "BoxCollider", "size": [6, 1, 0.5]}]})");
  Push({0, 1});
  // Unhindered, 2 s would carry the player 8 m; the wall must hold him at 2 - 0.25 - 0.3 = 1.45.
  runner().Advance(2);
  const float front = 2 - 0.25f - 0.3f;  // the wall's face, less the body's radius
  EXPECT_NEAR(player().transform().position().z, front, 0.05f) << "stopped at the wall";
  Push({1, 1});
  // A diagonal walk has about 2.83 m/s along x, so 0.5 s gives some 1.4 m of sliding, still short
  // of the wall's end at x = 3.
  runner().Advance(0.5);
  EXPECT_NEAR(player().transform().position().z, front, 0.05f);
  EXPECT_GT(player().transform().position().x, 1.0f) << "slides along the wall";
}

TEST_F(PlayerFixture, ParkedJoystickIsNotRead) {
  StartLevel();
  Push({1, 0});
  runner().Frame();
  ASSERT_TRUE(movement().isMoving);
  // A popup switches the joystick off: its background is parked far off screen and the stick
  // reads nothing, so the walk neither ends nor goes anywhere.
  input().joystick().SetEnabled(false);
  const vec3 at = player().transform().position();
  runner().Advance(0.5);
  EXPECT_TRUE(movement().isMoving);
  test::ExpectNear(player().transform().position(), at, 1e-5f);
  // The joystick has to be on again for the release to be read and end the walk.
  input().joystick().SetEnabled(true);
  Release();
  runner().Frame();
  EXPECT_FALSE(movement().isMoving);
}

TEST_F(PlayerFixture, StopPlayerLeavesTheFootstepsUntilTheNextWalkEnds) {
  StartLevel();
  Push({1, 0});
  runner().Frame();
  movement().StopPlayer();
  EXPECT_FALSE(movement().isMoving);
  EXPECT_FALSE(controller().isMoving);
  EXPECT_FALSE(animator().GetBool("isRunning"));
  EXPECT_TRUE(part("FootSteps").activeSelf());
  // While disabled, the movement does not notice the release, so the footsteps stay on. Only the
  // full push and release after it is enabled again switches them off.
  movement().SetEnabled(false);  // the camera freezes the player
  Release();
  runner().Advance(0.5);
  EXPECT_TRUE(part("FootSteps").activeSelf());
  movement().SetEnabled(true);
  Push({1, 0});
  runner().Frame();
  Release();
  runner().Frame();
  EXPECT_FALSE(part("FootSteps").activeSelf());
}

TEST_F(PlayerFixture, DisabledMovementDoesNotWalk) {
  StartLevel();
  movement().SetEnabled(false);
  Push({1, 0});
  runner().Advance(0.5);
  EXPECT_FALSE(movement().isMoving);
  test::ExpectNear(player().transform().position(), vec3(0), 1e-6f);
}

}  // namespace
}  // namespace eh::game

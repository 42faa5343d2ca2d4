// Level 1's tutorial marker: it shows a second after a step starts, bobbing over the top of the
// step's target, follows a target that moves, waits for one not out yet, and while it is off
// screen a pointer inside the screen's edge shows the way from the player.
#include <glm/geometric.hpp>

#include "engine/render/camera.h"
#include "game/core/screen_edge.h"
#include "tutorial_fixture.h"

namespace eh::game {
namespace {

struct Marker : test::TutorialFixture {
  GameObject& Arrow() { return *marker().arrow; }
  GameObject& Pointer() { return *marker().pointer; }
  const render::Camera* Camera() { return gameData().mainCamera.get(); }
  vec2 Flat(vec3 v) { return {v.x, v.z}; }
};

TEST_F(Marker, ShowsASecondAfterTheStepStartsBobbingOverTheTopOfItsTarget) {
  StartAt(0);
  GameObject& tree = *Target(0);
  EXPECT_FALSE(Arrow().activeInHierarchy());
  runner().Advance(0.9);
  EXPECT_FALSE(Arrow().activeInHierarchy()) << "not before a second";
  runner().Advance(0.2);
  ASSERT_TRUE(Arrow().activeInHierarchy());
  EXPECT_LT(glm::distance(Flat(marker().transform().position()), Flat(tree.transform().position())), 1e-4f);
  const float top = VisibleTop(tree);
  EXPECT_GT(top, tree.transform().position().y + 2) << "a tree's crown";
  float lowest = 1e9f, highest = -1e9f;
  for (int i = 0; i < 60; ++i) {
    runner().Frame();
    lowest = std::min(lowest, Arrow().transform().position().y);
    highest = std::max(highest, Arrow().transform().position().y);
  }
  EXPECT_GE(lowest, top + marker().clearance - 1e-3f) << "never in the crown";
  EXPECT_NEAR(highest - lowest, marker().bobHeight, 0.05f) << "it bobs";

  // The tree is felled: the marker leaves with the step, and the next shows over the campfire's zone.
  Give(ResourceType::WOOD, 3);
  runner().Frame();
  ASSERT_EQ(Step(), 1);
  EXPECT_FALSE(tutorial().currentTargetWaypoint->activeSelf());
  runner().Advance(1.1);
  EXPECT_TRUE(Arrow().activeInHierarchy());
  EXPECT_LT(glm::distance(Flat(marker().transform().position()), Flat(Target(1)->transform().position())), 1e-4f);
}

TEST_F(Marker, WaitsForATargetNotOutYetAndFollowsItOnceItMoves) {
  IntoTheTutorialWave();  // step 8: its zombie appears with the held wave
  GameObject& zombie = *Waves().tutorialZombie;
  runner().Advance(1.1);
  ASSERT_TRUE(tutorial().currentTargetWaypoint->activeSelf());
  EXPECT_TRUE(Arrow().activeInHierarchy()) << "the zombie is out";
  zombie.SetActive(false);
  runner().Frame();
  EXPECT_FALSE(Arrow().activeInHierarchy()) << "nothing to point at";
  zombie.SetActive(true);
  zombie.transform().SetPosition(zombie.transform().position() + vec3(0.6f, 0, 0.4f));
  runner().Frame();
  EXPECT_TRUE(Arrow().activeInHierarchy());
  EXPECT_LT(glm::distance(Flat(marker().transform().position()), Flat(zombie.transform().position())), 1e-4f);
}

TEST_F(Marker, StaysHiddenWhereTheStepHasNothingToShow) {
  WinTheTutorialWave();
  runner().Advance(1.5);
  EXPECT_FALSE(tutorial().currentTargetWaypoint->activeSelf()) << "step 10 waits for the world to be cleared";
}

TEST_F(Marker, OffScreenAPointerInsideTheEdgeShowsTheWayAndGoesOnceTheTargetIsInSight) {
  StartAt(0);
  runner().Advance(1.1);
  const vec3 tree = Target(0)->transform().position();
  // Far south of the tree: the camera, following the player, shows neither it nor its arrow.
  StandAt({tree.x + 10, 0, tree.z - 40});
  runner().Frames(3);
  ASSERT_FALSE(IsOnScreen(Camera(), Arrow().transform().position()));
  ASSERT_TRUE(Pointer().activeInHierarchy());
  const vec3 from = player().transform().position();
  const vec3 at = Pointer().transform().position();
  const vec2 way = glm::normalize(Flat(tree) - Flat(from));
  EXPECT_TRUE(IsOnScreen(Camera(), {at.x, 0, at.z})) << "inside the screen";
  EXPECT_FALSE(IsOnScreen(Camera(), vec3(at.x, 0, at.z) + vec3(way.x, 0, way.y) * (marker().pointerInside + 1.01f)))
      << "near its edge";
  const vec2 off = Flat(at) - Flat(from);
  EXPECT_NEAR(off.x * way.y - off.y * way.x, 0, 1e-3f) << "on the way from the player to the target";
  EXPECT_GT(glm::dot(off, way), 0);
  const vec3 facing = Pointer().transform().forward();
  EXPECT_GT(glm::dot(glm::normalize(vec2(facing.x, facing.z)), way), 0.999f) << "turned towards the target";

  StandAt({tree.x, 0, tree.z - 12});
  runner().Frames(3);
  vec3 arrowTop = Arrow().transform().position();
  arrowTop.y = VisibleTop(Arrow());
  EXPECT_TRUE(IsOnScreen(Camera(), arrowTop));
  EXPECT_FALSE(Pointer().activeInHierarchy()) << "the arrow can be seen";
}

TEST_F(Marker, APointerShortOfATargetWhoseArrowIsCutByTheEdge) {
  StartAt(0);
  runner().Advance(1.1);
  // At the start the tree stands at the top of the screen and its arrow is cut by the edge.
  const vec3 tree = Target(0)->transform().position();
  ASSERT_TRUE(IsOnScreen(Camera(), tree));
  ASSERT_FALSE(IsOnScreen(Camera(), vec3(tree.x, VisibleTop(Arrow()), tree.z)));
  ASSERT_TRUE(Pointer().activeInHierarchy());
  const vec3 at = Pointer().transform().position();
  EXPECT_NEAR(glm::distance(Flat(at), Flat(tree)), marker().pointerInside, 0.01f) << "just short of the tree";
  EXPECT_TRUE(IsOnScreen(Camera(), at));
}

}  // namespace
}  // namespace eh::game

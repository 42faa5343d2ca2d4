// What the paths themselves look like, asked through a synchronous path service.
#include <gtest/gtest.h>

#include "engine/core/runner.h"
#include "engine/nav/nav_fixture.h"
#include "engine/nav/path_service.h"

namespace eh::nav {
namespace {

using test::Distance2D;

class Paths : public ::testing::Test {
 protected:
  // Keeps a copy of the input because ExpectWalkable measures against its obstacles and agent
  // size. A test that changes the navmesh afterwards has to change this copy too.
  void Use(const BuildInput& in) {
    input = in;
    service.SetNavMesh(test::MustBuild(in));
    service.Configure({.synchronous = true});
  }
  PathResult Ask(vec3 from, vec3 to) {
    PathResult got;
    // Captures a local by reference, which works because in synchronous mode the callback runs
    // before Request returns. If it did not run, `got` would stay null, hence the ASSERT_TRUE(p)
    // in the tests.
    service.Request(from, to, [&](PathResult p) { got = std::move(p); });
    return got;
  }
  // The path is sound: it starts and ends where asked (moved onto the ground) and keeps clear
  // of every obstacle by about the agent radius.
  void ExpectWalkable(const Path& p, vec3 from, vec3 to) {
    ASSERT_FALSE(p.error);
    ASSERT_GE(p.waypoints.size(), 2u);
    EXPECT_LT(Distance2D(p.waypoints.front(), from), 0.01f);
    // A partial path ends short of the target, so the caller has to check where it stops.
    if (!p.partial) {
      EXPECT_LT(Distance2D(p.waypoints.back(), to), 0.01f);
    }
    // With OpenGround's values this asks for 0.5 - 2 * 0.2 = 0.1 m. Without obstacles the
    // clearance is infinite and the check passes.
    EXPECT_GE(test::PathClearance(p.waypoints, input.obstacles), input.agentRadius - 2 * input.cellSize);
  }

  Runner runner;
  PathService& service = PathService::Of(runner.scene());
  BuildInput input;
};

TEST_F(Paths, RunStraightAcrossOpenGround) {
  Use(test::OpenGround());
  const vec3 from{-10, 0, -10}, to{10, 0, 8};
  PathResult p = Ask(from, to);
  ASSERT_TRUE(p);
  ExpectWalkable(*p, from, to);
  EXPECT_FALSE(p->partial);
  EXPECT_EQ(p->waypoints.size(), 2u);
}

TEST_F(Paths, OfOneSpotHaveOnePoint) {
  Use(test::OpenGround());
  PathResult p = Ask({3, 0, 3}, {3, 0, 3});
  ASSERT_TRUE(p);
  EXPECT_FALSE(p->error);
  // Start and end fall together and are given once, so ExpectWalkable, which wants two points or
  // more, does not fit here.
  EXPECT_EQ(p->waypoints.size(), 1u);
}

struct InTheWay {
  const char* name;
  Obstacle obstacle;
};

class PathsAround : public Paths, public ::testing::WithParamInterface<InTheWay> {};

TEST_P(PathsAround, GoRoundAnObstacleInTheWay) {
  BuildInput in = test::OpenGround();
  in.obstacles.push_back(GetParam().obstacle);
  Use(in);
  // The direct line passes x = 0 at z = 0.05, through the middle of each obstacle, so it cannot be
  // the answer.
  const vec3 from{-8, 0, 0.3f}, to{8, 0, -0.2f};
  PathResult p = Ask(from, to);
  ASSERT_TRUE(p);
  ExpectWalkable(*p, from, to);
  EXPECT_FALSE(p->partial);
  EXPECT_GT(p->waypoints.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Cases, PathsAround,
                         ::testing::Values(InTheWay{"Wall", Obstacle::Box(1, {0, 1, 0}, {0.2f, 1, 5})},
                                           InTheWay{"TurnedBox", Obstacle::Box(1, {0, 1, 0}, {4, 1, 1}, 1.2f)},
                                           InTheWay{"Tree", Obstacle::Cylinder(1, {0, 1, 0}, 2, 3)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Paths, DoNotPassAClosedFenceAndGoThroughOnceItIsRemoved) {
  BuildInput in = test::OpenGround();
  test::AddFenceRing(in, 10, 4);
  Use(in);
  const vec3 from{-12, 0, 1}, inside{0, 0, 0};
  PathResult blocked = Ask(from, inside);
  ASSERT_TRUE(blocked);
  ExpectWalkable(*blocked, from, inside);
  EXPECT_TRUE(blocked->partial);
  const vec3 stop = blocked->waypoints.back();
  // The fence is square, so the larger of |x| and |z| tells inside from outside: above 4 is beyond
  // the wall's centre line. The upper limit is 4 + 0.1 half thickness + 0.5 radius + 0.5 slack =
  // 5.1.
  EXPECT_GT(std::max(std::abs(stop.x), std::abs(stop.z)), 4.0f) << "ends inside the fence";
  EXPECT_LT(std::max(std::abs(stop.x), std::abs(stop.z)), 4.0f + 0.1f + input.agentRadius + 0.5f)
      << "ends away from the fence";

  ASSERT_TRUE(service.navMesh()->RemoveObstacle(11));  // the wall at -x
  // Keeps the copy in step with the navmesh: index 1 is id 11. Left in, the removed wall would
  // have clearance 0 from the path that now runs through its place, and ExpectWalkable would fail.
  input.obstacles.erase(input.obstacles.begin() + 1);
  PathResult open = Ask(from, inside);
  ASSERT_TRUE(open);
  ExpectWalkable(*open, from, inside);
  EXPECT_FALSE(open->partial);
  EXPECT_EQ(open->waypoints.size(), 2u) << "straight in through the gap";
}

TEST_F(Paths, ToAnUnreachableTargetEndAtTheNearestReachablePoint) {
  BuildInput in = test::OpenGround(10);
  // Reaches to 11 on either side while the ground ends at 10, so there is no way round its ends.
  in.obstacles.push_back(Obstacle::Box(1, {0, 1, 0}, {0.2f, 1, 11}));  // splits the ground in two
  Use(in);
  struct Case {
    vec3 target;
    vec3 nearest;  // where the path should stop
  };
  // The walkable part on the start's side ends a radius short of the wall and of the ground's
  // edge: -(0.2 + 0.5) = -0.7 and 10 - 0.5 = 9.5. Each expected point is the one in that part
  // closest to the target.
  const Case cases[] = {{{6, 0, -2}, {-0.7f, 0, -2}},       // over the wall
                        {{30, 0, -30}, {-0.7f, 0, -9.5f}},  // off the ground beyond it
                        {{-30, 0, 30}, {-9.5f, 0, 9.5f}}};  // off the ground on this side
  for (const Case& c : cases) {
    const vec3 from{-6, 0, 3};
    PathResult p = Ask(from, c.target);
    ASSERT_TRUE(p);
    ExpectWalkable(*p, from, c.target);
    EXPECT_TRUE(p->partial);
    EXPECT_LT(Distance2D(p->waypoints.back(), c.nearest), 0.35f) << c.target.x << ", " << c.target.z;
  }
}

TEST_F(Paths, ToATargetInsideAnObstacleEndAtItsEdge) {
  BuildInput in = test::OpenGround();
  in.obstacles.push_back(Obstacle::Cylinder(1, {0, 1, 0}, 1, 2));  // a campfire
  Use(in);
  PathResult p = Ask({-10, 0, 0}, {0, 0, 0});
  ASSERT_TRUE(p);
  EXPECT_FALSE(p->error);
  // Not partial, unlike a target beyond a wall: the target is first moved to the nearest walkable
  // point, and that point can be reached.
  EXPECT_FALSE(p->partial);
  // Every point of the rim is equally near the centre, so the distance is checked and not the
  // place: 1.5 m, give or take 0.4.
  EXPECT_NEAR(Distance2D(p->waypoints.back(), {0, 0, 0}), 1 + input.agentRadius, 2 * input.cellSize);
}

TEST_F(Paths, FromOffTheGroundAreAnError) {
  Use(test::OpenGround());
  // Far outside the ground, which ends at 15. A target off the ground still gives a partial path,
  // but without a start there is nothing to search from.
  PathResult p = Ask({100, 0, 100}, {0, 0, 0});
  ASSERT_TRUE(p);
  EXPECT_TRUE(p->error);
  EXPECT_EQ(p->failure, PathFailure::kStartOffMesh);
  EXPECT_TRUE(p->waypoints.empty());
}

TEST_F(Paths, FromOrToANonFinitePositionAreAnError) {
  Use(test::OpenGround());
  const vec3 fine{1, 0, 1};
  // One bad start and one bad target. The second is bad in y alone, so the height has to be
  // checked even though the ground is flat.
  const vec3 cases[][2] = {{{NAN, 0, 0}, fine}, {fine, {0, INFINITY, 0}}};
  for (const auto& c : cases) {
    PathResult p = Ask(c[0], c[1]);
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->error);
    EXPECT_EQ(p->failure, PathFailure::kNotFinite);
    // The navmesh must refuse it by itself too, when asked without the service.
    EXPECT_EQ(service.navMesh()->FindPath(c[0], c[1]).failure, PathFailure::kNotFinite);
  }
}

TEST_F(Paths, EndAtATargetThatMovesBetweenRequests) {
  BuildInput in = test::Cluttered(3);
  Use(in);
  const vec3 from{-18, 0, -18};
  // The target walks across many polygons and within them; every answer ends on it.
  for (int i = 0; i < 80; ++i) {
    const vec3 target{-15 + 0.4f * i, 0, 12 - 0.25f * i};
    vec3 onGround;
    // Skips targets that are not on walkable ground. Their paths end at the moved point, and
    // ExpectWalkable would fail for ending too far from the target.
    if (!service.navMesh()->NearestPoint(target, onGround) || Distance2D(onGround, target) > 0.01f) continue;
    PathResult p = Ask(from, target);
    ASSERT_TRUE(p);
    if (p->partial) continue;  // inside a pocket of obstacles
    ExpectWalkable(*p, from, target);
  }
}

TEST_F(Paths, AreAsShortAsAPlainSearchFinds) {
  BuildInput in = test::Cluttered(7);
  Use(in);
  NavMesh& mesh = *service.navMesh();
  Random random(11);
  int compared = 0;
  double ratios = 0;
  for (int i = 0; i < 300; ++i) {
    const vec3 a{random.Range(-19.0f, 19.0f), 0, random.Range(-19.0f, 19.0f)};
    const vec3 b{random.Range(-19.0f, 19.0f), 0, random.Range(-19.0f, 19.0f)};
    const Path plain = mesh.FindPath(a, b);
    // Just the plain search may excuse a query. Once it has found a whole path, the service has to
    // find one too.
    if (plain.error || plain.partial) continue;
    PathResult p = Ask(a, b);
    ASSERT_TRUE(p);
    ASSERT_FALSE(p->error);
    EXPECT_FALSE(p->partial);
    // Both must have moved the ends to the same points, or the lengths would not be comparable.
    EXPECT_LT(glm::distance(p->waypoints.front(), plain.waypoints.front()), 0.01f);
    EXPECT_LT(glm::distance(p->waypoints.back(), plain.waypoints.back()), 0.01f);
    EXPECT_GE(test::PathClearance(p->waypoints, in.obstacles), in.agentRadius - 2 * in.cellSize) << i;
    // Neither search is exact for the length of the final line, so single paths may differ
    // either way (by up to a quarter where two ways round are nearly equal); on the whole the
    // service's paths must be as short.
    const float ratio = test::Length(p->waypoints) / std::max(0.01f, test::Length(plain.waypoints));
    EXPECT_LT(ratio, 1.35f) << i;
    ratios += ratio;
    ++compared;
  }
  // Without this, a level where most queries are skipped could pass on a handful of easy paths.
  ASSERT_GT(compared, 200);
  // On average the service's paths may be at most 0.3 percent longer, so a few long ones have to
  // be made up for by others.
  EXPECT_LT(ratios / compared, 1.003);
}

}  // namespace
}  // namespace eh::nav

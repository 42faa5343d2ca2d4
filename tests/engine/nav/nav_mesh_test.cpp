/*
 * Builds small levels and checks the navmesh through its public calls: what Build logs and
 * refuses, how far the walkable area stays from obstacles and edges, and how obstacles added or
 * removed later take effect. NearestPoint is the main probe: a point on walkable ground comes back
 * almost unmoved, while one inside a blocked area is pushed out to its border.
 */
#include "engine/nav/nav_mesh.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/log.h"
#include "engine/nav/nav_fixture.h"

namespace eh::nav {
namespace {

using test::OpenGround;

TEST(NavMesh, LogsItsBuildTime) {
  LogCapture log;
  auto mesh = test::MustBuild(OpenGround());
  EXPECT_EQ(log.Count("navmesh built in", LogLevel::Info), 1);
  EXPECT_GT(mesh->polygonCount(), 0);
  // A tile is 32 cells of 0.2 m, so 6.4 m wide, and the 30 m ground cannot fit in one.
  EXPECT_GT(mesh->tileCount(), 1);
}

struct BadInput {
  const char* name;
  // Breaks one thing in an input that is otherwise valid, so the error can have no other cause.
  std::function<void(BuildInput&)> spoil;
  const char* expected;  // part of the error
};

class NavMeshRejects : public ::testing::TestWithParam<BadInput> {};

TEST_P(NavMeshRejects, InputNamingTheField) {
  BuildInput in = OpenGround();
  // Gives the obstacle cases an obstacles[0], with id 1, to spoil or to clash with.
  in.obstacles.push_back(Obstacle::Box(1, {0, 1, 0}, {1, 1, 1}));
  GetParam().spoil(in);
  std::string error;
  EXPECT_EQ(NavMesh::Build(in, &error), nullptr);
  EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
}

// The limits depend on the level's other values: a climb of 3 is refused because it exceeds the
// agent height of 2.0 set by OpenGround.
INSTANTIATE_TEST_SUITE_P(
    Cases, NavMeshRejects,
    ::testing::Values(
        BadInput{"NoGround", [](BuildInput& in) { in.groundTriangles.clear(); }, "groundTriangles: there is no ground"},
        BadInput{"PartTriangle", [](BuildInput& in) { in.groundTriangles.pop_back(); }, "whole number of triangles"},
        BadInput{"IndexPastVertices", [](BuildInput& in) { in.groundTriangles[4] = 99; },
                 "groundTriangles[4]: index 99"},
        BadInput{"NonFiniteVertex", [](BuildInput& in) { in.groundVertices[2].y = NAN; }, "groundVertices[2]"},
        BadInput{"ZeroRadius", [](BuildInput& in) { in.agentRadius = 0; }, "agentRadius"},
        BadInput{"NegativeCellSize", [](BuildInput& in) { in.cellSize = -0.1f; }, "cellSize"},
        BadInput{"ClimbAboveHeight", [](BuildInput& in) { in.agentMaxClimb = 3; }, "agentMaxClimb"},
        BadInput{"SlopeOfNinety", [](BuildInput& in) { in.agentMaxSlope = 90; }, "agentMaxSlope"},
        BadInput{"TinyTiles", [](BuildInput& in) { in.tileSize = 4; }, "tileSize: 4"},
        BadInput{"TooManyTiles",
                 [](BuildInput& in) {
                   // At 6.4 m a tile, 5000 m takes over 780 tiles a side, more than 600,000 in
                   // all.
                   in.AddGroundRect({0, 0}, {5000, 5000});
                 },
                 "more than the"},
        BadInput{"ObstacleIdZero", [](BuildInput& in) { in.obstacles[0].id = 0; }, "obstacles[0].id"},
        BadInput{"DuplicateObstacleId",
                 [](BuildInput& in) {
                   // Stands well away from the first box, so just the id clashes; the error names
                   // the later of the two.
                   in.obstacles.push_back(Obstacle::Cylinder(1, {5, 1, 5}, 1, 2));
                 },
                 "obstacles[1].id: 1 is used"},
        BadInput{"FlatObstacle", [](BuildInput& in) { in.obstacles[0].halfExtents.z = 0; }, "obstacles[0].halfExtents"},
        BadInput{"ZeroSearchExtents", [](BuildInput& in) { in.searchExtents.y = 0; }, "searchExtents.y"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NavMesh, KeepsTheAgentRadiusAwayFromObstaclesAndEdges) {
  BuildInput in = OpenGround(10);
  in.obstacles.push_back(Obstacle::Box(1, {0, 1, 0}, {2, 1, 1}, 0.6f));
  in.obstacles.push_back(Obstacle::Cylinder(2, {6, 1, 0}, 1, 2));
  auto mesh = test::MustBuild(in);
  struct Probe {
    vec3 at;
    // Points into in.obstacles, so that vector must not grow once the probes exist.
    const Obstacle* near;  // null: the level's edge
  };
  const Probe probes[] = {{{0, 0, 0}, &in.obstacles[0]}, {{6, 0, 0.3f}, &in.obstacles[1]}, {{9.9f, 0, 5}, nullptr}};
  for (const Probe& p : probes) {
    vec3 nearest;
    ASSERT_TRUE(mesh->NearestPoint(p.at, nearest));
    if (p.near) {
      // Start and end are the same point, so this is the distance from a point to the footprint.
      // Two cells of slack for the voxel grid leave 0.5 - 0.4 = 0.1 m as the least allowed.
      EXPECT_GE(test::Clearance(nearest, nearest, *p.near), in.agentRadius - 2 * in.cellSize) << p.at.x;
    } else {
      // 10 - 0.5 + 0.2 = 9.7, so the probe at 9.9 has to be moved inwards.
      EXPECT_LE(nearest.x, 10 - in.agentRadius + in.cellSize);
    }
  }
}

TEST(NavMesh, ObstacleChangesApplyBeforeTheNextQueryAndChangeTheVersion) {
  BuildInput in = OpenGround(10);
  in.obstacles.push_back(Obstacle::Box(7, {0, 1, 0}, {2, 1, 2}));
  auto mesh = test::MustBuild(in);
  vec3 nearest;
  ASSERT_TRUE(mesh->NearestPoint({0, 0, 0}, nearest));
  EXPECT_GT(test::Distance2D(nearest, {0, 0, 0}), 2.0f);

  const uint64_t before = mesh->version();
  // An unknown id is refused with false.
  EXPECT_FALSE(mesh->RemoveObstacle(8));
  EXPECT_TRUE(mesh->RemoveObstacle(7));
  EXPECT_FALSE(mesh->HasObstacle(7));
  ASSERT_TRUE(mesh->NearestPoint({0, 0, 0}, nearest));
  EXPECT_LT(test::Distance2D(nearest, {0, 0, 0}), 0.01f);
  EXPECT_NE(mesh->version(), before);

  std::string error;
  EXPECT_TRUE(mesh->AddObstacle(Obstacle::Cylinder(7, {0, 1, 0}, 1.5f, 2), &error)) << error;
  // No query runs between the two adds, so the id must count as taken as soon as the first
  // returns, wherever the second obstacle stands.
  EXPECT_FALSE(mesh->AddObstacle(Obstacle::Cylinder(7, {3, 1, 3}, 1, 2), &error));
  EXPECT_NE(error.find("already"), std::string::npos);
  ASSERT_TRUE(mesh->NearestPoint({0, 0, 0}, nearest));
  EXPECT_GT(test::Distance2D(nearest, {0, 0, 0}), 1.5f);
}

TEST(NavMesh, ObstaclesHangingAboveAnAgentsHeadBlockNothing) {
  BuildInput in = OpenGround(10);
  in.obstacles.push_back(Obstacle::Box(1, {0, 4, 0}, {2, 1, 2}));  // bottom at 3 m, agents 2 m tall
  auto mesh = test::MustBuild(in);
  vec3 nearest;
  ASSERT_TRUE(mesh->NearestPoint({0, 0, 0}, nearest));
  // The probe comes back unmoved, so there is no hole under the box. Centred at y = 1 the same box
  // would fill 0 to 2 m and block the spot.
  EXPECT_LT(test::Distance2D(nearest, {0, 0, 0}), 0.01f);
}

}  // namespace
}  // namespace eh::nav

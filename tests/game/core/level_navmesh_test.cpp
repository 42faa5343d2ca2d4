#include <gtest/gtest.h>

#include "engine/nav/nav_mesh.h"
#include "engine/nav/path_service.h"
#include "game/level_fixture.h"

namespace eh::game {
namespace {

// A wall template turned a quarter so it runs along z, standing between two points on x.
TEST(LevelNavMesh, IsBuiltAtLoadAroundObstaclesWhereTheLevelPutsThem) {
  test::LevelFixture f;
  f.WriteTemplate("wall", R"({"components": [
    {"type": "NavMeshObstacle", "shape": "box", "center": [0, 1, 0], "size": [12, 2, 0.4]}]})");
  f.WriteLevel(1, test::SmallLevel("", R"(
    {"name": "Navigation", "components": [{"type": "NavMeshSurface", "groundMin": [-20, -20], "groundMax": [20, 20]}]},
    {"name": "Wall", "template": "wall", "position": [0, 0, 0], "rotation": [0, 90, 0]})"));
  f.Start(1);
  ASSERT_TRUE(f.levelErrors().empty()) << f.levelErrors().front();
  nav::NavMesh* mesh = nav::PathService::Of(f.scene()).navMesh();
  ASSERT_NE(mesh, nullptr);

  const vec3 a(-5, 0, 0), b(5, 0, 0);
  nav::Path around = mesh->FindPath(a, b);
  ASSERT_FALSE(around.error);
  EXPECT_GT(around.waypoints.size(), 2u) << "the turned wall stands in the way";
  for (size_t i = 1; i + 1 < around.waypoints.size(); ++i) {
    EXPECT_GT(std::abs(around.waypoints[i].z), 6.0f) << "around its ends, not through it";
  }

  f.scene().Find("Wall")->SetActive(false);  // an area opening: its fence leaves the navmesh
  nav::Path straight = mesh->FindPath(a, b);
  EXPECT_EQ(straight.waypoints.size(), 2u);
}

}  // namespace
}  // namespace eh::game

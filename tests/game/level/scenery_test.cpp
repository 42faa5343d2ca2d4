// Each level's dressing as shipped (assets/templates/scenery): the edge of the world stops every
// walk before the ground ends, the navmesh keeps no ground beyond it and none cut off inside, the
// dressing inside the playfield moves no path, and the frame stays within its draw calls
// wherever the player stands.
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/nav/nav_mesh.h"
#include "engine/nav/path_service.h"
#include "engine/render/camera.h"
#include "engine/render/frame_builder.h"
#include "engine/render/screen.h"
#include "engine/ui/ui_system.h"
#include "game/economy/locked_area.h"
#include "game/player/camera_movement.h"
#include "game/player/player_fixture.h"

namespace eh::game {
namespace {

// The ground is 70 m square around the origin; a walk that stays inside this keeps 2 m of it.
constexpr float kGroundKept = 33;
// The walls of the edge: the beach and the cliffs' feet at about 30 m from the middle on each
// side, the corners cut where |x| + |z| reaches about 54 m. Walkable ground may reach these
// (plus the walker's radius), never past them.
constexpr float kWallSide = 31.2f;
constexpr float kWallCorner = 56;

bool InsideWalls(vec3 p) {
  return std::abs(p.x) < kWallSide && std::abs(p.z) < kWallSide && std::abs(p.x) + std::abs(p.z) < kWallCorner;
}

// Every level shares the frame of its world (the ground, the edge's line, the corners cut) and
// dresses it its own way; what the tests walk through differs per level.
struct LevelScenery {
  int level;
  vec3 start;  // where the player starts, from which every place is reached
};

struct ShippedScenery : test::PlayerFixture, ::testing::WithParamInterface<LevelScenery> {
  int level() const { return GetParam().level; }
  std::string file() { return (dir().path() / "levels" / ("level" + std::to_string(level()) + ".json")).string(); }

  // The level as shipped with the player (and the camera rig with it, at its offset) moved to `at`.
  void StartShippedAt(vec3 at) {
    StartShipped(level());
    std::ifstream in(file());
    std::stringstream text;
    text << in.rdbuf();
    content::Json level = content::Json::parse(text.str());
    vec3 shippedPlayer(0);
    for (const content::Json& o : level["objects"]) {
      if (o.value("name", "") == "Player") shippedPlayer = vec3(o["position"][0], o["position"][1], o["position"][2]);
    }
    EXPECT_EQ(shippedPlayer, GetParam().start) << "the player starts there";
    const vec3 move = at - shippedPlayer;
    for (content::Json& o : level["objects"]) {
      const std::string name = o.value("name", "");
      if (name != "Player" && name != "CameraRig" && name != "PlayerCircle" && name != "PlayerCanvas") continue;
      content::Json& p = o["position"];
      p = {p[0].get<float>() + move.x, p[1].get<float>() + move.y, p[2].get<float>() + move.z};
    }
    WriteLevel(this->level(), level.dump());
    Start(this->level());
    ASSERT_TRUE(levelErrors().empty()) << levelErrors().front();
  }

  nav::NavMesh& navMesh() {
    nav::NavMesh* mesh = nav::PathService::Of(scene()).navMesh();
    EXPECT_NE(mesh, nullptr);
    return *mesh;
  }

  // The draw calls of the frame the game would draw now, its HUD included, once the still
  // scenery has settled into its batches.
  size_t DrawCalls() {
    render::SetScreen(runner().engine(), {{540, 960}});
    render::FrameBuilder builder;
    render::RenderFrame frame;
    render::UiDrawList ui;
    for (int i = 0; i < 40; ++i) {
      runner().Frame();
      ui.Clear();
      ui::UiSystem::Of(scene()).BuildDrawList(glm::vec2(540, 960), ui);
      builder.Build(render::RenderWorld::Of(scene()), ui, frame);
    }
    return frame.DrawCallCount();
  }
};

struct WayOut {
  const char* edge;
  vec3 from;
  vec2 stick;
};

// Walks that start a few metres inside the edge, where nothing else stands in the way, one
// for each side and corner.
std::vector<WayOut> WaysOut(int level) {
  const float d = std::sqrt(0.5f);
  const std::vector<WayOut> levelOne = {
      {"north, into the woods", {-12, 0, 26}, {0, 1}}, {"east, into the lake", {26, 0, -6}, {1, 0}},
      {"south, into the lake", {6, 0, -25}, {0, -1}},  {"west, up the cliff", {-26, 0, -12}, {-1, 0}},
      {"north-east corner", {23, 0, 26}, {d, d}},      {"south-east corner", {22, 0, -22}, {d, -d}},
      {"south-west corner", {-22, 0, -22}, {-d, -d}},  {"north-west corner", {-24, 0, 25}, {-d, d}}};
  const std::vector<WayOut> levelTwo = {
      {"north, up the cliff", {-0.5f, 0, 26}, {0, 1}},  {"east, into the woods", {26, 0, -5}, {1, 0}},
      {"south, into the lake", {-10, 0, -26}, {0, -1}}, {"west, into the woods", {-26, 0, -16}, {-1, 0}},
      {"north-east corner", {23, 0, 24}, {d, d}},       {"south-east corner", {22.7f, 0, -21.3f}, {d, -d}},
      {"south-west corner", {-22, 0, -22}, {-d, -d}},   {"north-west corner", {-24, 0, 26.5f}, {-d, d}}};
  const std::vector<WayOut> levelThree = {
      {"north, into the lake", {11, 0, 26}, {0, 1}},        {"east, up the cliff", {26, 0, 9}, {1, 0}},
      {"south, into the woods", {6, 0, -26}, {0, -1}},      {"west, up the cliff", {-26, 0, 8}, {-1, 0}},
      {"north-east corner", {23, 0, 24}, {d, d}},           {"south-east corner", {22, 0, -22}, {d, -d}},
      {"south-west corner", {-23.6f, 0, -22.4f}, {-d, -d}}, {"north-west corner", {-24, 0, 26.5f}, {-d, d}}};
  return level == 1 ? levelOne : level == 2 ? levelTwo : levelThree;
}

TEST_P(ShippedScenery, EveryWayOutStopsAtTheEdgeBeforeTheGroundEnds) {
  for (const WayOut& c : WaysOut(level())) {
    SCOPED_TRACE(c.edge);
    StartShippedAt(c.from);
    Push(c.stick);
    runner().Advance(4);  // 22 m of walking: far past the ground's edge if nothing stopped it
    const vec3 stopped = player().transform().position();
    runner().Advance(0.5);
    const vec3 at = player().transform().position();
    EXPECT_TRUE(movement().isMoving) << "still pushing";
    EXPECT_LT(glm::distance(at, stopped), 0.05f) << "held by something";
    EXPECT_GT(glm::dot(vec2(at.x - c.from.x, at.z - c.from.z), c.stick), 2.0f) << "walked towards the edge first";
    EXPECT_LT(std::abs(at.x), kGroundKept) << at.x;
    EXPECT_LT(std::abs(at.z), kGroundKept) << at.z;
  }
}

TEST_P(ShippedScenery, NoWalkableGroundLiesBeyondTheEdgeAndNoneInsideIsCutOff) {
  StartShipped(level());
  // Every locked area opened: every place is in reach.
  for (GameObject* root : scene().roots()) {
    for (LockedArea* area : root->GetComponentsInChildren<LockedArea>(true)) area->fence->SetActive(false);
  }
  nav::NavMesh& mesh = navMesh();
  const vec3 camp = GetParam().start;
  int walkable = 0;
  for (float x = -33; x <= 33; x += 1.5f) {
    for (float z = -33; z <= 33; z += 1.5f) {
      vec3 ground;
      if (!mesh.NearestPoint(vec3(x, 0, z), ground)) continue;
      ++walkable;
      EXPECT_TRUE(InsideWalls(ground)) << "walkable ground beyond the edge at " << ground.x << ", " << ground.z;
      const nav::Path path = mesh.FindPath(camp, ground);
      EXPECT_FALSE(path.error || path.partial) << "no way from the camp to " << ground.x << ", " << ground.z;
    }
  }
  EXPECT_GT(walkable, 1000) << "the grid found the navmesh";
}

TEST_P(ShippedScenery, DressingInsideThePlayfieldTakesNoWalkableGround) {
  StartShipped(level());
  nav::NavMesh& mesh = navMesh();
  // Every point of the playfield, 1.5 m short of the walls, that is walkable without the
  // dressing is walkable with it: flowers, stones, paths and bushes block nobody. (An obstacle
  // keeps the navmesh a walker's radius, 0.45 m, from it; where a border of the level's own
  // obstacles lies is only good to a cell or so, 0.2 m, after a tile is rebuilt.)
  auto offMesh = [&](vec3 p) {
    vec3 ground;
    if (!mesh.NearestPoint(p, ground)) return 1e9f;
    return glm::distance(vec2(ground.x, ground.z), vec2(p.x, p.z));
  };
  std::vector<vec3> points;
  std::vector<float> dressed;
  for (float x = -28.5f; x <= 28.5f; x += 0.5f) {
    for (float z = -28.5f; z <= 28.5f; z += 0.5f) {
      if (std::abs(x) + std::abs(z) > 52) continue;
      points.push_back(vec3(x, 0, z));
      dressed.push_back(offMesh(points.back()));
    }
  }
  scene().Find("Scenery")->SetActive(false);
  int bare = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    if (offMesh(points[i]) > 0.05f) continue;
    ++bare;
    EXPECT_LT(dressed[i], 0.3f) << "the dressing blocks " << points[i].x << ", " << points[i].z;
  }
  EXPECT_GT(bare, 10000) << "of " << points.size() << " points";
}

TEST_P(ShippedScenery, FrameStaysWithinSixtyDrawCallsWherever) {
  const vec3 places[] = {GetParam().start, {0, 0, 27},   {27, 0, 0},    {0, 0, -27}, {-27, 0, 0},
                         {24, 0, 25},      {24, 0, -24}, {-24, 0, -24}, {-24, 0, 25}};
  for (vec3 at : places) {
    StartShippedAt(at);
    EXPECT_LT(DrawCalls(), 60u) << "standing at " << at.x << ", " << at.z;
  }
  StartShippedAt(places[0]);
  runner().Advance(6);  // past the camera's flights of the level's start
  scene().Find("CameraRig")->GetComponent<CameraMovement>()->AttackPosition();  // the wide view of a wave
  runner().Advance(1.1);
  ASSERT_NEAR(scene().Find("CameraRig/MainCamera")->GetComponent<render::Camera>()->fieldOfView(), 95, 0.1f);
  EXPECT_LT(DrawCalls(), 60u) << "in the wave's view";
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedScenery,
                         ::testing::Values(LevelScenery{1, {0, 0, -7}}, LevelScenery{2, {-10, 0, -19}},
                                           LevelScenery{3, {11, 0, 2}}),
                         [](const ::testing::TestParamInfo<LevelScenery>& info) {
                           return "Level" + std::to_string(info.param.level);
                         });

}  // namespace
}  // namespace eh::game

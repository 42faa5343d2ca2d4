#include <gtest/gtest.h>

#include "physics_scene.h"

namespace eh {
namespace {

// Along +x from the origin: a trigger box at x 4..6 (layer 9), a sphere of radius 1 at x 10
// (layer 11), a capsule at x 20 (layer 11) and a long ground box below everything.
struct Line {
  Runner runner;
  PhysicsWorld& world = PhysicsWorld::Get(runner.scene());
  Line() {
    Scene& s = runner.scene();
    test::MakeBox(s, "Zone", {5, 0, 0}, {2, 2, 2}, true).SetLayer(9);
    test::MakeSphere(s, "Near", {10, 0, 0}, 1).SetLayer(11);
    GameObject& far = s.CreateObject("Far");
    far.SetLayer(11);
    far.transform().SetPosition({20, 0, 0});
    far.AddComponent<CapsuleCollider>().SetRadius(0.5f);
    test::MakeBox(s, "Ground", {0, -3, 0}, {400, 1, 400});
    runner.Frame();
  }
};

TEST(Raycast, MeetsTheNearestColliderOnItsLayersWithPointAndNormal) {
  struct Case {
    const char* name;
    LayerMask mask;
    bool triggers;
    float maxDistance;
    const char* expected;  // nullptr: nothing
    float distance;
  };
  const std::vector<Case> cases = {
      {"everything", kAllLayers, true, 100, "Zone", 4},
      {"without triggers", kAllLayers, false, 100, "Near", 9},
      {"layer 11 only", LayerBit(11), true, 100, "Near", 9},
      {"too short", LayerBit(11), true, 8.9f, nullptr, 0},
      {"unlimited", LayerBit(11), true, PhysicsWorld::kUnlimited, "Near", 9},
      {"layers with nothing on them", LayerBit(5), true, 100, nullptr, 0},
  };
  Line line;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RaycastHit hit;
    const bool met = line.world.Raycast({0, 0, 0}, {2, 0, 0}, c.maxDistance, c.mask, hit, c.triggers);
    ASSERT_EQ(met, c.expected != nullptr);
    if (!met) continue;
    EXPECT_EQ(hit.gameObject().name(), c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    test::ExpectNear(hit.point, {c.distance, 0, 0}, 1e-4f, "point");
    test::ExpectNear(hit.normal, {-1, 0, 0}, 1e-4f, "normal");
  }
}

TEST(Raycast, AllHitsComeNearestFirstAndStartingInsideIsNoHit) {
  Line line;
  std::vector<RaycastHit> hits;
  line.world.RaycastAll({0, 0, 0}, {1, 0, 0}, 100, kAllLayers, hits);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].gameObject().name(), "Zone");
  EXPECT_EQ(hits[1].gameObject().name(), "Near");
  EXPECT_EQ(hits[2].gameObject().name(), "Far");
  EXPECT_NEAR(hits[2].distance, 19.5f, 1e-4f);

  // From inside the sphere: it is not met, the capsule behind it is.
  RaycastHit hit;
  ASSERT_TRUE(line.world.Raycast({10, 0, 0}, {1, 0, 0}, 100, kAllLayers, hit));
  EXPECT_EQ(hit.gameObject().name(), "Far");
  // Straight down onto the ground from far above, without a limit.
  ASSERT_TRUE(line.world.Raycast({50, 300, 7}, {0, -1, 0}, PhysicsWorld::kUnlimited, kAllLayers, hit));
  EXPECT_EQ(hit.gameObject().name(), "Ground");
  test::ExpectNear(hit.point, {50, -2.5f, 7}, 1e-3f, "ground point");
  test::ExpectNear(hit.normal, {0, 1, 0}, 1e-4f, "ground normal");
}

TEST(SphereCast, TouchesAtItsRadiusAndGrazesWhatARayMisses) {
  Line line;
  RaycastHit hit;
  // 1.2 m above the line: the ray passes over the sphere, a ball of 0.5 m touches it.
  EXPECT_FALSE(line.world.Raycast({0, 1.2f, 0}, {1, 0, 0}, 100, LayerBit(11), hit));
  ASSERT_TRUE(line.world.SphereCast({0, 1.2f, 0}, 0.5f, {1, 0, 0}, 100, LayerBit(11), hit));
  EXPECT_EQ(hit.gameObject().name(), "Near");
  // Centres 1.5 apart when they touch: 1.2 up, so sqrt(1.5^2 - 1.2^2) = 0.9 short of x 10.
  EXPECT_NEAR(hit.distance, 9.1f, 1e-3f);
  EXPECT_NEAR(glm::length(hit.point - vec3(10, 0, 0)), 1, 1e-3f) << "on the sphere's surface";
  EXPECT_NEAR(glm::length(hit.normal), 1, 1e-4f);
}

TEST(Raycast, RefusesWhatIsNotACast) {
  Line line;
  LogCapture capture;
  RaycastHit hit;
  EXPECT_FALSE(line.world.Raycast({0, 0, 0}, {0, 0, 0}, 10, kAllLayers, hit));
  EXPECT_FALSE(line.world.SphereCast({0, 0, 0}, -1, {1, 0, 0}, 10, kAllLayers, hit));
  EXPECT_FALSE(line.world.Raycast({0, NAN, 0}, {1, 0, 0}, 10, kAllLayers, hit));
  EXPECT_EQ(capture.Count("is not a cast", LogLevel::Error), 3);
}

}  // namespace
}  // namespace eh

/*
 * Checks the physics world's sphere query on one small scene, built afresh for each test. Find
 * runs the query around the origin and turns the colliders into object names, so the expectations
 * compare both who was found and in which order. Transform writes reach the query after a step or
 * a sync, while layer and enabled changes count without either.
 */
#include <gtest/gtest.h>

#include "physics_scene.h"

namespace eh {
namespace {

std::vector<std::string> Names(const std::vector<Collider*>& found) {
  std::vector<std::string> out;
  for (Collider* c : found) out.push_back(c->gameObject().name());
  return out;
}

class OverlapSphereTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Scene& s = runner.scene();
    // Made in this order, which is the order the query gives.
    live = &test::MakeSphere(s, "Live", {3, 0, 0}, 0.5f);
    live->SetLayer(11);
    frozen = &test::MakeBox(s, "Frozen", {0, 0, 4}, {1, 2, 1});
    frozen->SetLayer(22);
    zone = &test::MakeBox(s, "Zone", {-4, 0, 0}, {2, 2, 2}, true);
    zone->SetLayer(11);
    far = &test::MakeSphere(s, "Far", {20, 0, 0}, 0.5f);
    far->SetLayer(11);
    GameObject& z = s.CreateObject("Walker");
    z.transform().SetPosition({0, 0, -4});
    z.SetLayer(11);
    walker = &z.AddComponent<CharacterController>();
  }
  std::vector<std::string> Find(float radius, LayerMask mask, bool triggers = true) {
    return Names(PhysicsWorld::Get(runner.scene()).OverlapSphere(vec3(0), radius, mask, triggers));
  }
  Runner runner;
  GameObject *live, *frozen, *zone, *far;
  CharacterController* walker;
};

TEST_F(OverlapSphereTest, FindsSolidsAndTriggersOnMaskLayersInEntryOrder) {
  struct Case {
    const char* name;
    float radius;
    LayerMask mask;
    bool triggers;
    std::vector<std::string> found;
  };
  const LayerMask zombies = LayerBit(11) | LayerBit(22);
  // Measured from the origin, Live's surface is 2.5 away, Zone's face 4 - 1 = 3, Frozen's face 4 -
  // 0.5 = 3.5 and Far's surface 19.5. So radius 5 leaves Far out although it is on layer 11, and
  // radius 50 takes it in.
  const std::vector<Case> cases = {
      {"all zombie layers", 5, zombies, true, {"Live", "Frozen", "Zone", "Walker"}},
      {"live only", 5, LayerBit(11), true, {"Live", "Zone", "Walker"}},
      {"frozen only", 5, LayerBit(22), true, {"Frozen"}},
      {"without triggers", 5, zombies, false, {"Live", "Frozen", "Walker"}},
      {"touching counts: Live's surface is at 2.5", 2.5f, zombies, true, {"Live"}},
      {"just short of everything", 2.49f, zombies, true, {}},
      {"a layer nobody is on", 50, LayerBit(3), true, {}},
      {"everything", 50, kAllLayers, true, {"Live", "Frozen", "Zone", "Far", "Walker"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Find(c.radius, c.mask, c.triggers), c.found) << c.name;
}

TEST_F(OverlapSphereTest, DisabledOrInactiveCollidersAreNotFoundAndLayerChangesCountAtOnce) {
  walker->SetEnabled(false);
  zone->SetActive(false);
  EXPECT_EQ(Find(5, kAllLayers), (std::vector<std::string>{"Live", "Frozen"}));
  // With Walker disabled and Zone inactive, Live is the last one on layer 11 within reach, so
  // moving it to layer 22 must empty the answer without a step in between.
  live->SetLayer(22);  // frozen by a bullet this step
  EXPECT_EQ(Find(5, LayerBit(11)), std::vector<std::string>{});
  walker->SetEnabled(true);
  EXPECT_EQ(Find(5, LayerBit(11)), (std::vector<std::string>{"Walker"}));
}

TEST_F(OverlapSphereTest, MovesAreSeenAfterTheStepOrASync) {
  far->transform().SetPosition({1, 0, 0});
  EXPECT_EQ(Find(2, kAllLayers), std::vector<std::string>{}) << "not mirrored yet";
  PhysicsWorld::Get(runner.scene()).SyncTransforms();
  EXPECT_EQ(Find(2, kAllLayers), (std::vector<std::string>{"Far"}));
  far->transform().SetPosition({30, 0, 0});
  runner.Frame();
  EXPECT_EQ(Find(2, kAllLayers), std::vector<std::string>{});
  // Walker goes from z = -4 to z = -1, so its position is 1 from the origin and a radius of 1.1
  // reaches it with no frame or sync after the move.
  walker->Move({0, 0, 3});  // a controller's move counts at once
  EXPECT_EQ(Find(1.1f, kAllLayers), (std::vector<std::string>{"Walker"}));
}

TEST_F(OverlapSphereTest, BadSphereIsAnErrorAndFindsNothing) {
  LogCapture capture;
  EXPECT_TRUE(Find(-1, kAllLayers).empty());
  EXPECT_TRUE(Find(std::nanf(""), kAllLayers).empty());
  EXPECT_EQ(capture.Count("overlap sphere", LogLevel::Error), 2);
}

}  // namespace
}  // namespace eh

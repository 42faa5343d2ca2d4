/*
 * Checks which colliders the physics world hands out as static solids, and how the layer matrix
 * answers. The first test builds a small scene in which some objects qualify and others do not,
 * then compares the collected shapes with world-space values worked out by hand. The second works
 * on a bare matrix without a scene.
 */
#include <gtest/gtest.h>

#include "physics_scene.h"

namespace eh {
namespace {
using test::ExpectNear;

TEST(StaticShapes, AreTheLevelsSolidsInWorldSpace) {
  Runner runner;
  Scene& s = runner.scene();
  GameObject& level = s.CreateObject("Level");
  level.transform().SetPosition({100, 0, 0});
  level.transform().SetLocalScale(2);

  GameObject& house = test::MakeBox(s, "House", {0, 0, 0}, {2, 3, 4});
  // With false the house keeps its local scale of 1, so the level's scale of 2 doubles it in the
  // world.
  house.transform().SetParent(&level.transform(), false);
  house.transform().SetLocalPosition({1, 0, 0});
  house.transform().SetLocalRotation(EulerDegrees(0, 90, 0));
  house.SetLayer(4);
  GameObject& tree = s.CreateObject("Tree");
  tree.transform().SetPosition({0, 0, 10});
  auto& trunk = tree.AddComponent<CapsuleCollider>();
  trunk.SetRadius(0.5f);
  trunk.SetHeight(6);
  trunk.SetCenter({0, 3, 0});
  test::MakeSphere(s, "Rock", {-5, 0, 0}, 1.5f);

  // Not static solids:
  test::MakeBox(s, "Zone", {0, 0, 0}, {3, 1, 3}, true);
  test::MakeBall(s, "Crate", {2, 0, 0}, 0.5f, true);
  GameObject& zombie = s.CreateObject("Zombie");
  zombie.AddComponent<CharacterController>();
  test::MakeBox(s, "Shield", {0, 1, 0}, {1, 1, 1}).transform().SetParent(&zombie.transform());
  test::MakeBox(s, "Hidden fence", {0, 0, -9}, {1, 1, 8}).SetActive(false);

  const std::vector<StaticShape> all = PhysicsWorld::Get(s).CollectStaticShapes();
  // The indices below rely on the shapes coming in the order house, tree, rock, as they were made.
  ASSERT_EQ(all.size(), 3u);
  const StaticShape& box = all[0];
  EXPECT_EQ(box.kind, ColliderShape::Box);
  EXPECT_EQ(box.object.get(), &house);
  EXPECT_EQ(box.layer, 4);
  // The parent's scale applies to the local offset too: 100 + 2 * 1 = 102.
  ExpectNear(box.center, {102, 0, 0}, 1e-4f, "through the scaled parent");
  ExpectNear(box.halfExtents, {2, 3, 4}, 1e-4f, "scaled by 2");
  ExpectNear(box.rotation * kForward, {1, 0, 0}, 1e-4f, "turned a quarter");

  const StaticShape& capsule = all[1];
  EXPECT_EQ(capsule.kind, ColliderShape::Capsule);
  ExpectNear(capsule.center, {0, 3, 10}, 1e-4f, "trunk middle");
  EXPECT_NEAR(capsule.height, 6, 1e-4f);
  EXPECT_NEAR(capsule.radius, 0.5f, 1e-6f);
  ExpectNear(capsule.rotation * kUp, kUp, 1e-4f, "standing");

  EXPECT_EQ(all[2].kind, ColliderShape::Sphere);
  EXPECT_NEAR(all[2].radius, 1.5f, 1e-6f);

  const std::vector<StaticShape> houses = PhysicsWorld::Get(s).CollectStaticShapes(LayerBit(4));
  ASSERT_EQ(houses.size(), 1u);
  EXPECT_EQ(houses[0].object.get(), &house);
}

TEST(LayerMatrix, IsSymmetricAndRefusesLayersOutsideTheRange) {
  LayerMatrix m;
  EXPECT_TRUE(m.Collide(3, 30));
  EXPECT_TRUE(m.Set(30, 3, false));
  EXPECT_FALSE(m.Collide(3, 30));
  EXPECT_FALSE(m.Collide(30, 3));
  EXPECT_EQ(m.MaskOf(3), kAllLayers & ~LayerBit(30));
  EXPECT_FALSE(m.Set(32, 1, false));
  EXPECT_FALSE(m.Set(-1, 1, false));
  // The expected matrix is set with the layers the other way round, so equality also shows that
  // their order does not matter.
  EXPECT_EQ(m, [] {
    LayerMatrix n;
    n.Set(3, 30, false);
    return n;
  }()) << "nothing else changed";
  EXPECT_FALSE(m.Collide(40, 1));
  EXPECT_EQ(LayerBit(32), 0u);
}

}  // namespace
}  // namespace eh

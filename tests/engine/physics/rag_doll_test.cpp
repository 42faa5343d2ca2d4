/*
 * Builds a walking zombie whose bones are kinematic, dormant bodies, lets it die and watches the
 * bones fall as a jointed doll. While it walks, the controller moves the root and the animation
 * turns the thigh; the bones follow as children and stay out of the physics world. Die hands the
 * pose over to the simulation by stopping both drivers and making the bones dynamic. The tests
 * then check the counts in the world, the pose at the handover, the push of a blow and that the
 * joints hold.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/cone_twist_joint.h"
#include "engine/physics/hinge_joint.h"
#include "physics_scene.h"

namespace eh {
namespace {

// Swings the thigh back and forth, as the walk animation does.
class Stride : public Component {
 public:
  explicit Stride(Transform& thigh) : thigh_(thigh) {}
  void Update() override {
    // Swings between -35 and +35 degrees, one full swing taking 2 pi / 4, about 1.6 s.
    thigh_.SetLocalRotation(EulerDegrees(35 * std::sin(4 * static_cast<float>(time().time)), 0, 0));
  }

 private:
  Transform& thigh_;
};

// Walks towards +z with the controller.
class Walk : public Component {
 public:
  void FixedUpdate() override { GetComponent<CharacterController>()->SimpleMove({0, 0, 1.5f}); }
};

// A zombie: a controller at the root, and below it hips, thigh and shin bones (nested, as a
// skeleton is), each a capsule on a kinematic body that is dormant while kinematic.
struct Zombie {
  GameObject* root;
  CharacterController* controller;
  Rigidbody* bones[3];
  vec3 restAnchor[2];  // where each joint's anchor sat in its parent bone, at rest

  // How far the worse of the two joints has come apart, in metres. Each joint's anchor is taken to
  // world space twice, through the child bone and through the parent bone, and the two points
  // coincide as long as the joint holds. Both are stored in bone space, so the pose of the doll
  // doesn't matter.
  float Gap() const {
    float worst = 0;
    for (int i = 0; i < 2; ++i) {
      const vec3 mine = bones[i + 1]->transform().TransformPoint({0, 0.2f, 0});
      worst = std::max(worst, glm::length(mine - bones[i]->transform().TransformPoint(restAnchor[i])));
    }
    return worst;
  }
  vec3 Middle() const {
    vec3 sum(0);
    for (Rigidbody* b : bones) sum += b->position();
    return sum / 3.0f;
  }
};

Zombie MakeZombie(Scene& s, vec3 at) {
  Zombie z;
  z.root = &s.CreateObject("Zombie");
  z.root->SetLayer(11);
  z.root->transform().SetPosition(at);
  z.controller = &z.root->AddComponent<CharacterController>();
  z.controller->SetRadius(0.3f);
  z.controller->SetHeight(1.8f);
  Transform* parent = &z.root->transform();
  const char* names[] = {"Hips", "Thigh", "Shin"};
  // Local offsets, so they add up down the chain: with the root at y = 0.9 the hips are at 1.0,
  // the thigh at 0.65 and the shin at 0.25. The joint anchors, 0.2 above the centres of thigh and
  // shin, are then at 0.85 and 0.45, which is 0.15 below the hips' centre and 0.2 below the
  // thigh's.
  const float heights[] = {0.1f, -0.35f, -0.4f};  // each below the one above
  for (int i = 0; i < 3; ++i) {
    GameObject& bone = s.CreateObject(names[i], parent);
    bone.SetLayer(12);
    bone.transform().SetLocalPosition({0, heights[i], 0});
    auto& c = bone.AddComponent<CapsuleCollider>();
    c.SetRadius(0.1f);
    c.SetHeight(0.4f);
    auto& rb = bone.AddComponent<Rigidbody>();
    rb.SetKinematic(true);
    rb.SetDormantWhileKinematic(true);
    z.bones[i] = &rb;
    parent = &bone.transform();
  }
  auto& hip = z.bones[1]->gameObject().AddComponent<ConeTwistJoint>();
  hip.SetAxis({0, 1, 0});
  hip.SetSwingAxis({1, 0, 0});
  hip.SetAnchor({0, 0.2f, 0});
  hip.SetConnectedBody(z.bones[0]);
  auto& knee = z.bones[2]->gameObject().AddComponent<HingeJoint>();
  knee.SetAnchor({0, 0.2f, 0});
  knee.SetLimits(0, 90);
  knee.SetConnectedBody(z.bones[1]);
  for (int i = 0; i < 2; ++i) {
    const vec3 anchor = z.bones[i + 1]->transform().TransformPoint({0, 0.2f, 0});
    z.restAnchor[i] = z.bones[i]->transform().InverseTransformPoint(anchor);
  }
  z.root->AddComponent<Stride>(z.bones[1]->transform());
  z.root->AddComponent<Walk>();
  return z;
}

// As the zombie's death does: the controller off, every bone made non-kinematic.
void Die(Zombie& z) {
  // Both drivers stop before the bones become dynamic. Stride would otherwise go on writing the
  // thigh's rotation every frame, over whatever the simulation does with it.
  z.root->GetComponent<Walk>()->SetEnabled(false);
  z.root->GetComponent<Stride>()->SetEnabled(false);
  z.controller->SetEnabled(false);
  for (Rigidbody* b : z.bones) b->SetKinematic(false);
}

TEST(RagDoll, DormantWhileTheZombieWalksAndNothingOfItIsInTheWorld) {
  Runner runner;
  Scene& s = runner.scene();
  PhysicsWorld& world = PhysicsWorld::Get(s);
  test::MakeBox(s, "Ground", {0, -0.5f, 0}, {40, 1, 40});
  Zombie z = MakeZombie(s, {0, 0.9f, 0});
  runner.Advance(1);
  EXPECT_EQ(world.bodyCount(), 0u);
  EXPECT_EQ(world.jointCount(), 0u);
  EXPECT_EQ(world.colliderCount(), 2u) << "the ground and the controller";
  // At 1.5 m/s it covers about 1.5 m in the second; the bound leaves room for a slower start.
  EXPECT_GT(z.root->transform().position().z, 1.2f) << "it walked";
  for (Rigidbody* b : z.bones) EXPECT_TRUE(b->isDormant());
  const std::vector<Collider*> found = world.OverlapSphere(z.Middle(), 2);
  // Results come in entry order and the ground was made first, so the controller is at index 1.
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(&found[1]->gameObject(), z.root) << "the bones are found by no query";

  // The thigh is part way through a swing: the doll wakes in that pose, standing still.
  vec3 before[3];
  for (int i = 0; i < 3; ++i) before[i] = z.bones[i]->position();
  const quat thigh = z.bones[1]->rotation();
  Die(z);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(z.bones[i]->isDormant());
    EXPECT_EQ(z.bones[i]->position(), before[i]);
    EXPECT_EQ(z.bones[i]->velocity(), vec3(0));
  }
  runner.Frame();
  EXPECT_EQ(world.bodyCount(), 3u);
  EXPECT_EQ(world.jointCount(), 2u);
  // The absolute value is needed because q and -q are the same rotation. A dot product of 0.999
  // allows a turn of about 5 degrees.
  EXPECT_GT(std::abs(glm::dot(z.bones[1]->rotation(), thigh)), 0.999f) << "one step of falling from that pose";
  for (Rigidbody* b : z.bones) EXPECT_LT(glm::length(b->velocity()), 0.5f);

  runner.Advance(2);
  EXPECT_LT(z.Gap(), 0.05f) << "the joints hold it together";
  for (Rigidbody* b : z.bones) EXPECT_LT(b->position().y, 0.45f) << "it lies on the ground";

  // Made kinematic again (a pool taking the zombie back), it goes dormant.
  for (Rigidbody* b : z.bones) b->SetKinematic(true);
  // The bodies leave the world as soon as they turn kinematic; the joints are counted after the
  // next frame.
  EXPECT_EQ(world.bodyCount(), 0u);
  runner.Frame();
  EXPECT_EQ(world.jointCount(), 0u);
  EXPECT_EQ(world.colliderCount(), 1u) << "the ground; the controller is off";
}

TEST(RagDoll, ThePushOfTheKillingBlowSendsItAwayFromTheSource) {
  struct Case {
    const char* name;
    vec3 source;
    bool explosion;
  };
  const std::vector<Case> cases = {
      {"a bullet from the west: impulse on the first bone", {-6, 1, 0}, false},
      {"a rocket to the south: explosion on every bone", {0, 0.5f, -2}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Runner runner;
    Scene& s = runner.scene();
    test::MakeBox(s, "Ground", {0, -0.5f, 0}, {40, 1, 40});
    Zombie z = MakeZombie(s, {0, 0.9f, 0});
    runner.Advance(0.5);
    const vec3 start = z.Middle();
    Die(z);
    if (c.explosion) {
      for (Rigidbody* b : z.bones) b->AddExplosionForce(40, c.source, 6, 0, ForceMode::Impulse);
      // An impulse changes the velocities at once, so they can be checked before any step has run.
      for (Rigidbody* b : z.bones) {
        EXPECT_GT(glm::dot(b->velocity(), b->worldCenterOfMass() - c.source), 0) << b->gameObject().name();
      }
      EXPECT_GT(glm::length(z.bones[2]->velocity()), glm::length(z.bones[0]->velocity()))
          << "the bone nearest the blast gets the most";
    } else {
      const vec3 away = Normalized(z.root->transform().position() - c.source);
      z.bones[0]->AddForce(away * 8.0f, ForceMode::Impulse);
    }
    runner.Advance(2);
    const vec3 moved = z.Middle() - start;
    // Only the horizontal way counts, or the fall to the ground would add to it. The projection on
    // the direction away from the source must exceed half a metre.
    EXPECT_GT(glm::dot(vec3(moved.x, 0, moved.z), Normalized(vec3(start.x - c.source.x, 0, start.z - c.source.z))),
              0.5f);
    EXPECT_LT(z.Gap(), 0.05f) << "and it stays in one piece";
  }
}

}  // namespace
}  // namespace eh

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/cone_twist_joint.h"
#include "engine/physics/hinge_joint.h"
#include "physics_scene.h"

namespace eh {
namespace {

GameObject& Floor(Scene& s) { return test::MakeBox(s, "Floor", {0, -0.5f, 0}, {40, 1, 40}); }

// A bone: a capsule along x, 1 m long, with a body.
Rigidbody& Bone(Scene& s, const std::string& name, vec3 at, bool kinematic = false) {
  GameObject& o = s.CreateObject(name);
  o.transform().SetPosition(at);
  auto& c = o.AddComponent<CapsuleCollider>();
  c.SetDirection(Axis::X);
  c.SetHeight(1);
  c.SetRadius(0.15f);
  auto& rb = o.AddComponent<Rigidbody>();
  rb.SetKinematic(kinematic);
  return rb;
}

// Rag doll of three bones end to end along x, joined at x = 0.5 and x = 1.5.
struct RagDoll {
  Rigidbody* bones[3];
  float Gap() const {
    float worst = 0;
    for (int i = 0; i < 2; ++i) {
      const vec3 end = bones[i]->transform().TransformPoint({0.5f, 0, 0});
      const vec3 start = bones[i + 1]->transform().TransformPoint({-0.5f, 0, 0});
      worst = std::max(worst, glm::length(end - start));
    }
    return worst;
  }
};

RagDoll MakeRagDoll(Scene& s, bool kinematic) {
  RagDoll doll;
  for (int i = 0; i < 3; ++i) doll.bones[i] = &Bone(s, "Bone" + std::to_string(i), {float(i), 2, 0}, kinematic);
  auto& hip = doll.bones[1]->gameObject().AddComponent<ConeTwistJoint>();
  hip.SetConnectedBody(doll.bones[0]);
  hip.SetAnchor({-0.5f, 0, 0});
  auto& knee = doll.bones[2]->gameObject().AddComponent<HingeJoint>();
  knee.SetConnectedBody(doll.bones[1]);
  knee.SetAnchor({-0.5f, 0, 0});
  knee.SetAxis({0, 0, 1});
  knee.SetLimits(-90, 0);
  return doll;
}

TEST(Joint, RagDollFallsInOnePiece) {
  Runner runner;
  Scene& s = runner.scene();
  Floor(s);
  RagDoll doll = MakeRagDoll(s, true);  // kinematic while the zombie lives
  runner.Advance(0.5);
  EXPECT_EQ(doll.bones[1]->position(), vec3(1, 2, 0));

  for (Rigidbody* b : doll.bones) b->SetKinematic(false);  // death
  doll.bones[0]->AddForce({0, 4, 6}, ForceMode::Impulse);
  float worst = 0;
  for (int i = 0; i < 150; ++i) {
    runner.Frame();
    worst = std::max(worst, doll.Gap());
  }
  EXPECT_LT(worst, 0.05f) << "the joints hold the bones together";
  for (Rigidbody* b : doll.bones) EXPECT_LT(b->position().y, 0.5f) << "and it lies on the floor";

  // Without the joints the same push scatters the bones.
  Runner loose;
  Floor(loose.scene());
  RagDoll apart = MakeRagDoll(loose.scene(), false);
  for (Rigidbody* b : apart.bones) b->GetComponent<Joint>() ? b->GetComponent<Joint>()->SetEnabled(false) : void();
  apart.bones[0]->AddForce({0, 4, 6}, ForceMode::Impulse);
  loose.Advance(3);
  EXPECT_GT(apart.Gap(), 0.5f);
}

TEST(Joint, HingeTurnsAboutItsAxisWithinItsLimits) {
  struct Case {
    const char* name;
    bool limits;
    float lowestDegrees;  // the rod's deepest angle below the horizontal over the swing
  };
  const std::vector<Case> cases = {{"free", false, -90}, {"limited to 20 degrees", true, -20}};
  for (const Case& c : cases) {
    Runner runner;
    // A rod hinged to the world at its left end, lying horizontally; it swings down about z.
    Rigidbody& rod = Bone(runner.scene(), "Rod", {0.5f, 5, 0});
    auto& hinge = rod.gameObject().AddComponent<HingeJoint>();
    hinge.SetAnchor({-0.5f, 0, 0});
    hinge.SetAxis({0, 0, 1});
    if (c.limits) hinge.SetLimits(-20, 20);
    float lowest = 0, drift = 0, stretch = 0;
    for (int i = 0; i < 100; ++i) {
      runner.Frame();
      const vec3 tip = rod.transform().TransformPoint({0.5f, 0, 0});
      lowest = std::min(lowest, -glm::degrees(std::asin(std::clamp(5 - tip.y, -1.0f, 1.0f))));
      drift = std::max(drift, std::abs(tip.z));
      stretch = std::max(stretch, glm::length(rod.transform().TransformPoint({-0.5f, 0, 0}) - vec3(0, 5, 0)));
    }
    EXPECT_NEAR(lowest, c.lowestDegrees, 4) << c.name;
    EXPECT_LT(drift, 0.01f) << c.name << ": stays in its plane";
    EXPECT_LT(stretch, 0.02f) << c.name << ": stays on its pivot";
  }
}

TEST(Joint, ComesBackWithItsBodiesAndItsRestPose) {
  Runner runner;
  LogCapture capture;
  Scene& s = runner.scene();
  RagDoll doll = MakeRagDoll(s, false);
  for (Rigidbody* b : doll.bones) b->SetUseGravity(false);
  runner.Frames(2);
  doll.bones[1]->SetEnabled(false);  // out of the world: both joints on it let go
  doll.bones[2]->SetVelocity({0, 3, 0});
  runner.Frames(10);
  EXPECT_GT(doll.Gap(), 0.4f);
  doll.bones[1]->SetEnabled(true);  // back: held again from the pose they were made in
  doll.bones[2]->SetVelocity({0, 0, 0});
  runner.Frames(30);
  EXPECT_LT(doll.Gap(), 0.05f) << "pulled back together";
  EXPECT_EQ(capture.Count("joint", LogLevel::Warn), 0) << "a body away for a while is no content error";
}

TEST(Joint, WithoutABodyItSaysSoOnce) {
  Runner runner;
  LogCapture capture;
  GameObject& o = runner.scene().CreateObject("Loose");
  o.AddComponent<HingeJoint>();
  runner.Frames(3);
  EXPECT_EQ(capture.Count("'Loose' has no Rigidbody", LogLevel::Error), 1);
}

}  // namespace
}  // namespace eh

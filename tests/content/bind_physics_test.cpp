/*
 * Reads objects from JSON text with only the physics bindings registered, then checks the rigid
 * bodies that come out and the message for an enum value that does not exist. The tests build
 * through the fixture, look at the components of the built objects, and find the reader's
 * complaints in `errors`.
 */
#include <gtest/gtest.h>

#include "content/bindings/bindings.h"
#include "content/object_builder.h"
#include "content/template_library.h"
#include "engine/core/runner.h"
#include "engine/physics/rigidbody.h"
#include "object_reader.h"
#include "support/temp_dir.h"

namespace eh::content {
namespace {

struct PhysicsContent : ::testing::Test, ObjectReader {
  PhysicsContent() { BindPhysics(registry); }

  // Hides the reader's own Build, which is why the call inside has to be qualified: an unqualified
  // one would find only this one-argument version and not compile.
  GameObject* Build(const std::string& text) { return ObjectReader::Build(text, "zombie.json"); }
};

TEST_F(PhysicsContent, BonesAndBulletsSetTheirBodiesDetectionAndDormancy) {
  GameObject* bone = Build(R"({"name": "Bone", "components": [
    {"type": "CapsuleCollider", "radius": 0.1, "height": 0.4},
    {"type": "Rigidbody", "isKinematic": true, "dormantWhileKinematic": true}]})");
  GameObject* bullet = Build(R"({"name": "Bullet", "components": [
    {"type": "SphereCollider", "radius": 0.05, "isTrigger": true},
    {"type": "Rigidbody", "useGravity": false, "collisionDetectionMode": "Continuous"}]})");
  ASSERT_TRUE(bone && bullet);
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_TRUE(bone->GetComponent<Rigidbody>()->isDormant());
  EXPECT_EQ(bullet->GetComponent<Rigidbody>()->collisionDetectionMode(), CollisionDetectionMode::Continuous);
  // The bone leaves the mode out, so this pins Discrete as the default.
  EXPECT_EQ(bone->GetComponent<Rigidbody>()->collisionDetectionMode(), CollisionDetectionMode::Discrete);
}

TEST_F(PhysicsContent, AnUnknownDetectionModeIsAnErrorNamingIt) {
  Build(R"({"name": "Bullet", "components": [{"type": "Rigidbody", "collisionDetectionMode": "Sideways"}]})");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("collisionDetectionMode"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("Discrete, Continuous"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace eh::content

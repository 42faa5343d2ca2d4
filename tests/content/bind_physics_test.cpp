#include <gtest/gtest.h>

#include "content/bindings/bindings.h"
#include "content/object_builder.h"
#include "content/template_library.h"
#include "engine/core/runner.h"
#include "engine/physics/rigidbody.h"
#include "support/temp_dir.h"

namespace eh::content {
namespace {

struct PhysicsContent : ::testing::Test {
  PhysicsContent() { BindPhysics(registry); }

  GameObject* Build(const std::string& text) {
    ReadContext c("zombie.json", errors);
    c.templates = &library;
    c.components = &registry;
    c.refs = &refs;
    GameObject* o = BuildObject(runner.scene(), Json::parse(text), nullptr, c);
    ResolveRefs(runner.scene(), refs, errors);
    return o;
  }

  test::TempDir dir;
  ComponentRegistry registry;
  TemplateLibrary library{dir.str(), registry};
  Runner runner;
  std::vector<std::string> errors;
  std::vector<PendingRef> refs;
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

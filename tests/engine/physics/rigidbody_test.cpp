/*
 * Exercises rigid bodies through whole frames of a Runner: falling and resting, forces,
 * explosions, frozen axes, walking with MovePosition, teleports, compound shapes, sleep, refused
 * settings and nested bodies. Most tests build a fresh scene with the shared builders, change a
 * body, let time pass and compare its state with a value worked out by hand. Those values rest on
 * a step of 0.02 s, one step to a frame, and on gravity of 9.81 unless the test turns it off.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "physics_scene.h"

namespace eh {
namespace {
using test::ContactLog;
using test::ContactRecorder;
using test::ExpectNear;

// A floor whose top is at y = 0.
GameObject& Floor(Scene& s) { return test::MakeBox(s, "Floor", {0, -0.5f, 0}, {40, 1, 40}); }

TEST(Rigidbody, FallsRestsOnTheFloorAndReportsTheHitOnce) {
  Runner runner;
  Scene& s = runner.scene();
  ContactLog log;
  Floor(s).AddComponent<ContactRecorder>(log, "floor");
  Rigidbody& ball = test::MakeBall(s, "Ball", {0, 3, 0}, 0.5f, false);
  auto& heard = ball.gameObject().AddComponent<ContactRecorder>(log, "ball");
  runner.Advance(0.5);
  // Half a second of free fall is about 1.23 m. The bound asks for only 0.98 m (t squared taken as
  // 0.2 instead of 0.25), so the integrator's rounding by steps doesn't matter.
  EXPECT_LT(ball.position().y, 3 - 0.5f * 9.81f * 0.2f) << "it falls";
  runner.Advance(3);
  EXPECT_NEAR(ball.position().y, 0.5f, 0.03f) << "rests on the floor";
  EXPECT_NEAR(glm::length(ball.velocity()), 0, 0.05f);
  EXPECT_EQ(log, (ContactLog{"floor hit Ball", "ball hit Floor"})) << "one enter, while it lies there";
  const Collision& c = heard.lastCollision;
  ExpectNear(c.normal, {0, 1, 0}, 0.05f, "from the floor towards the ball");
  // The ball's underside falls 2.5 m, so it arrives at sqrt(2 * 9.81 * 2.5) = 7 m/s and can be up
  // to 0.14 m deep when the contact is first seen.
  EXPECT_NEAR(c.point.y, 0, 0.15f) << "within the step it sank in (7 m/s x 0.02 s)";
  EXPECT_EQ(c.rigidbody, nullptr) << "the floor has no body";
  EXPECT_EQ(&c.gameObject(), s.Find("Floor"));
  EXPECT_GT(c.impulse, 0);
}

TEST(Rigidbody, KinematicSwitchStopsAndStartsTheFall) {
  Runner runner;
  Rigidbody& ball = test::MakeBall(runner.scene(), "Ball", {0, 10, 0}, 0.5f, true);
  runner.Advance(1);
  EXPECT_EQ(ball.position().y, 10) << "kinematic: it hangs";
  ball.SetKinematic(false);
  runner.Advance(0.5);
  EXPECT_LT(ball.position().y, 9);
  ball.SetKinematic(true);
  // Taken after the switch, so the exact comparison below proves that none of the falling speed is
  // left.
  const float y = ball.position().y;
  runner.Advance(0.5);
  EXPECT_EQ(ball.position().y, y);
  EXPECT_EQ(ball.velocity(), vec3(0));
}

TEST(Rigidbody, ForceModesChangeVelocityByTheirRule) {
  struct Case {
    ForceMode mode;
    float amount;
    float mass;
    float speedAfterOneStep;
  };
  // Must equal the physics step, because the expected speeds are worked out from it: a force of 10
  // on mass 2 gives 10 * 0.02 / 2 = 0.1, while the same number as an acceleration gives 0.2,
  // whatever the mass.
  const float dt = 0.02f;
  const std::vector<Case> cases = {
      {ForceMode::Force, 10, 2, 10 * dt / 2},
      {ForceMode::Acceleration, 10, 2, 10 * dt},
      {ForceMode::Impulse, 1, 2, 0.5f},
      {ForceMode::VelocityChange, 1, 2, 1},
  };
  for (const Case& c : cases) {
    Runner runner;
    Rigidbody& ball = test::MakeBall(runner.scene(), "Ball", {0, 0, 0}, 0.5f, false);
    ball.SetUseGravity(false);
    ball.SetMass(c.mass);
    ball.AddForce({c.amount, 0, 0}, c.mode);
    runner.Frame();
    EXPECT_NEAR(ball.velocity().x, c.speedAfterOneStep, 1e-4f) << static_cast<int>(c.mode);
    // Nothing is added before this frame; a force that stayed on would double the speed.
    runner.Frame();
    EXPECT_NEAR(ball.velocity().x, c.speedAfterOneStep, 1e-4f) << "a force lasts one step only";
  }
}

TEST(Rigidbody, ExplosionPushesAwayWithLinearFalloff) {
  struct Case {
    const char* name;
    vec3 ballAt;  // radius 0.5, mass 2
    float radius;
    float upwards;
    float expectedSpeed;  // impulse 10 * (1 - distance to surface / radius) / mass
    vec3 expectedDirection;
  };
  // Distance runs to the ball's surface: at x = 3.5 it is 3, so the speed is 10 * (1 - 3/5) / 2 =
  // 2. At x = 6 it is 5.5, beyond the radius of 5, and nothing happens. In the last case the ball
  // is 3.5 to the side and the blast 3.5 lower, hence the 45 degrees, while the falloff still uses
  // the 3 m from the real centre.
  const std::vector<Case> cases = {
      {"beside the blast", {3.5f, 0, 0}, 5, 0, 10 * (1 - 3.0f / 5) / 2, {1, 0, 0}},
      {"closer is stronger", {1.5f, 0, 0}, 5, 0, 10 * (1 - 1.0f / 5) / 2, {1, 0, 0}},
      {"behind, on z", {0, 0, -2.5f}, 5, 0, 10 * (1 - 2.0f / 5) / 2, {0, 0, -1}},
      {"beyond the radius", {6, 0, 0}, 5, 0, 0, {0, 0, 0}},
      {"radius 0: full push anywhere", {30.5f, 0, 0}, 0, 0, 10.0f / 2, {1, 0, 0}},
      // Lowered by 3 m, the blast seems to come from (0, -3, 0): the push tilts up by 45 degrees.
      {"upwards modifier lifts", {3.5f, 0, 0}, 5, 3.5f, 10 * (1 - 3.0f / 5) / 2, glm::normalize(vec3(1, 1, 0))},
  };
  for (const Case& c : cases) {
    Runner runner;
    Rigidbody& ball = test::MakeBall(runner.scene(), "Ball", c.ballAt, 0.5f, false);
    ball.SetUseGravity(false);
    ball.SetMass(2);
    ball.AddExplosionForce(10, vec3(0), c.radius, c.upwards, ForceMode::Impulse);
    // Read without a frame in between: the impulse is in the velocity at once.
    const vec3 v = ball.velocity();
    EXPECT_NEAR(glm::length(v), c.expectedSpeed, 1e-3f) << c.name;
    // A zero velocity has no direction; normalizing it would give NaN.
    if (c.expectedSpeed > 0) ExpectNear(glm::normalize(v), c.expectedDirection, 1e-3f, c.name);
  }
}

TEST(Rigidbody, FrozenAxesNeitherTurnNorMove) {
  auto spin = [](uint8_t freeze) {
    Runner runner;
    GameObject& o = test::MakeBox(runner.scene(), "Crate", {0, 5, 0}, {1, 1, 1});
    auto& rb = o.AddComponent<Rigidbody>();
    rb.SetConstraints(freeze);
    // The arm from the centre is (0.5, 0.5, 0), so the torque is (2.5, -2.5, 0): the push turns
    // the crate about both x and y. Freezing x has something to remove, and y is left to show that
    // the rest still turns.
    rb.AddForceAtPosition({0, 0, 5}, {0.5f, 5.5f, 0}, ForceMode::Impulse);  // off-centre: a spin
    runner.Advance(0.2);
    return std::pair{rb.angularVelocity(), rb.position()};
  };
  EXPECT_GT(glm::length(spin(kFreezeNone).first), 1);
  EXPECT_EQ(spin(kFreezeRotation).first, vec3(0));
  // Gravity is still on, so without the frozen y position the crate would drop about 0.2 m in the
  // 0.2 s.
  const auto [w, p] = spin(kFreezeRotationX | kFreezeRotationZ | kFreezePositionY);
  EXPECT_NEAR(w.x, 0, 1e-6f);
  EXPECT_NEAR(w.z, 0, 1e-6f);
  EXPECT_GT(std::abs(w.y), 1) << "still free about y";
  EXPECT_NEAR(p.y, 5, 1e-5f) << "held up";
}

// The player's walk: MovePosition every frame from Update.
class Stride : public Component {
 public:
  explicit Stride(vec3 step) : step_(step) {}
  void Update() override {
    auto* rb = GetComponent<Rigidbody>();
    // Starts from where the body really is, so a walker held by the wall tries the same step again
    // and builds up no lead.
    rb->MovePosition(rb->position() + step_);
  }

 private:
  vec3 step_;
};

TEST(Rigidbody, MovePositionWalkStopsAtStaticWallsAndSlidesAlongThem) {
  struct Case {
    const char* name;
    bool kinematic;
    vec3 step;
    vec3 end;  // after 40 frames
  };
  // The wall's face is at x = 3; the walker is a capsule of radius 0.5.
  const std::vector<Case> cases = {
      {"kinematic, straight in", true, {0.3f, 0, 0}, {2.5f, 1, 0}},
      {"dynamic, straight in", false, {0.3f, 0, 0}, {2.5f, 1, 0}},
      {"kinematic, slanted: slides along", true, {0.3f, 0, 0.1f}, {2.5f, 1, 4}},
      {"long strides cannot jump through", true, {1.4f, 0, 0}, {2.5f, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Runner runner;
    Scene& s = runner.scene();
    Floor(s);
    // Its back face is at x = 3.5. From 2.5, where the walker touches, a stride of 1.4 would put
    // the centre at 3.9, behind the wall, so the wall has to be met on the way and not just at the
    // end.
    test::MakeBox(s, "Wall", {3.25f, 1, 0}, {0.5f, 2, 30});                // thin: 0.5 m
    test::MakeBox(s, "Sensor", {1.5f, 1, 0}, {0.5f, 2, 30}, true);         // triggers never stop a walk
    if (c.kinematic) test::MakeBall(s, "Rock", {1.5f, 1, 0}, 0.2f, true);  // nor do other bodies
    GameObject& player = s.CreateObject("Player");
    player.transform().SetPosition({0, 1, 0});
    player.AddComponent<CapsuleCollider>().SetHeight(1.8f);
    auto& rb = player.AddComponent<Rigidbody>();
    rb.SetKinematic(c.kinematic);
    rb.SetConstraints(kFreezeRotation);
    player.AddComponent<Stride>(c.step);
    runner.Frames(40);
    // Height is masked out: the capsule's foot starts 0.1 above the floor, so the dynamic walker
    // sinks to it while the kinematic ones stay at y = 1.
    ExpectNear(rb.position() * vec3(1, 0, 1), c.end * vec3(1, 0, 1), 0.03f, c.name);
  }
}

TEST(Rigidbody, MovePositionIgnoresWallsOnLayersThatDoNotMeet) {
  Runner runner;
  Scene& s = runner.scene();
  LayerMatrix m;
  m.Set(5, 7, false);
  PhysicsWorld::Get(s).SetLayerMatrix(m);
  test::MakeBox(s, "Ghost wall", {2, 0, 0}, {1, 4, 4}).SetLayer(7);
  Rigidbody& rb = test::MakeBall(s, "Player", {0, 0, 0}, 0.5f, true);
  rb.gameObject().SetLayer(5);
  rb.MovePosition({4, 0, 0});
  // The wall fills x from 1.5 to 2.5, right across the way. The move counts at once, with no frame
  // run.
  EXPECT_EQ(rb.position(), vec3(4, 0, 0));
}

TEST(Rigidbody, SettingTheTransformTeleportsAndKeepsTheVelocity) {
  Runner runner;
  Rigidbody& ball = test::MakeBall(runner.scene(), "Ball", {0, 0, 0}, 0.5f, false);
  ball.SetUseGravity(false);
  ball.SetVelocity({1, 0, 0});
  runner.Frames(10);
  EXPECT_NEAR(ball.position().x, 0.2f, 1e-4f);
  ball.transform().SetPosition({100, 0, 0});
  runner.Frames(10);
  EXPECT_NEAR(ball.position().x, 100.2f, 1e-4f);
  EXPECT_NEAR(ball.velocity().x, 1, 1e-5f);
}

TEST(Rigidbody, ShapeIsMadeOfTheSolidsBelowItWithTheCentreOfMassBetweenThem) {
  Runner runner;
  Scene& s = runner.scene();
  Floor(s);
  // A dumbbell: two equal balls on children, 2 m apart, left of the body's own origin.
  GameObject& bell = s.CreateObject("Dumbbell");
  bell.transform().SetPosition({0, 3, 0});
  auto& rb = bell.AddComponent<Rigidbody>();
  // The ends are placed in world space and then attached, and the attachment keeps them where they
  // are. Their middle, x = -2, is the expected centre of mass, 2 m from the body's origin.
  for (float x : {-3.0f, -1.0f}) {
    GameObject& end = test::MakeSphere(s, "End", {x, 3, 0}, 0.5f);
    end.transform().SetParent(&bell.transform());
  }
  test::MakeSphere(s, "Aura", {0, 3, 0}, 3, true).transform().SetParent(&bell.transform());  // not part of the shape
  // No step has run since the children were attached, so the shape is brought up to date before
  // its centre is read.
  PhysicsWorld::Get(s).SyncTransforms();
  ExpectNear(rb.worldCenterOfMass(), {-2, 3, 0}, 1e-4f, "centre of mass between the ends");
  runner.Advance(3);
  EXPECT_NEAR(s.Find("Dumbbell/End")->transform().position().y, 0.5f, 0.05f) << "the ends rest on the floor";
  // The origin lies on the line through both balls, 1 m beyond the right one, so it would be off
  // this height if the bell had tilted.
  EXPECT_NEAR(rb.position().y, 0.5f, 0.05f);
}

TEST(Rigidbody, SleepingBodyFallsWhenItsSupportGoes) {
  Runner runner;
  Scene& s = runner.scene();
  GameObject& shelf = test::MakeBox(s, "Shelf", {0, -0.5f, 0}, {4, 1, 4});
  Rigidbody& ball = test::MakeBall(s, "Ball", {0, 0.5f, 0}, 0.5f, false);
  ASSERT_TRUE(runner.RunUntil([&] { return ball.IsSleeping(); }, 10)) << "it settles";
  // Nothing touches the ball itself here; losing its support has to wake it. It would fall 4.9 m
  // in the second.
  s.Destroy(shelf);
  runner.Advance(1);
  EXPECT_LT(ball.position().y, -1);
}

TEST(Rigidbody, BadSettingsAreRefusedWithAnError) {
  Runner runner;
  Rigidbody& ball = test::MakeBall(runner.scene(), "Ball", {0, 0, 0}, 0.5f, false);
  LogCapture capture;
  ball.SetMass(0);
  ball.SetMass(-3);
  ball.SetDrag(2);
  ball.SetVelocity({std::nanf(""), 0, 0});
  ball.AddExplosionForce(10, vec3(0), -1);
  // One error for each of the five calls, naming the object, and the values from before stay in
  // force.
  EXPECT_EQ(capture.Count("'Ball'", LogLevel::Error), 5);
  EXPECT_EQ(ball.mass(), 1);
  EXPECT_EQ(ball.drag(), 0);
  EXPECT_EQ(ball.velocity(), vec3(0));
}

}  // namespace
}  // namespace eh

namespace eh {
namespace {

// A body below another body (a rag doll's bones are nested like this) moves on its own.
TEST(Rigidbody, NestedBodiesEachKeepTheirOwnMotion) {
  Runner runner;
  Scene& s = runner.scene();
  Rigidbody& outer = test::MakeBall(s, "Outer", {0, 0, 0}, 0.5f, false);
  Rigidbody& inner = test::MakeBall(s, "Inner", {5, 0, 0}, 0.5f, false);
  inner.transform().SetParent(&outer.transform());
  Rigidbody& innermost = test::MakeBall(s, "Innermost", {10, 0, 0}, 0.5f, false);
  innermost.transform().SetParent(&inner.transform());
  outer.SetVelocity({0, 0, 2});
  inner.SetVelocity({0, 0, -1});
  for (Rigidbody* b : {&outer, &inner, &innermost}) b->SetUseGravity(false);
  // The velocities are in world space. If the outer body carried the inner one along, the inner
  // would end at z = 1 instead of -1.
  runner.Frames(50);  // 1 s
  ExpectNear(outer.position(), {0, 0, 2}, 1e-3f, "outer");
  ExpectNear(inner.position(), {5, 0, -1}, 1e-3f, "inner, not dragged along by the outer");
  ExpectNear(innermost.position(), {10, 0, 0}, 1e-3f, "innermost stays");
}

}  // namespace
}  // namespace eh

namespace eh {
namespace {

// Capsules on boxes take a contact test of our own; which of the two came first decides how
// Bullet hands the pair over, so both orders are checked.
TEST(Rigidbody, CapsuleComesToRestOnABoxWhicheverWasMadeFirst) {
  for (bool floorFirst : {true, false}) {
    SCOPED_TRACE(floorFirst ? "floor first" : "capsule first");
    Runner runner;
    Scene& s = runner.scene();
    if (floorFirst) Floor(s);
    GameObject& log = s.CreateObject("Log");
    log.transform().SetPosition({0, 1, 0});
    log.transform().SetRotation(EulerDegrees(0, 30, 0));
    auto& c = log.AddComponent<CapsuleCollider>();
    c.SetDirection(Axis::X);
    c.SetHeight(2);
    c.SetRadius(0.2f);
    auto& rb = log.AddComponent<Rigidbody>();
    if (!floorFirst) Floor(s);
    runner.Advance(3);
    EXPECT_NEAR(rb.position().y, 0.2f, 0.02f) << "lies on the floor";
    // The capsule lies along its local x axis, so this is the sine of its tilt: at most about 1
    // degree.
    EXPECT_NEAR(log.transform().right().y, 0, 0.02f) << "flat, held at both ends";
    EXPECT_LT(glm::length(rb.velocity()), 0.05f);
    EXPECT_LT(glm::length(vec3(rb.position().x, 0, rb.position().z)), 0.05f) << "no creeping";
  }
}

}  // namespace
}  // namespace eh

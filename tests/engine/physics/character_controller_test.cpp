/*
 * Drives character controllers through whole frames and checks where they end up and which
 * collision flags they report. Each test sets up a Runner, lays a floor with its top at y = 0, and
 * places controllers whose Walk component hands a set velocity to SimpleMove on every update. A
 * controller standing on that floor therefore has its middle at y = 1, a number many of the checks
 * rest on. The walls, ledges and bodies put in the way are placed so that the expected stopping
 * points follow from the radius of 0.5.
 */
#include <gtest/gtest.h>

#include "physics_scene.h"

namespace eh {
namespace {
using test::ExpectNear;

// Walks at a set velocity every frame, as a zombie does.
class Walk : public Component {
 public:
  // The velocity is what the walker asks for, not what it gets: collisions shorten the movement
  // but leave this value unchanged, so it keeps pushing.
  explicit Walk(vec3 velocity) : velocity(velocity) {}
  void Update() override { grounded = GetComponent<CharacterController>()->SimpleMove(velocity); }
  vec3 velocity;
  bool grounded = false;
};

// The centre lies at -0.5 and the box is 1 high, which puts the top face at y = 0.
GameObject& Floor(Scene& s) { return test::MakeBox(s, "Floor", {0, -0.5f, 0}, {60, 1, 60}); }

// A controller of radius 0.5 and height 2 whose object stands at its middle.
CharacterController& Zombie(Scene& s, const std::string& name, vec3 at, vec3 velocity = vec3(0)) {
  // The radius and height are not set here, so the tests depend on the controller's defaults being
  // 0.5 and 2. With the default velocity of zero, Walk still calls SimpleMove, which is what lets
  // an idle zombie fall.
  GameObject& o = s.CreateObject(name);
  o.transform().SetPosition(at);
  auto& cc = o.AddComponent<CharacterController>();
  o.AddComponent<Walk>(velocity);
  return cc;
}

TEST(CharacterController, FallsToTheGroundAndStandsThere) {
  Runner runner;
  Scene& s = runner.scene();
  Floor(s);
  CharacterController& cc = Zombie(s, "Zombie", {0, 6, 0});
  runner.Frames(5);
  EXPECT_FALSE(cc.isGrounded());
  EXPECT_LT(cc.velocity().y, -0.5f) << "gravity builds up";
  runner.Advance(2);
  EXPECT_TRUE(cc.isGrounded());
  EXPECT_NEAR(cc.transform().position().y, 1, 0.01f) << "capsule bottom on the floor top";
  EXPECT_EQ(cc.collisionFlags(), kCollidedBelow);
  runner.Advance(1);
  EXPECT_NEAR(cc.transform().position().y, 1, 0.01f) << "it does not sink";
}

TEST(CharacterController, StopsAtAWallAndSlidesAlongIt) {
  struct Case {
    const char* name;
    vec3 velocity;
    // The wall stops the axis one radius short of its face: 3 - 0.5 = 2.5. In the slanted case z
    // is untouched by the wall and goes on at 1 m/s, which makes 2 after 2 s.
    vec3 end;  // after 2 s
  };
  // The wall's face is at x = 3.
  const std::vector<Case> cases = {
      {"straight in", {2, 0, 0}, {2.5f, 1, 0}},
      {"slanted: the along part goes on", {2, 0, 1}, {2.5f, 1, 2}},
      {"fast enough to step through in one frame", {80, 0, 0}, {2.5f, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Runner runner;
    Scene& s = runner.scene();
    Floor(s);
    // Centre 3.2 less half the thickness of 0.4 gives the face at x = 3.
    test::MakeBox(s, "Wall", {3.2f, 1, 0}, {0.4f, 4, 40});
    CharacterController& cc = Zombie(s, "Zombie", {0, 1, 0}, c.velocity);
    runner.Advance(2);
    ExpectNear(cc.transform().position(), c.end, 0.02f, c.name);
    // Tested as a bit, not for equality, because the floor contact sets its own flag at the same
    // time.
    EXPECT_TRUE(cc.collisionFlags() & kCollidedSides);
    EXPECT_TRUE(cc.isGrounded());
  }
}

TEST(CharacterController, ControllersBlockEachOtherOnlyWhileEnabled) {
  Runner runner;
  Scene& s = runner.scene();
  Floor(s);
  CharacterController& a = Zombie(s, "A", {-3, 1, 0}, {2, 0, 0});
  CharacterController& b = Zombie(s, "B", {3, 1, 0}, {-2, 0, 0});
  runner.Advance(3);
  // Two radii of 0.5 make the smallest gap 1. The pair starts 6 m apart and closes at 4 m/s, so
  // they touch after about 1.25 s and spend the rest of the 3 s pushing.
  const float gap = b.transform().position().x - a.transform().position().x;
  EXPECT_NEAR(gap, 1, 0.02f) << "they meet and push, never pass";

  b.SetEnabled(false);  // dead: no longer blocks nor is found
  EXPECT_TRUE(PhysicsWorld::Get(s).OverlapSphere(b.transform().position(), 0.1f).empty());
  runner.Advance(1);
  EXPECT_GT(a.transform().position().x, b.transform().position().x + 1) << "walks through the dead one";
  const vec3 bAt = b.transform().position();
  EXPECT_EQ(b.Move({5, 0, 0}), kCollidedNone);
  EXPECT_EQ(b.transform().position(), bAt) << "a disabled controller does not move";
}

TEST(CharacterController, StepsOntoLowLedgesAndWalksUpGentleSlopesOnly) {
  struct Case {
    const char* name;
    std::function<void(Scene&)> build;
    bool climbs;
    // The ledge's edge is at x = 3 and its top at 0.3, which is 0.2 below the centre of the
    // capsule's lower half-sphere. The sphere meets the edge at a distance of sqrt(0.25 - 0.04) =
    // 0.46, so the axis stops at about 2.54. For the ramp of 60 degrees the same sphere touches
    // the slanted face at about x = 3.6. Both limits lie slightly above these numbers.
    float stopsBefore;  // [m] x the capsule's round bottom gets to when it cannot climb
  };
  const std::vector<Case> cases = {
      {"ledge of 0.1 m",
       [](Scene& s) {
         test::MakeBox(s, "Ledge", {5, 0.05f, 0}, {4, 0.1f, 10});
       },
       true, 0},
      {"ledge of 0.3 m",
       [](Scene& s) {
         test::MakeBox(s, "Ledge", {5, 0.15f, 0}, {4, 0.3f, 10});
       },
       false, 2.55f},
      {"ramp of 30 degrees",
       [](Scene& s) {
         GameObject& r = test::MakeBox(s, "Ramp", {4, 0, 0}, {6, 0.2f, 10});
         r.transform().SetRotation(EulerDegrees(0, 0, 30));
       },
       true, 0},
      {"ramp of 60 degrees",
       [](Scene& s) {
         GameObject& r = test::MakeBox(s, "Ramp", {4, 0, 0}, {6, 0.2f, 10});
         r.transform().SetRotation(EulerDegrees(0, 0, 60));
       },
       false, 3.65f},
  };
  for (const Case& c : cases) {
    Runner runner;
    Scene& s = runner.scene();
    Floor(s);
    c.build(s);
    CharacterController& cc = Zombie(s, "Zombie", {0, 1, 0}, {2, 0, 0});
    runner.Advance(2.5);
    const vec3 p = cc.transform().position();
    if (c.climbs) {
      // On the 0.1 m ledge the middle stands at 1.1, so 1.05 separates having climbed from still
      // being on the floor at 1.
      EXPECT_GT(p.y, 1.05f) << c.name;
      EXPECT_GT(p.x, 2.5f) << c.name;
    } else {
      EXPECT_NEAR(p.y, 1, 0.02f) << c.name << ": stays on the floor";
      EXPECT_LT(p.x, c.stopsBefore) << c.name;
    }
  }
}

TEST(CharacterController, StandsStillWhileTimeStands) {
  Runner runner;
  Scene& s = runner.scene();
  Floor(s);
  CharacterController& cc = Zombie(s, "Zombie", {0, 1, 0}, {2, 0, 0});
  // The walker gets going before time stops, so the test covers halting a movement under way and
  // not just one that never began.
  runner.Frames(2);
  const vec3 at = cc.transform().position();
  runner.time().timeScale = 0;
  runner.Frames(20);
  // Compared exactly: even a tiny drift in each of the twenty frames would fail here.
  EXPECT_EQ(cc.transform().position(), at);
}

TEST(CharacterController, IsStoppedBySolidsOfBodiesButNotByItsOwnRig) {
  Runner runner;
  Scene& s = runner.scene();
  Floor(s);
  // A crate that a kinematic body carries stands in the way.
  GameObject& crate = test::MakeBox(s, "Crate", {4, 1, 0}, {2, 2, 2});
  crate.AddComponent<Rigidbody>().SetKinematic(true);
  CharacterController& cc = Zombie(s, "Zombie", {0, 1, 0}, {2, 0, 0});
  // Its own arm: a solid on a kinematic bone under it, sticking out in front.
  GameObject& arm = test::MakeSphere(s, "Arm", {0.9f, 1, 0}, 0.3f);
  arm.transform().SetParent(&cc.transform());
  arm.AddComponent<Rigidbody>().SetKinematic(true);
  runner.Advance(2);
  // The crate is 2 wide around x = 4, so its face is at 3 and the axis stops at 2.5.
  EXPECT_NEAR(cc.transform().position().x, 2.5f, 0.02f) << "stopped by the crate, not by its arm";
}

TEST(CharacterController, DynamicBodiesBounceOffIt) {
  Runner runner;
  Scene& s = runner.scene();
  Floor(s);
  CharacterController& cc = Zombie(s, "Zombie", {0, 1, 0});
  // Dropped 0.1 off the axis, so the ball meets the round top at a slant and is pushed aside.
  Rigidbody& ball = test::MakeBall(s, "Ball", {0.1f, 4, 0}, 0.3f, false);
  float closest = INFINITY;
  for (int i = 0; i < 100; ++i) {
    runner.Frame();
    const vec3 p = ball.position();
    // The capsule is every point within 0.5 of the segment from y = 0.5 to y = 1.5. Clamping the
    // ball's height to that range gives the nearest point of the segment, so the same distance
    // holds beside the capsule and above its round end.
    const vec3 onAxis(0, std::clamp(p.y, 0.5f, 1.5f), 0);
    closest = std::min(closest, glm::length(p - onAxis - vec3(cc.transform().position().x, 0, 0)));
  }
  EXPECT_GT(closest, 0.8f - 0.1f) << "never deep inside the capsule (radii 0.5 + 0.3)";
}

// A body meets a controller only while their layers collide, and the controller's layer is
// read afresh every step (a zombie frozen in a wave moves to a layer of its own).
TEST(CharacterController, BodiesMeetItOnlyWhileTheLayersCollide) {
  constexpr int kBall = 5, kWalking = 11, kFrozen = 22;
  for (const bool frozen : {false, true}) {
    SCOPED_TRACE(frozen ? "frozen" : "walking");
    Runner runner;
    Scene& s = runner.scene();
    LayerMatrix layers;
    // Only the ball and walking pair is switched off. The ball and frozen pair keeps the matrix
    // default, which the frozen case needs to be colliding.
    layers.Set(kBall, kWalking, false);
    PhysicsWorld::Get(s).SetLayerMatrix(layers);
    Floor(s);
    CharacterController& cc = Zombie(s, "Zombie", {0, 1, 0});
    cc.gameObject().SetLayer(kWalking);
    runner.Advance(0.5f);  // standing, the world has seen it walking
    if (frozen) cc.gameObject().SetLayer(kFrozen);
    Rigidbody& ball = test::MakeBall(s, "Ball", {0.1f, 4, 0}, 0.3f, false);
    ball.gameObject().SetLayer(kBall);
    // How near the capsule's axis the ball came beside its body (the capsule spans y 0..2).
    float closest = INFINITY;
    for (int i = 0; i < 100; ++i) {
      runner.Frame();
      const vec3 p = ball.position();
      // Above 1.5 the capsule's round end narrows, and a ball resting there may be close to the
      // axis without being inside. Below it, horizontal distance alone tells whether the ball is
      // in the capsule.
      if (p.y < 1.5f) closest = std::min(closest, glm::length(vec3(p.x, 0, p.z)));
    }
    if (frozen) {
      EXPECT_GT(closest, 0.8f - 0.1f) << "kept out of the capsule (radii 0.5 + 0.3)";
    } else {
      EXPECT_LT(closest, 0.2f) << "fell straight through the capsule";
      EXPECT_NEAR(ball.position().y, 0.3f, 0.05f) << "and lies on the floor";
    }
  }
}

}  // namespace
}  // namespace eh

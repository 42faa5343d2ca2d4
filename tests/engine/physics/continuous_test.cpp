/*
 * Fires fast bodies at thin targets and checks what continuous detection catches that single poses
 * would miss. Contacts are written as text into one shared ContactLog, by Projectile on the bullet
 * and by ContactRecorder on the other objects, so the log shows both which contacts came and in
 * what order. Speeds and starting points are chosen so that a step can carry a body right across
 * its target. Discrete mode, teleports and layers that do not meet serve as the opposite cases.
 */
#include <gtest/gtest.h>

#include <functional>

#include "physics_scene.h"

namespace eh {
namespace {
using test::ContactLog;
using test::ContactRecorder;
using test::Heard;

// A projectile as the game's turrets fire them: it destroys itself at its first trigger
// overlap, unless it pierces.
class Projectile : public Component {
 public:
  // Holds the log by reference, so the log has to outlive the scene's use of this component. The
  // tests keep it as a local next to the runner.
  Projectile(ContactLog& log, bool pierce) : log_(log), pierce_(pierce) {}
  void OnTriggerEnter(Collider& other) override {
    log_.push_back("hit " + other.gameObject().name());
    // Removal at the first hit must also end the rest of the same step's sweep, or a second target
    // in line would still be logged.
    if (!pierce_) scene().Destroy(gameObject());
  }
  void OnTriggerExit(Collider& other) override { log_.push_back("left " + other.gameObject().name()); }

 private:
  ContactLog& log_;
  bool pierce_;
};

// A thin zombie: a character controller 0.5 m across, standing at x on layer 11.
GameObject& Zombie(Scene& s, const std::string& name, float x) {
  GameObject& z = s.CreateObject(name);
  z.SetLayer(11);
  z.SetTag("Zombie");
  z.transform().SetPosition({x, 0.9f, 0});
  auto& cc = z.AddComponent<CharacterController>();
  cc.SetRadius(0.25f);
  cc.SetHeight(1.8f);
  return z;
}

// A bullet of 5 cm radius (a trigger) on a body without gravity, flying along +x.
Rigidbody& Fire(Scene& s, vec3 from, float speed, CollisionDetectionMode mode, ContactLog& log, bool pierce = false) {
  GameObject& b = test::MakeSphere(s, "Bullet", from, 0.05f, true);
  auto& rb = b.AddComponent<Rigidbody>();
  rb.SetUseGravity(false);
  rb.SetCollisionDetectionMode(mode);
  rb.SetVelocity({speed, 0, 0});
  b.AddComponent<Projectile>(log, pierce);
  return rb;
}

TEST(ContinuousDetection, BulletMeetsAThinZombieAtEverySpeedAndMissesWhatItPasses) {
  struct Case {
    float speed;  // [m/s]
    CollisionDetectionMode mode;
    float aside;  // [m] how far the line of flight passes from the zombie's axis
    bool hits;
    std::vector<float> phases = {0, 0.3f, 0.7f, 0.99f};  // where in a step's way the zombie lies
  };
  using M = CollisionDetectionMode;
  std::vector<Case> cases;
  for (float speed : {20.0f, 200.0f, 2000.0f}) {
    cases.push_back({speed, M::Continuous, 0, true});
    // The two radii add up to 0.30, so 0.29 must hit and 0.31 must miss. Together they pin the
    // sweep to the true round shapes to within a centimetre.
    cases.push_back({speed, M::Continuous, 0.29f, true});   // grazes: 0.25 + 0.05 reach
    cases.push_back({speed, M::Continuous, 0.31f, false});  // just past
    cases.push_back({speed, M::Continuous, 2, false});
  }
  // 40 m a step: one pose before it, one far behind.
  cases.push_back({2000, M::Discrete, 0, false, {0, 0.5f}});
  for (const Case& c : cases) {
    for (float phase : c.phases) {
      SCOPED_TRACE(testing::Message() << c.speed << " m/s, " << c.aside << " m aside, phase " << phase
                                      << (c.mode == M::Discrete ? ", discrete" : ""));
      Runner runner;
      Scene& s = runner.scene();
      ContactLog log;
      Zombie(s, "Zombie", 10);
      // The way covered in one step, for example 40 m at 2000 m/s with a step of 0.02 s.
      const float stepLength = c.speed * runner.time().fixedDeltaTime;
      // At phase 0 the bullet starts 0.01 short of touching, as 0.31 is just over the reach of
      // 0.30. At phase 0.5 and 40 m a step it starts at -10.31 and its next pose is 29.69, with
      // the zombie about midway.
      const float x = 10 - 0.31f - stepLength * phase;
      Fire(s, {x, 0.9f, c.aside}, c.speed, c.mode, log);
      // Time for 60 m of flight plus 0.1 s, more than the longest approach of about 40 m.
      runner.Advance(0.1 + 60 / c.speed);
      // Comparing the whole log also rules out a repeated hit or a "left" entry after the bullet
      // has destroyed itself.
      EXPECT_EQ(log, c.hits ? ContactLog{"hit Zombie"} : ContactLog{});
    }
  }
}

TEST(ContinuousDetection, NearestOfTwoInLineComesFirstAndAloneForABulletThatStops) {
  for (float speed : {200.0f, 2000.0f}) {
    for (bool pierce : {false, true}) {
      SCOPED_TRACE(testing::Message() << speed << " m/s" << (pierce ? ", piercing" : ""));
      Runner runner;
      Scene& s = runner.scene();
      ContactLog log;
      // The far one enters the world first: the order of the way, not of entry, counts.
      Zombie(s, "Far", 11).AddComponent<ContactRecorder>(log, "far");
      Zombie(s, "Near", 10).AddComponent<ContactRecorder>(log, "near");
      // At 200 m/s a step is 4 m, from 9 to 13, so even the slower bullet passes both zombies
      // within a single step. The offset of 0.1 is well inside the reach of 0.30.
      Fire(s, {9, 0.9f, 0.1f}, speed, CollisionDetectionMode::Continuous, log, pierce);
      runner.Frames(1);
      if (!pierce) {
        // On each overlap the zombie's recorder is told before the bullet's own component, and the
        // check depends on that order.
        EXPECT_EQ(log, (ContactLog{"near enter Bullet", "hit Near"}));
        runner.Frames(3);
        EXPECT_EQ(log.size(), 2u) << "destroyed at its first hit, it meets nothing more";
      } else {
        // Both enters come in one step, ordered along the flight. The exits are not there yet;
        // they follow in the next frame.
        EXPECT_EQ(log, (ContactLog{"near enter Bullet", "hit Near", "far enter Bullet", "hit Far"}));
        runner.Frames(1);
        EXPECT_EQ(Heard(log, "near"), (ContactLog{"enter Bullet", "exit Bullet"})) << "passed within a step";
        EXPECT_EQ(Heard(log, "far"), (ContactLog{"enter Bullet", "exit Bullet"}));
      }
    }
  }
}

TEST(ContinuousDetection, TeleportsAreNotSweptMovesAre) {
  struct Case {
    const char* name;
    std::function<void(Rigidbody&)> move;  // from x = -5 to x = 5, across a zone at x = 0
    bool enters;
  };
  const std::vector<Case> cases = {
      {"transform set",
       [](Rigidbody& rb) {
         // Writing the transform puts the body at its new place with no way in between, so the
         // zone at x = 0 is never crossed.
         rb.transform().SetPosition({5, 0, 0});
       },
       false},
      {"move-position",
       [](Rigidbody& rb) {
         // This asks the body to travel there during the next step, so the stretch from -5 to 5 is
         // swept and the zone is met.
         rb.MovePosition({5, 0, 0});
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Runner runner;
    Scene& s = runner.scene();
    ContactLog log;
    test::MakeBox(s, "Zone", {0, 0, 0}, {0.2f, 2, 2}, true).AddComponent<ContactRecorder>(log, "zone");
    Rigidbody& rb = test::MakeBall(s, "Ball", {-5, 0, 0}, 0.1f, true);
    rb.SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
    // Lets the world take in the ball at x = -5 first, so the change that follows has a known
    // starting pose.
    runner.Frames(2);
    c.move(rb);
    runner.Frames(2);
    EXPECT_EQ(Heard(log, "zone"), c.enters ? (ContactLog{"enter Ball", "exit Ball"}) : ContactLog{});
  }
}

TEST(ContinuousDetection, FastSolidStopsAtAThinWallOnALayerItMeets) {
  struct Case {
    const char* name;
    CollisionDetectionMode mode;
    bool layersMeet;
    bool stops;
  };
  using M = CollisionDetectionMode;
  const std::vector<Case> cases = {
      {"continuous", M::Continuous, true, true},
      {"discrete", M::Discrete, true, false},
      {"continuous, layers apart", M::Continuous, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Runner runner;
    Scene& s = runner.scene();
    LayerMatrix layers;
    layers.Set(4, 5, c.layersMeet);
    PhysicsWorld::Get(s).SetLayerMatrix(layers);
    ContactLog log;
    // At 300 m/s a step of 0.02 s covers 6 m, giving poses at 0, 6 and 12. The ball touches the
    // wall only between about 9.88 and 10.13, so no single pose meets it.
    test::MakeBox(s, "Wall", {10, 0, 0}, {0.05f, 4, 4}).SetLayer(5);
    Rigidbody& ball = test::MakeBall(s, "Ball", {0, 0, 0}, 0.1f, false);
    ball.gameObject().SetLayer(4);
    ball.gameObject().AddComponent<ContactRecorder>(log, "ball");
    ball.SetUseGravity(false);
    ball.SetCollisionDetectionMode(c.mode);
    ball.SetVelocity({300, 0, 0});
    runner.Frames(10);
    EXPECT_EQ(ball.position().x < 10, c.stops) << "at x " << ball.position().x;
    // Checked both ways: a ball that stops logs exactly one hit, and one that flies through must
    // not have that log.
    EXPECT_EQ(Heard(log, "ball") == ContactLog{"hit Wall"}, c.stops);
  }
}

}  // namespace
}  // namespace eh

// Projectiles: the flight and its end, hits on zombies at any speed, the freezing bolt, the
// rocket's arc and its one explosion with its push on fallen bodies, the explosion effect's
// end, the projectile's sound and pulse, and the pistol's bullets.
#include "engine/audio/audio_source.h"
#include "engine/haptics/haptic_recorder.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/particle_system.h"
#include "turret_fixture.h"

namespace eh::game {
namespace {

constexpr vec3 kFrom{12, 1, 8};  // where shots start: far from the player and the campfire

struct Projectile : test::TurretFixture {
  void SetUp() override { StartTurrets(); }
  // A projectile of `type` at `from` aimed at `to`, as a turret leaves it; it flies from the
  // next frame.
  Bullet& Fire(TurretType type, vec3 from, vec3 to, float speed = test::kShotSpeed) {
    GameObject& o = Place(std::string("test/shot_") + test::KindName(type), from);
    o.transform().LookAt(to);
    auto* b = o.GetComponent<Bullet>();
    b->speed = speed;
    b->ownerPosition = Owner();
    return *b;
  }
  GameObject& Owner() {
    if (!owner_) owner_ = &scene().CreateObject("Owner");
    owner_->transform().SetPosition(kFrom + vec3(-4, -1, 4));  // to the side of the shots' way
    return *owner_;
  }
  // Where the blast effect stands: the explosion's point. Rockets are gone by the frame after.
  vec3 BlastAt() {
    for (GameObject* root : scene().roots()) {
      if (root->name() == "Blast") return root->transform().position();
    }
    ADD_FAILURE() << "no blast";
    return vec3(0);
  }
  GameObject* owner_ = nullptr;
};

TEST_F(Projectile, ItFliesAlongItsForwardAndIsGoneTwoSecondsLaterIfItMeetsNothing) {
  Bullet& b = Fire(TurretType::GUN, kFrom, kFrom + vec3(1, 0, 0));
  GameObject& shot = b.gameObject();
  runner().Advance(1);
  EXPECT_NEAR(shot.transform().position().x, kFrom.x + test::kShotSpeed * 1, 0.5f);
  EXPECT_NEAR(shot.transform().position().y, kFrom.y, 1e-3f) << "no gravity";
  ASSERT_FALSE(shot.isDestroying());
  runner().Advance(1.05);
  EXPECT_TRUE(Shots().empty());
}

// However fast it goes, it meets the first zombie on its way and ends there: a shot of 2 km/s
// covers 40 m between two fixed steps.
TEST_F(Projectile, AtAnySpeedItHitsTheFirstZombieOnItsWayAndEnds) {
  for (float speed : {5.0f, 60.0f, 400.0f, 2000.0f}) {
    SCOPED_TRACE(speed);
    ZombieMovement& first = StandingZombie(kFrom + vec3(0, -1, 4), 100);
    ZombieMovement& second = StandingZombie(kFrom + vec3(0, -1, 8), 100);
    Bullet& b = Fire(TurretType::SNIPER, kFrom, kFrom + vec3(0, 0, 1), speed);
    b.MultiplyDamage(5);
    ASSERT_TRUE(runner().RunUntil([&] { return Shots().empty(); }, 3));
    EXPECT_FLOAT_EQ(first.health, 95) << "one hit of 1 x 5";
    EXPECT_FLOAT_EQ(second.health, 100) << "the one behind is spared";
    scene().Destroy(first.gameObject());
    scene().Destroy(second.gameObject());
    runner().Frame();
  }
}

TEST_F(Projectile, AKillingHitPushesTheBodyAwayFromTheShooter) {
  ZombieMovement& z = StandingZombie(kFrom + vec3(0, -1, 4), 1);
  Fire(TurretType::GUN, kFrom, kFrom + vec3(0, 0, 1));
  ASSERT_TRUE(runner().RunUntil([&] { return z.isDead(); }, 1));
  runner().Frame();
  const vec3 push = z.bodyParts[0]->velocity();
  const vec3 away = glm::normalize(z.transform().position() - Owner().transform().position());
  EXPECT_GT(glm::dot(push, away), 1) << "away from the owner, not from where the shot flew";
}

TEST_F(Projectile, TheFreezingBoltHurtsAndFreezes) {
  ZombieMovement& z = StandingZombie(kFrom + vec3(0, -1, 3), 100);
  Fire(TurretType::FREEZER, kFrom, kFrom + vec3(0, 0, 1));
  ASSERT_TRUE(runner().RunUntil([&] { return Shots().empty(); }, 1));
  EXPECT_FLOAT_EQ(z.health, 99);
  EXPECT_EQ(z.gameObject().layer(), 22);
  EXPECT_FLOAT_EQ(z.currentSpeed, z.freezeSpeed);
}

// Anything else a projectile meets through a trigger on its layers ends it without effect.
TEST_F(Projectile, ATriggerThatIsNoZombieEndsItWithoutEffect) {
  GameObject& screen = scene().CreateObject("Screen");
  screen.SetLayer(11);
  screen.transform().SetPosition(kFrom + vec3(0, 0, 2));
  screen.AddComponent<BoxCollider>().SetSize(vec3(2, 2, 0.2f));
  screen.GetComponent<BoxCollider>()->SetTrigger(true);
  ZombieMovement& z = StandingZombie(kFrom + vec3(0, -1, 4), 100);
  Fire(TurretType::ROCKET, kFrom, kFrom + vec3(0, 0, 1));
  ASSERT_TRUE(runner().RunUntil([&] { return Shots().empty(); }, 1));
  EXPECT_FLOAT_EQ(z.health, 100);
  EXPECT_EQ(RootsNamed("Blast"), 0) << "a rocket too: no explosion";
}

// A rocket that meets something solid explodes there once and is gone; it used to explode on
// every contact and fly on.
TEST_F(Projectile, ARocketExplodesOnceAtASolidContactAndIsGone) {
  WriteTemplate("test/solid_rocket", R"({"name": "SolidRocket", "layer": 16, "components": [
      {"type": "Rigidbody", "useGravity": false, "collisionDetectionMode": "Continuous"},
      {"type": "SphereCollider", "radius": 0.2},
      {"type": "Bullet", "turretType": "ROCKET", "rb": ".", "speed": 10, "damage": 1, "power": 1, "range": 2,
       "enemyMask": [11, 22, 13], "exploison": "test/blast"}]})");
  GameObject& wall = scene().CreateObject("Wall");
  wall.transform().SetPosition(kFrom + vec3(0, 0, 3));
  wall.AddComponent<BoxCollider>().SetSize(vec3(4, 4, 0.5f));
  ZombieMovement& z = StandingZombie(kFrom + vec3(0, -1, 3.6f), 100);
  const Ref<GameObject> rocket(Place("test/solid_rocket", kFrom));
  rocket->GetComponent<Bullet>()->ownerPosition = Owner();
  ASSERT_TRUE(runner().RunUntil([&] { return !rocket || rocket->isDestroying(); }, 1)) << "gone at the wall";
  runner().Advance(0.3);
  EXPECT_EQ(RootsNamed("Blast"), 1) << "one explosion";
  EXPECT_FLOAT_EQ(z.health, 99) << "which hurt the zombie behind the wall once";
}

// The blast: every live zombie within its range once, however many colliders it has; the
// fallen bodies in it pushed away; the effect at the blast point.
TEST_F(Projectile, TheExplosionHurtsEachZombieInRangeOnceAndPushesTheFallen) {
  const vec3 blast = kFrom + vec3(0, -1, 4);
  ZombieMovement& hit = StandingZombie(blast + vec3(0, 0, 0.5f), 100);
  ZombieMovement& twoColliders = StandingZombie(blast + vec3(1.2f, 0, 0), 100);
  GameObject& extra = scene().CreateObject("Shield", &twoColliders.transform());
  extra.SetLayer(11);
  extra.AddComponent<SphereCollider>().SetRadius(0.5f);
  extra.transform().SetLocalPosition(vec3(0, 1, 0));
  ZombieMovement& outside = StandingZombie(blast + vec3(-3.5f, 0, 0), 100);
  ZombieMovement& fallen = StandingZombie(blast + vec3(0, 0, -1.5f), 1);
  Kill(fallen, blast + vec3(0, 0, -10));
  runner().Advance(0.1);  // it lies as a rag doll
  Rigidbody& bone = *fallen.bodyParts[0];
  const vec3 before = bone.velocity();

  const Ref<Bullet> rocket(Fire(TurretType::ROCKET, blast + vec3(0, 1, -5), blast + vec3(0, 1, 0)));
  rocket->MultiplyDamage(4);
  ASSERT_TRUE(runner().RunUntil([&] { return !rocket || rocket->hasExploded(); }, 1));
  const vec3 at = BlastAt();
  EXPECT_FLOAT_EQ(hit.health, 96);
  EXPECT_FLOAT_EQ(twoColliders.health, 96) << "once, for two colliders";
  EXPECT_FLOAT_EQ(outside.health, 100);
  runner().Frame();
  EXPECT_GT(glm::dot(bone.velocity() - before, bone.position() - at), 0) << "the fallen body is pushed away";
  EXPECT_EQ(RootsNamed("Blast"), 1);
  EXPECT_TRUE(Shots().empty()) << "and the rocket is gone";
}

// The rocket arcs to where its target stood at launch, 1 m over the straight line at 10 m/s,
// and explodes where it lands.
TEST_F(Projectile, ARocketLandsWhereItsTargetStoodAtLaunchAndExplodesThere) {
  Turret& t = TurretOf(BuildTurret(TurretType::ROCKET, kFrom - vec3(0, 1, 0)));
  ZombieMovement& z = StandingZombie(kFrom + vec3(0, -1, 5), 1000);
  ASSERT_TRUE(runner().RunUntil([&] { return !Shots().empty(); }, 1));
  const Ref<Bullet> rocket(Shots().front());
  const vec3 stood = z.transform().position();
  EXPECT_EQ(t.shootsAmount, 1);
  // It moves away at once: the rocket keeps to where it stood.
  z.transform().SetPosition(stood + vec3(0, 0, 5));
  float highest = 0;
  const vec3 from = rocket->transform().position();
  ASSERT_TRUE(runner().RunUntil(
      [&] {
        if (!rocket || rocket->hasExploded()) return true;
        highest = std::max(highest, rocket->transform().position().y);
        return false;
      },
      2));
  test::ExpectNear(BlastAt(), stood, 0.05f, "landed where it stood");
  EXPECT_GT(highest, std::max(from.y, stood.y) + 0.3f) << "over an arc";
  EXPECT_EQ(RootsNamed("Blast"), 1);
  EXPECT_FLOAT_EQ(z.health, 1000) << "out of the blast by then";
}

// The explosion effect goes once its last particle has lived out (0.2 s of bursts, lives up to
// 0.5 s), or its sound has played with the sound on; it used to stay for ever.
TEST_F(Projectile, TheExplosionEffectGoesWhenItsParticlesAndSoundAreDone) {
  for (bool sound : {false, true}) {
    SCOPED_TRACE(sound);
    data().sound = sound;
    Bullet& rocket = Fire(TurretType::ROCKET, kFrom, kFrom + vec3(0, 0, 1));
    runner().Frame();
    rocket.Exploud();
    GameObject* effect = nullptr;
    for (GameObject* root : scene().roots()) {
      if (root->name() == "Blast" && !root->isDestroying()) effect = root;
    }
    ASSERT_TRUE(effect);
    auto* source = effect->GetComponent<audio::AudioSource>();
    EXPECT_EQ(source->enabled(), sound);
    EXPECT_EQ(source->isPlaying(), sound);
    const double lifetime = sound ? std::max(0.7, source->clip->length()) : 0.7;
    runner().Advance(lifetime - 0.1);
    EXPECT_EQ(RootsNamed("Blast"), 1);
    runner().Advance(0.15);
    EXPECT_EQ(RootsNamed("Blast"), 0);
  }
}

TEST_F(Projectile, ItsSoundPlaysOnlyWithTheSoundOnAndAPulseOnlyWhenAuthoredAndOn) {
  struct Case {
    bool sound, vibrations, vibro;
  };
  for (const Case c :
       {Case{true, true, true}, Case{false, true, true}, Case{true, false, true}, Case{true, true, false}}) {
    SCOPED_TRACE(testing::Message() << c.sound << c.vibrations << c.vibro);
    data().sound = c.sound;
    data().vibrations = c.vibrations;
    haptics().recorder().Clear();
    const std::string name = std::string("test/shot_vibro_") + (c.vibro ? "on" : "off");
    WriteTemplate(name, test::TestShot(TurretType::GUN, c.vibro ? R"(, "vibro": true)" : ""));
    GameObject& shot = Place(name, kFrom);
    const auto* source = shot.GetComponent<audio::AudioSource>();
    EXPECT_EQ(source->enabled(), c.sound);
    EXPECT_EQ(source->isPlaying(), c.sound);
    EXPECT_EQ(haptics().recorder().presets().size(), c.vibrations && c.vibro ? 1u : 0u);
    scene().Destroy(shot);
    runner().Frame();
  }
}

// The player's pistol fires the same projectile, owned by the player.
TEST_F(Projectile, ThePistolsBulletsAreOwnedByThePlayer) {
  player().GetComponent<PlayerController>()->enemyMask = LayerBit(11) | LayerBit(22);
  StandingZombie(player().transform().position() + vec3(0, 0, 3), 100);
  ASSERT_TRUE(runner().RunUntil([&] { return !Shots().empty(); }, 1));
  EXPECT_EQ(Shots().front()->ownerPosition.get(), &player());
}

}  // namespace
}  // namespace eh::game

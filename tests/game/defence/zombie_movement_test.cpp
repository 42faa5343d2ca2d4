// One zombie: its walk along the navmesh, its contacts and blows, damage, freezing, flames,
// death as a rag doll and the gold it drops.
#include "defence_fixture.h"
#include "engine/audio/audio_source.h"
#include "engine/nav/path_requester.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "game/defence/camera_view.h"
#include "game/defence/flame.h"
#include "game/defence/zombie_search.h"

namespace eh::game {
namespace {

// Each test begins with a defence already running. The helpers look their objects up at every call
// instead of keeping them, so they stay right when a test starts the defence a second time with
// other options, as the wall test does.
struct Zombie : test::DefenceFixture {
  void SetUp() override { StartDefence(); }
  GameObject& Campfire() { return *scene().Find("CampfireReach"); }
  GameObject& Body() { return player().transform().Find("Body")->gameObject(); }
  GameObject& Reach() { return player().transform().Find("ZombieReach")->gameObject(); }
  audio::AudioSource& HitSound(ZombieMovement& z) { return *z.audioSource; }
  // Unwraps the references in bodyParts order, so entry 0 is the same bone in every call; the
  // death tests compare that entry before and after.
  std::vector<Rigidbody*> Bones(ZombieMovement& z) {
    std::vector<Rigidbody*> out;
    for (const Ref<Rigidbody>& b : z.bodyParts) out.push_back(b.get());
    return out;
  }
  // The player stands still at `at`; the zombies meet it from the next fixed step.
  void PlayerAt(vec3 at) {
    Release();
    player().transform().SetPosition(at);
  }
};

TEST_F(Zombie, ItWalksTheNavmeshRoundAWallToTheCampfireAndAttacksIt) {
  test::DefenceOptions options;
  // SetUp has already started a defence; this second start applies the obstacle, so the zombie
  // must be added after it.
  options.obstacle = true;
  StartDefence(options);
  ZombieMovement& z = AddZombie({-8, 0, 10});  // the straight line runs through the wall
  size_t mostWaypoints = 0;
  bool throughTheWall = false;
  ASSERT_TRUE(runner().RunUntil(
      [&] {
        const vec3 p = z.transform().position();
        // The forbidden box spans x from -8.2 to -1.8 and z from 2.6 to 3.4. The result is ORed
        // over all frames, so a single frame inside it is remembered even if the zombie comes out
        // on the far side.
        throughTheWall |= std::abs(p.x + 5) < 3.2f && std::abs(p.z - 3) < 0.4f;
        // There may be no path yet, hence the check. The maximum is kept because a later path,
        // asked for from nearer the goal, can have fewer points than the one that rounded the
        // corner.
        if (z.path) mostWaypoints = std::max(mostWaypoints, z.path->waypoints.size());
        return z.isAttacking;
      },
      15))
      << "reached the campfire";
  EXPECT_FALSE(throughTheWall);
  // A straight path needs only its two ends, so a third point proves a bend.
  EXPECT_GE(mostWaypoints, 3u) << "a corner round the wall";
  EXPECT_EQ(z.targetPosition, &Campfire());
  EXPECT_FALSE(z.isWalking);
  // The flag was set during the frame that ended the wait; the animator gets one more frame to
  // move into its state before its name is read.
  runner().Frame();
  EXPECT_EQ(z.animatorController->stateName(), "attack");
  // Attacking, it stands.
  const vec3 at = z.transform().position();
  runner().Advance(1);
  EXPECT_LT(glm::distance(z.transform().position(), at), 0.01f);
}

TEST_F(Zombie, APathThatFailsLeavesTheOldOneInForce) {
  ZombieMovement& z = AddZombie({8, 0, 8});
  runner().Frame();
  ASSERT_TRUE(z.path);
  // Holding the result here keeps the old path alive, so the comparison below is by identity: the
  // failed path must leave the very same object in place, not an equal copy.
  const nav::PathResult kept = z.path;
  auto failed = std::make_shared<nav::Path>();
  failed->error = true;
  z.OnPathComplete(failed);
  EXPECT_EQ(z.path, kept);
}

TEST_F(Zombie, ThePlayerCloseByBecomesItsTargetUntilThePlayerWalksOff) {
  // Near enough to the campfire that half a second brings it to the attack, so the switch to the
  // player starts from a zombie already striking something else.
  ZombieMovement& z = AddZombie({1.2f, 0, 1.2f});
  runner().Advance(0.5);
  ASSERT_TRUE(z.isAttacking);
  ASSERT_EQ(z.targetPosition, &Campfire());

  PlayerAt(z.transform().position() + vec3(0.8f, 0, 0));
  runner().Advance(0.1);
  EXPECT_EQ(z.targetPosition, &Reach()) << "the player's reach, tagged Player";
  EXPECT_EQ(z.oldTarget, &Campfire());
  EXPECT_TRUE(z.isAttacking);
  // Added only after the target has changed, so blows already struck at the campfire are not
  // counted. The three in the next 3 s must then match the player's loss exactly: 3 *
  // kZombieDamage off full health.
  auto& blows = z.gameObject().AddComponent<test::BlowCounter>();
  runner().Advance(3);
  EXPECT_EQ(blows.blows, 3) << "a blow a clip";
  EXPECT_EQ(controller().health, controller().maxHealth - 3 * test::kZombieDamage);

  // With the player out of contact the zombie goes back to the target it had noted in oldTarget.
  PlayerAt({-12, 0, -12});
  runner().Advance(0.1);
  EXPECT_EQ(z.targetPosition, &Campfire());
  EXPECT_FALSE(z.isAttacking) << "already inside the campfire's volume: it does not attack it again";
  EXPECT_TRUE(z.isWalking);
  EXPECT_TRUE(z.animatorController->GetBool("isWalking"));
}

TEST_F(Zombie, ABlowAtThePlayerLandsOnlyCloserThanTwoMetres) {
  ZombieMovement& z = AddZombie({10, 0, 10});
  runner().Frame();
  // The target is set by hand and the blow called directly, so neither contact nor animation plays
  // a part and only the distance decides.
  z.targetPosition = &Body();
  // The limit is strict: 1.99 costs the player one blow, while exactly 2.0 costs nothing. Health
  // is refilled for each distance, so a hit in one pass cannot show up in the next.
  for (float distance : {1.99f, 2.0f, 3.0f}) {
    controller().health = controller().maxHealth;
    PlayerAt(z.transform().position() + vec3(distance, 0, 0));
    z.AttackTarget();
    EXPECT_EQ(controller().health, controller().maxHealth - (distance < 2 ? test::kZombieDamage : 0)) << distance;
  }
}

TEST_F(Zombie, AHitFlashesTheBodyWhiteAndSoundsUnlessItIsFire) {
  struct Case {
    const char* what;
    bool fire;
    bool sound;
    bool heard;
  };
  const Case cases[] = {
      {"a bullet", false, true, true}, {"a flame", true, true, false}, {"a bullet, sound off", false, false, false}};
  for (const Case& c : cases) {
    // A new zombie for each case, so that no sound still playing, lost health or running flash
    // carries over from the case before.
    ZombieMovement& z = AddZombie({10, 0, 10});
    runner().Frame();
    data().sound = c.sound;
    z.GetDamage(1, 0, vec3(0), c.fire);
    EXPECT_EQ(HitSound(z).isPlaying(), c.heard) << c.what;
    // Fire and sound change only what is heard; the damage of 1 counts in all three cases.
    EXPECT_EQ(z.health, test::kZombieHealth - 1) << c.what;
    runner().Frame();
    EXPECT_EQ(z.meshes[0]->color(), vec4(1)) << c.what << ": white at once";
    runner().Advance(0.3);
    EXPECT_EQ(z.meshes[0]->color(), test::kZombieGrey) << c.what << ": back to its own colour";
    EXPECT_EQ(z.meshes[1]->color(), test::kZombieGrey) << c.what;
    scene().Destroy(z.gameObject());
  }
}

TEST_F(Zombie, ALiveZombieCostsThePhysicsNoBodyAndItsDeathDropsARagDoll) {
  PhysicsWorld& world = PhysicsWorld::Get(scene());
  // Taken before the zombie exists, so the later counts speak only of its bones, whatever the
  // player itself contributes.
  const size_t bodies = world.bodyCount();  // the player's
  ZombieMovement& z = AddZombie({10, 0, 10});
  runner().Frame();
  EXPECT_EQ(world.bodyCount(), bodies) << "bones out of the world while it lives";
  // A Ref turns empty once its object is destroyed, whereas the plain reference z would dangle.
  // The last checks of this test depend on that.
  const Ref<GameObject> object(z.gameObject());
  z.GetDamage(test::kZombieHealth, 0, vec3(0), false);  // exactly to 0: dead
  EXPECT_TRUE(z.isDead());
  runner().Frame();
  EXPECT_EQ(world.bodyCount(), bodies + 2) << "in the world from the next step";
  // A rag doll needs all of it at once: moving bodies, colliders to land on the ground with and
  // joints to hold the two bones together.
  for (Rigidbody* bone : Bones(z)) {
    EXPECT_TRUE(bone->enabled());
    EXPECT_FALSE(bone->isKinematic());
    for (Collider* c : bone->gameObject().GetComponents<Collider>()) EXPECT_TRUE(c->enabled());
    for (Joint* j : bone->gameObject().GetComponents<Joint>()) EXPECT_TRUE(j->enabled());
  }
  // The character controller, the animator and the zombie's own component are all off, so none of
  // them goes on moving or posing the body against the physics.
  EXPECT_FALSE(z.characterController->enabled());
  EXPECT_FALSE(z.animatorController->enabled());
  EXPECT_FALSE(z.enabled());
  EXPECT_EQ(z.meshes[0]->color(), vec4(0x20 / 255.0f, 0x20 / 255.0f, 0x20 / 255.0f, 1)) << "the dead material";
  EXPECT_EQ(HitSound(z).playingClip()->name(), "zombie_death");
  EXPECT_EQ(Loot(ResourceType::GOLD).size(), static_cast<size_t>(test::kZombieCoins));
  // The body falls onto the ground and lies there until it is removed.
  const float hipsAt = Bones(z)[0]->transform().position().y;
  // With the one frame above, this is about 0.82 s after the death, short of the removal at 1 s,
  // so the bones may still be read. The further 0.3 s below passes that limit.
  runner().Advance(0.8);
  ASSERT_TRUE(object);
  EXPECT_LT(Bones(z)[0]->transform().position().y, hipsAt);
  EXPECT_GT(Bones(z)[0]->transform().position().y, 0) << "on the ground, not through it";
  runner().Advance(0.3);
  EXPECT_FALSE(object) << "removed 1 s after its death";
}

TEST_F(Zombie, AKillingHitPushesTheBodyAwayFromWhereItCameFrom) {
  struct Case {
    const char* what;
    vec3 from;  // relative to the zombie
  };
  const Case cases[] = {{"a bullet from the shooter to the west", {-6, 0, 0}},
                        {"a rocket bursting to the north", {0, 0, 1.5f}}};
  for (const Case& c : cases) {
    ZombieMovement& z = AddZombie({10, 0, -10});
    runner().Frame();
    const vec3 at = z.transform().position();
    Kill(z, at + c.from, 0.05f);
    const vec3 push = Bones(z)[0]->velocity();
    // Height is left out, so an upward kick cannot pass for a push. For a hit from (-6, 0, 0) the
    // expected direction is +x, for one from (0, 0, 1.5) it is -z, and the speed along it must
    // exceed 1.
    EXPECT_GT(glm::dot(vec2(push.x, push.z), -glm::normalize(vec2(c.from.x, c.from.z))), 1) << c.what;
    // The next zombie appears on the same spot; the frame after the destruction clears this body
    // away first.
    scene().Destroy(z.gameObject());
    runner().Frame();
  }
}

TEST_F(Zombie, AZombieWithoutCoinsDropsNoGold) {
  // The second argument picks another kind of zombie. Its death must leave the loot list empty,
  // where the default kind drops kZombieCoins pieces.
  ZombieMovement& boss = AddZombie({10, 0, 10}, "test/boss");
  runner().Frame();
  Kill(boss);
  EXPECT_TRUE(Loot(ResourceType::GOLD).empty());
}

TEST_F(Zombie, AFreezeSlowsItUntilFourSecondsAfterTheLastOne) {
  ZombieMovement& z = AddZombie({12, 0, 12});
  runner().Frame();
  // The animator's own speed is the base for both later checks: freezing scales it by 0.5 /
  // kZombieSpeed, the same ratio as the walk, and the thaw must bring back exactly this value.
  const float playback = z.animatorController->speed;
  z.Freeze();
  EXPECT_EQ(z.gameObject().layer(), 22);
  EXPECT_EQ(z.currentSpeed, 0.5f);
  EXPECT_FLOAT_EQ(z.animatorController->speed, playback * 0.5f / test::kZombieSpeed) << "the walk slows with it";
  EXPECT_TRUE(z.freezeParticle->isPlaying());
  EXPECT_TRUE(z.freezeAudioSource->isPlaying());
  runner().Advance(3);
  z.Freeze();
  // Now 6.9 s after the first freeze but only 3.9 s after the second. Had the second not restarted
  // the count, the zombie would have thawed at 4 s. Another 0.2 s makes 4.1 and ends it.
  runner().Advance(3.9);
  EXPECT_EQ(z.gameObject().layer(), 22) << "4 s after the second freeze, not the first";
  runner().Advance(0.2);
  EXPECT_EQ(z.gameObject().layer(), 11);
  EXPECT_EQ(z.currentSpeed, test::kZombieSpeed);
  EXPECT_FLOAT_EQ(z.animatorController->speed, playback);
}

TEST_F(Zombie, AFlameBurnsAtMostATickEveryTenthOfASecondAndSilently) {
  ZombieMovement& z = AddZombie({12, 0, 12});
  // Far more than a second of flames can take, so the zombie cannot die and cut the count short.
  z.maxHealth = z.health = 1000;
  runner().Frame();
  GameObject& flame = scene().CreateObject("Flame");
  flame.SetLayer(23);
  flame.transform().SetPosition(z.transform().position() + vec3(0, 1, 0));
  flame.AddComponent<Flame>().damage = 2;
  auto& volume = flame.AddComponent<SphereCollider>();
  volume.SetRadius(1);
  volume.SetTrigger(true);
  GameObject& second = scene().CreateObject("Flame2");  // a second flame on it changes nothing
  second.SetLayer(23);
  second.transform().SetPosition(z.transform().position() + vec3(0, 1, 0));
  second.AddComponent<Flame>().damage = 2;
  auto& volume2 = second.AddComponent<SphereCollider>();
  volume2.SetRadius(1);
  volume2.SetTrigger(true);
  z.isAttacking = true;  // stands in the flame
  runner().Advance(1);
  const float taken = 1000 - z.health;
  // At one tick per 0.1 s, a second holds about ten ticks of 2 damage; the bounds allow 8 to 11,
  // that is 16 to 22. Two flames ticking separately would take about 40 and fail the upper bound.
  EXPECT_GE(taken, 2 * 8);
  EXPECT_LE(taken, 2 * 11);
  EXPECT_FALSE(HitSound(z).isPlaying());
}

// An explosion damages the zombies in its sphere: each once, however many of its colliders it
// reaches, and none that is already dead.
TEST_F(Zombie, ASearchFindsEachLiveZombieOnce) {
  ZombieMovement& a = AddZombie({10, 0, 10});
  ZombieMovement& b = AddZombie({11, 0, 10});
  ZombieMovement& dead = AddZombie({10, 0, 11});
  // A child collider on the zombie's layer gives the search a second way to reach the same zombie,
  // which would list it twice if hits were not merged.
  GameObject& extra = scene().CreateObject("Armour", &a.transform());
  extra.SetLayer(11);
  extra.AddComponent<SphereCollider>().SetRadius(0.5f);
  runner().Frame();
  Kill(dead);
  std::vector<ZombieMovement*> found;
  std::vector<Collider*> hits;
  ZombiesInSphere(scene(), {10.5f, 1, 10.5f}, 3, LayerBit(11) | LayerBit(22) | LayerBit(13), found, hits);
  // The whole list is compared, so a repeated entry, the dead zombie or a changed order all fail.
  EXPECT_EQ(found, (std::vector<ZombieMovement*>{&a, &b}));
}

// A crowd out of the camera's sight walks, strikes and dies as ever; only its limbs are not posed.
TEST_F(Zombie, OutOfTheCamerasViewAZombiesLimbsAreNotPosed) {
  GameObject& camera = scene().CreateObject("Camera");
  camera.transform().SetPosition({0, 15, -19});
  camera.transform().SetRotation(EulerDegrees(50, 0, 0));
  camera.AddComponent<render::Camera>();
  camera.AddComponent<CameraView>();
  ZombieMovement& seen = AddZombie({0, 0, 6});
  ZombieMovement& unseen = AddZombie({17, 0, -10});  // far to the side
  // Both get the same culling mode, so whether the camera sees them is the only difference between
  // the two.
  for (ZombieMovement* z : {&seen, &unseen}) {
    z->animatorController->cullingMode = anim::Animator::Culling::CullUpdateTransforms;
  }
  runner().Frame();  // the camera's view is known from the next frame on
  const quat seenPose = seen.bodyParts[0]->transform().localRotation();
  const quat unseenPose = unseen.bodyParts[0]->transform().localRotation();
  const vec3 from = unseen.transform().position();
  runner().Advance(0.3);
  EXPECT_NE(seen.bodyParts[0]->transform().localRotation(), seenPose) << "walking, posed";
  EXPECT_EQ(unseen.bodyParts[0]->transform().localRotation(), unseenPose) << "walking, not posed";
  // Its root has moved while its limbs kept their pose: culling may skip the bones, but not the
  // walk.
  EXPECT_GT(glm::distance(unseen.transform().position(), from), 0.4f) << "it walks all the same";
}

TEST_F(Zombie, ItsBarComesWithTheFirstHitFollowsItHidesWhenLeftAloneAndGoesWithIt) {
  ZombieMovement& z = AddZombie({12, 0, 12});
  runner().Frame();
  EXPECT_FALSE(z.canvas);
  z.GetDamage(4, 0, vec3(0), false);
  ASSERT_TRUE(z.canvas);
  ZombieCanvas& bar = *z.canvas;
  const Ref<GameObject> object(bar.gameObject());
  // A hit of 4 takes 0.4 of the health, and the bar is 100 wide, so the right edge of the red fill
  // moves in by 40.
  EXPECT_FLOAT_EQ(bar.redMask->offsetMax().x, -0.4f * 100);
  runner().Advance(0.5);
  // Only x and z are compared, because the bar may hang at a height of its own.
  EXPECT_NEAR(glm::distance(vec2(bar.transform().position().x, bar.transform().position().z),
                            vec2(z.transform().position().x, z.transform().position().z)),
              0, 1e-4f);
  runner().Advance(3);
  EXPECT_FALSE(bar.gameObject().activeSelf()) << "hidden 3 s after the last hit";
  z.ShowCanvas();
  EXPECT_TRUE(bar.gameObject().activeSelf());
  EXPECT_EQ(z.canvas.get(), &bar) << "the same bar again";
  Kill(z);
  runner().Frame();
  EXPECT_FALSE(object) << "destroyed at the death";
}

TEST_F(Zombie, ABarWhoseZombieIsGoneRemovesItself) {
  ZombieMovement& z = AddZombie({12, 0, 12});
  runner().Frame();
  z.ShowCanvas();
  const Ref<GameObject> bar(z.canvas->gameObject());
  bar->GetComponent<ZombieCanvas>()->zombie.Reset();  // as if its zombie had gone without a word
  // Two frames leave room for the bar to notice the empty reference and for its destruction to
  // take effect.
  runner().Frames(2);
  EXPECT_FALSE(bar);
}

}  // namespace
}  // namespace eh::game

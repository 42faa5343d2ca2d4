// Damage, death and respawn, with their camera shake, sound and vibration.
#include "engine/audio/audio_source.h"
#include "engine/render/camera.h"
#include "game/player/player_fixture.h"

namespace eh::game {
namespace {

using haptics::HapticPreset;
using test::PlayerFixture;

std::string Number(test::PlayerFixture& f) { return f.part("HealthBar/Number").GetComponent<ui::Text>()->text(); }
// The right edge of the green mask relative to the full bar, which is 160 wide: 0 at full health,
// -160 when empty.
float GreenRight(test::PlayerFixture& f) { return f.bar().greenMask->offsetMax().x; }

TEST_F(PlayerFixture, HealthThatReachesExactlyZeroKillsAndLaterHitsChangeNothing) {
  StartLevel();
  EXPECT_EQ(controller().health, 100);
  EXPECT_EQ(Number(*this), "100") << "the bar shows full health from the start";

  // Halves are exact in a float, so the health can be compared with EXPECT_EQ: 100 - 62.5 = 37.5.
  // The bar loses 62.5 / 100 of 160, which puts its edge at -100.
  controller().GetDamage(62.5f);
  EXPECT_EQ(controller().health, 37.5f);
  EXPECT_EQ(Number(*this), "37.5");
  EXPECT_FLOAT_EQ(GreenRight(*this), -0.625f * 160);
  EXPECT_TRUE(controller().enabled());

  controller().GetDamage(37.5f);
  EXPECT_EQ(controller().health, 0);
  EXPECT_EQ(Number(*this), "0");
  EXPECT_FLOAT_EQ(GreenRight(*this), -160);
  EXPECT_FALSE(controller().enabled());
  EXPECT_FALSE(movement().enabled());
  EXPECT_FALSE(controller().triggerColider->enabled());
  runner().Frame();
  EXPECT_EQ(animator().stateName(), "dead");
  // The list covers both hits: the first gave MediumImpact, and the deadly one gave Failure in its
  // place, not in addition.
  EXPECT_EQ(haptics().recorder().presets(),
            (std::vector<HapticPreset>{HapticPreset::MediumImpact, HapticPreset::Failure}));

  auto* source = player().GetComponent<audio::AudioSource>();
  // Silences the earlier sounds, so that only a sound started by the next hit could make isPlaying
  // true.
  source->Stop();
  controller().GetDamage(10);
  EXPECT_EQ(controller().health, 0);
  EXPECT_EQ(Number(*this), "0");
  EXPECT_FALSE(source->isPlaying()) << "no hit sound once dead";
  EXPECT_EQ(haptics().recorder().presets().size(), 2u);
}

TEST_F(PlayerFixture, OverkillShowsZeroHealth) {
  StartLevel();
  // Health is held at 0 instead of going to -150; unclamped, the mask's edge would land at -400,
  // far past the empty bar's -160.
  controller().GetDamage(250);
  EXPECT_EQ(controller().health, 0);
  EXPECT_EQ(Number(*this), "0");
  EXPECT_FLOAT_EQ(GreenRight(*this), -160);
}

struct SwitchCase {
  bool sound;
  bool vibrations;
};

TEST_F(PlayerFixture, AHitPlaysTheHitSoundAndAPulseOnlyWithTheirSwitchesOn) {
  // The four combinations show that neither switch affects the other's output.
  const SwitchCase cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
  StartLevel();
  auto* source = player().GetComponent<audio::AudioSource>();
  for (const SwitchCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "sound " << c.sound << ", vibrations " << c.vibrations);
    data().sound = c.sound;
    data().vibrations = c.vibrations;
    // The sound and the recorded pulses of the previous case must go first, or they would be taken
    // for this hit's.
    source->Stop();
    haptics().recorder().Clear();
    controller().GetDamage(1);
    EXPECT_EQ(source->isPlaying(), c.sound);
    if (c.sound) {
      EXPECT_EQ(source->playingClip()->name(), "player_hit");
    }
    EXPECT_EQ(haptics().recorder().presets(),
              c.vibrations ? std::vector<HapticPreset>{HapticPreset::MediumImpact} : std::vector<HapticPreset>{});
  }
}

TEST_F(PlayerFixture, AHitShakesTheMainCameraAndItSettlesBack) {
  StartLevel();
  GameObject& cameraObject = scene().CreateObject("MainCamera");
  // The tilt makes the rest pose differ from no rotation, so a shake that settled to zero instead
  // of the authored pose would fail.
  cameraObject.transform().SetLocalEulerAngles({50, 0, 0});
  gameData().mainCamera = &cameraObject.AddComponent<render::Camera>();
  const quat rest = cameraObject.transform().localRotation();
  controller().GetDamage(5);
  runner().Frames(2);
  EXPECT_LT(std::abs(glm::dot(cameraObject.transform().localRotation(), rest)), 1 - 1e-9f) << "shaking";
  runner().Advance(0.1);
  const quat after = cameraObject.transform().localRotation();
  EXPECT_NEAR(std::abs(glm::dot(after, rest)), 1, 1e-6f) << "back where it was";
}

TEST_F(PlayerFixture, ResetRespawnsAnIdlePlayerThatWorksAgain) {
  // Starting away from the origin tells a return to the start apart from a plain move to zero.
  StartLevel(vec3(2, 0, 0));
  test::TestHarvestable& home = AddHarvestable("Home", {2, 0, 1.2f}, 100);
  AddHarvestable("Far", {8, 0, 1.2f}, 100);
  // About 7.2 m from the start, so out of the 5 m weapon range there, but only 4 m from the player
  // once he stands at x = 8.
  GameObject& zombie = AddEnemy("Zombie", {8, 0, -4});
  // Walks off to the far tree and dies there while chopping.
  Walk({1, 0}, 1.5);
  // The walk of 1.5 s at 4 m/s covered 6 m, from x = 2 to x = 8, within the 1.5 m radius of Far.
  // Work goes on there although the zombie is in weapon range.
  runner().Advance(0.2);
  ASSERT_TRUE(controller().isInteracting);
  scene().Destroy(zombie);
  controller().GetDamage(100);
  // The death clip lasts 1 s and turns Model by -90 degrees over that time, so this plays it to
  // the end.
  runner().Advance(1.0);
  ASSERT_EQ(animator().stateName(), "dead");
  ASSERT_NE(part("Model").transform().localRotation(), quat(1, 0, 0, 0)) << "lying down";

  controller().Reset();
  // Death disabled the controller and the movement; both are enabled here after Reset, which
  // brings the player back to the start first.
  controller().SetEnabled(true);
  movement().SetEnabled(true);
  EXPECT_EQ(controller().health, 100);
  EXPECT_EQ(Number(*this), "100");
  EXPECT_FLOAT_EQ(GreenRight(*this), 0);
  test::ExpectNear(player().transform().position(), vec3(2, 0, 0), 1e-5f, "back at the start");
  EXPECT_EQ(animator().stateName(), "idle");
  EXPECT_EQ(part("Model").transform().localRotation(), quat(1, 0, 0, 0)) << "standing again";
  EXPECT_FALSE(animator().GetBool("isRunning"));
  EXPECT_FALSE(controller().isInteracting);
  EXPECT_FALSE(controller().isShooting);
  EXPECT_TRUE(controller().triggerColider->enabled());

  // The trigger volume finds what is in reach of the respawn point, and only that.
  runner().Frame();
  // Far was being chopped at the moment of death; had it stayed in the list, the count would be 2.
  ASSERT_EQ(controller().targets.size(), 1u);
  EXPECT_EQ(controller().targetObject.get(), &home.gameObject());
  // A nudge of 0.04 s moves the player about 0.16 m, so Home stays in reach. The 0.6 s that follow
  // take in the blow at 0.5 s of the chop clip but not the next one at 1.5 s, hence exactly one.
  Walk({0, 0.2f}, 0.04);
  runner().Advance(0.6);
  EXPECT_EQ(Blows("Home"), 1);
}

TEST_F(PlayerFixture, ARespawnAfterDyingMidShotShootsAgain) {
  StartLevel();
  GameObject& zombie = AddEnemy("Zombie", {0, 0, -3});
  runner().Advance(0.2);
  ASSERT_TRUE(controller().isShooting);
  // Death interrupts the shot before the clip's StopShooting event at 0.5 s, so Reset has to clear
  // the shooting state itself; otherwise it would linger into the new life.
  controller().GetDamage(100);
  runner().Advance(0.5);
  controller().Reset();
  controller().SetEnabled(true);
  movement().SetEnabled(true);
  // Bullets stay where they were fired, so those from before the death are still counted. The 0.2
  // s below include the shot at 0.1 s and end before one at 0.6 s could follow, which makes it one
  // more.
  const size_t before = Bullets().size();
  runner().Advance(0.2);
  EXPECT_EQ(controller().enemyTarget.get(), &zombie);
  EXPECT_TRUE(controller().isShooting);
  EXPECT_EQ(Bullets().size(), before + 1);
}

TEST_F(PlayerFixture, TheShootingAreaAndHealthBarAreShownOnRequest) {
  StartLevel();
  EXPECT_FALSE(part("ShootingArea").activeSelf());
  controller().ToggleShootingArea(true);
  EXPECT_TRUE(part("ShootingArea").activeSelf());
  controller().ToggleShootingArea(false);
  EXPECT_FALSE(part("ShootingArea").activeSelf());
  controller().ShowHideHealthProgressBar(false);
  EXPECT_FALSE(part("HealthBar").activeSelf());
  controller().ShowHideHealthProgressBar(true);
  EXPECT_TRUE(part("HealthBar").activeSelf());
}

}  // namespace
}  // namespace eh::game

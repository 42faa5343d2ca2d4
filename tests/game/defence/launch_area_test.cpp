// The firework's launch zone: a second of standing still on it launches the wave, once.
#include "game/defence/launch_area.h"

#include "defence_fixture.h"
#include "engine/audio/audio_source.h"
#include "engine/render/particle_system.h"
#include "engine/ui/image.h"
#include "game/economy/building.h"
#include "game/economy/building_area.h"

namespace eh::game {
namespace {

using haptics::HapticPreset;

struct Launch : test::DefenceFixture {
  // The save is written before the level starts, so the firework loads at level 2, whose model L2
  // holds the launch zone. The last call drops the pulses recorded during loading, so the tests
  // compare only what a launch adds.
  void SetUp() override {
    store().Save("buildingLevels", save::IntMap{{"Campfire", 1}, {"Firework", 2}});  // loaded
    test::DefenceOptions options;
    options.launchZone = true;
    StartDefence(options);
    Pulses();
  }
  Building& Firework() { return *gameData().fireworkBuilding; }
  LaunchArea& Zone() {
    return *scene().Find("Slots/Firework/Firework/Levels/L2/LaunchZone")->GetComponent<LaunchArea>();
  }
  // Runs from 1 (a full second left) down to 0: after 0.9 s of standing still it reads about 0.1.
  float Countdown() { return Zone().progressBar->fillAmount(); }
  // The player stands (or walks, `moving`) on the zone, or away from it.
  void OnZone(bool moving = false) {
    // Moves the player by position, so the zone learns of it only once the runner advances; read
    // isPlayerInside after that, not straight after this call.
    Release();
    player().transform().SetPosition(Zone().transform().position());
    controller().isMoving = moving;
  }
  void OffZone() {
    controller().isMoving = false;
    player().transform().SetPosition(test::kPlayerStart);
  }
  bool Launched() { return waves().startingSoon; }
  audio::AudioSource& Sound() { return *scene().Find("Sparks")->GetComponent<audio::AudioSource>(); }
};

TEST_F(Launch, ASecondOfStandingStillLaunchesTheWaveOnce) {
  OnZone();
  runner().Advance(0.1);
  ASSERT_TRUE(Zone().isPlayerInside);
  EXPECT_TRUE(Zone().progressCanvas->activeSelf());
  EXPECT_FALSE(Zone().animator->enabled()) << "its idle animation stops while the player stands on it";
  runner().Advance(0.8);
  EXPECT_FALSE(Launched());
  EXPECT_NEAR(Countdown(), 0.1f, 0.05f);
  // 0.9 s have passed, so the launch must come between 0.9 and 1.1 s.
  ASSERT_TRUE(runner().RunUntil([&] { return Launched(); }, 0.2)) << "about 1 s in all";

  EXPECT_TRUE(scene().Find("Sparks")->GetComponent<render::ParticleSystem>()->isPlaying());
  EXPECT_TRUE(Sound().isPlaying());
  EXPECT_EQ(Pulses(), std::vector<HapticPreset>{HapticPreset::HeavyImpact});
  EXPECT_EQ(Firework().buildingLevel, 1) << "back to built: it must be refilled";
  EXPECT_EQ(store().Load<save::IntMap>("buildingLevels")->at("Firework"), 1);
  EXPECT_FALSE(Zone().isPlayerInside);
  EXPECT_FALSE(Zone().model->activeSelf());
  EXPECT_FALSE(Zone().gameObject().activeInHierarchy()) << "its loaded model is hidden";
  // One frame more, so that a scale animation started by the drop in level would show in
  // localScale.
  runner().Frame();
  EXPECT_EQ(Firework().transform().localScale(), vec3(1)) << "a launch does not pop the firework";
}

TEST_F(Launch, WalkingOnTheZonePausesTheCountdownWithoutResettingIt) {
  OnZone();
  runner().Advance(0.6);
  OnZone(true);
  runner().Advance(0.3);
  EXPECT_FALSE(Launched());
  OnZone();
  // Standing adds up to 0.6 + 0.3 = 0.9 s. Had the walk counted too, 1.2 s would have launched by
  // now; had it reset the countdown, 0.5 s at most would not launch below.
  runner().Advance(0.3);
  EXPECT_FALSE(Launched());
  EXPECT_TRUE(runner().RunUntil([&] { return Launched(); }, 0.2)) << "at the end of the last 0.4 s";
}

TEST_F(Launch, SteppingOutResetsTheCountdownAndComingBackNeedsAFullSecond) {
  OnZone();
  runner().Advance(0.9);
  OffZone();
  // Long enough for the animator, which comes back 0.15 s after the exit.
  runner().Advance(0.3);
  EXPECT_FALSE(Zone().isPlayerInside);
  EXPECT_EQ(Countdown(), 1);
  EXPECT_FALSE(Zone().progressCanvas->activeSelf());
  EXPECT_TRUE(Zone().animator->enabled()) << "its idle animation again, 0.15 s after the exit";
  OnZone();
  // Had the 0.1 s left from the first visit been kept, this would launch.
  runner().Advance(0.9);
  EXPECT_FALSE(Launched());
  EXPECT_TRUE(runner().RunUntil([&] { return Launched(); }, 0.2));
}

TEST_F(Launch, WithSoundAndVibrationOffALaunchIsSilent) {
  data().sound = false;
  data().vibrations = false;
  OnZone();
  ASSERT_TRUE(runner().RunUntil([&] { return Launched(); }, 1.5));
  EXPECT_FALSE(Sound().isPlaying());
  EXPECT_TRUE(Pulses().empty());
  EXPECT_EQ(Firework().buildingLevel, 1);
}

TEST_F(Launch, RefillingTheFireworkShowsTheZoneAgainReadyToCount) {
  OnZone();
  ASSERT_TRUE(runner().RunUntil([&] { return Launched(); }, 1.5));
  // Leaves the zone so that the later OnZone() is a new entry.
  OffZone();
  runner().Frame();
  waves().StartWave();
  // Wave A spawns its 2 zombies 1 s apart, so both are out to be killed.
  runner().Advance(2.1);
  for (ZombieMovement* z : Zombies()) Kill(*z);
  waves().ClearWorld(false);
  Firework().Upgrade();  // the refill zone paid
  EXPECT_EQ(Firework().buildingLevel, 2);
  EXPECT_TRUE(Zone().gameObject().activeInHierarchy());
  EXPECT_TRUE(Zone().model->activeSelf());
  EXPECT_EQ(Countdown(), 1);
  OnZone();
  EXPECT_TRUE(runner().RunUntil([&] { return Launched(); }, 1.5)) << "the next wave";
}

}  // namespace
}  // namespace eh::game

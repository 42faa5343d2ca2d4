// The player's animation parameters and sounds.
#include "engine/audio/audio_source.h"
#include "game/player/player_fixture.h"

namespace eh::game {
namespace {

using test::PlayerFixture;

struct CollectCase {
  ResourceType type;
  int32_t amount;
  const char* clip;  // nullptr: no sound
};

TEST_F(PlayerFixture, CollectingPlaysTheGoldOrTheResourceSoundWithTheSoundOn) {
  // A gain plays a sound, with gold having its own clip; a loss (-5) or a change of 0 must stay
  // silent even with the sound on.
  const CollectCase cases[] = {
      {ResourceType::GOLD, 1, "collect_gold"}, {ResourceType::WOOD, 3, "collect"},  {ResourceType::STONE, 1, "collect"},
      {ResourceType::ORE, 2, "collect"},       {ResourceType::PLANK, 1, "collect"}, {ResourceType::INGOT, 5, "collect"},
      {ResourceType::GOLD, -5, nullptr},       {ResourceType::WOOD, 0, nullptr},
  };
  StartLevel();
  auto* source = player().GetComponent<audio::AudioSource>();
  for (bool sound : {true, false}) {
    data().sound = sound;
    for (const CollectCase& c : cases) {
      SCOPED_TRACE(testing::Message() << NameOf(c.type) << " " << c.amount << (sound ? "" : ", sound off"));
      // Without this, a clip still playing from the case before would make a silent case look as
      // if it had played.
      source->Stop();
      data().BalanceChanged(c.type, c.amount);
      const bool plays = sound && c.clip;
      ASSERT_EQ(source->isPlaying(), plays);
      if (plays) {
        EXPECT_EQ(source->playingClip()->name(), c.clip);
      }
    }
  }
}

TEST_F(PlayerFixture, ANewSoundCutsOffTheOnePlaying) {
  StartLevel();
  auto* source = player().GetComponent<audio::AudioSource>();
  data().BalanceChanged(ResourceType::GOLD, 1);
  ASSERT_TRUE(source->isPlaying());
  // The gold clip has had no time to end, so finding player_hit on the same source shows that the
  // new sound replaced it.
  controller().GetDamage(1);
  EXPECT_EQ(source->playingClip()->name(), "player_hit");
}

TEST_F(PlayerFixture, AnimationParametersFollowTheOperations) {
  StartLevel();
  PlayerAnimationController& a = *player().GetComponent<PlayerAnimationController>();
  const std::pair<std::function<void()>, const char*> bools[] = {
      {[&] { a.Run(); }, "isRunning"},
      {[&] { a.Chop(true); }, "isChopping"},
      {[&] { a.Mine(true); }, "isMining"},
      {[&] { a.Shoot(true); }, "isShooting"},
  };
  // No frame runs in this loop, so the parameters are read as the operations leave them, before
  // the animator can act on them.
  for (const auto& [operation, parameter] : bools) {
    operation();
    EXPECT_TRUE(animator().GetBool(parameter)) << parameter;
  }
  a.Stop();
  EXPECT_FALSE(animator().GetBool("isRunning"));
  a.Chop(false);
  a.Mine(false);
  a.Shoot(false);
  runner().Frame();
  ASSERT_EQ(animator().stateName(), "idle");

  // The kick and dead transitions name no source state and have no fade, so one frame is enough to
  // enter either. Dead arrives one frame into the 0.5 s kick and must cut it short.
  a.OpenChest();
  runner().Frame();
  EXPECT_EQ(animator().stateName(), "kick");
  a.Dead();
  runner().Frame();
  EXPECT_EQ(animator().stateName(), "dead");

  a.Run();
  a.Shoot(true);
  a.Chop(true);
  // No transition of the test animator leads out of dead. Reset therefore has to put the state
  // back itself as well as clear the parameters, and the checks below run without a frame in
  // between.
  a.Reset();
  EXPECT_FALSE(animator().GetBool("isRunning"));
  EXPECT_FALSE(animator().GetBool("isShooting"));
  EXPECT_FALSE(animator().GetBool("isChopping"));
  EXPECT_EQ(animator().stateName(), "idle") << "rebound to the default state";
}

TEST_F(PlayerFixture, TheHealthBarKeepsFacingTheCameraWhileThePlayerTurns) {
  StartLevel();
  GameObject& bar = part("HealthBar");
  // This local rotation can stand for the world rotation because the player starts unturned.
  const quat authored = bar.transform().localRotation();
  Push({-1, 0});
  runner().Advance(0.5);
  ASSERT_NEAR(player().transform().forward().x, -1, 1e-3f);
  // The absolute value is needed because a quaternion and its negative are the same rotation.
  EXPECT_NEAR(std::abs(glm::dot(bar.transform().rotation(), authored)), 1, 1e-6f);
}

}  // namespace
}  // namespace eh::game

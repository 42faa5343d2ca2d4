// Loot items: the pickup delay, the flight to the player, collection and its feedback.
#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "game/gathering/gathering_fixture.h"

namespace eh::game {
namespace {

using haptics::HapticPreset;
using test::GatheringFixture;

// The item's collider stays off until the delay has passed, so both ways of meeting it are tried:
// a player who is there when it switches on, and one who arrives later. Each pass starts the scene
// anew, which is why the balance is expected to begin at 0 both times.
TEST_F(GatheringFixture, AnItemMetBeforeItsDelayIsPickedUpOnlyWhenMetAfterIt) {
  for (bool staysOnIt : {true, false}) {
    SCOPED_TRACE(staysOnIt ? "the player stays on it" : "the player steps off and comes back");
    StartGathering();
    const vec3 at = player().transform().position();
    const Ref<ResourceItem> log(Place("test/log", at).GetComponent<ResourceItem>());
    EXPECT_FALSE(log->collider->enabled()) << "off from the start";
    runner().Advance(0.5);
    if (!staysOnIt) player().transform().SetPosition(at + vec3(5, 0, 0));
    // With the 0.5 s before, this stops 0.1 s short of the delay; the 0.2 s further down end 0.1 s
    // past it.
    runner().Advance(test::kPickupDelay - 0.6);
    ASSERT_TRUE(log);
    EXPECT_FALSE(log->target) << "met before its delay";
    EXPECT_EQ(Balance(ResourceType::WOOD), 0);

    runner().Advance(0.2);
    if (staysOnIt) {
      EXPECT_FALSE(log) << "switched on under the player: met at once, and collected";
    } else {
      ASSERT_TRUE(log);
      EXPECT_TRUE(log->collider->enabled());
      EXPECT_FALSE(log->target) << "pickable, but the player is away";
      // The collider is already on, so coming back is a new meeting; three frames are enough for
      // the contact and the collection.
      player().transform().SetPosition(at);
      runner().Frames(3);
      EXPECT_FALSE(log) << "met after its delay";
    }
    EXPECT_EQ(Balance(ResourceType::WOOD), test::kLogAmount);
  }
}

TEST_F(GatheringFixture, AnItemIsCollectedWithinHalfAMetreOnceAndGoneInThatFrame) {
  struct Case {
    float distance;  // [m] between item and target when the flight starts
    bool collectedAtOnce;
  };
  // Half a metre itself still counts as reached, while 0.52 m lies just outside and needs some
  // flight first.
  const Case cases[] = {{0.5f, true}, {0.25f, true}, {0.52f, false}};
  StartGathering();
  float x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("from " + std::to_string(c.distance) + " m");
    x += 10;
    // A bare object will do as the target: the flight needs its position, not a player.
    GameObject& target = scene().CreateObject("Target");
    target.transform().SetPosition({x + c.distance, 0, 10});
    ResourceItem& log = *Place("test/log", {x, 0, 10}).GetComponent<ResourceItem>();
    const Ref<GameObject> item(log.gameObject());
    log.speed = 0;  // the first frame of the flight does not move it
    // The cases share one balance, so each is measured from what the earlier ones left.
    const int32_t before = Balance(ResourceType::WOOD);
    log.Collect(Ref<GameObject>(target));
    runner().Frame();
    EXPECT_EQ(!item, c.collectedAtOnce);
    EXPECT_EQ(Balance(ResourceType::WOOD), before + (c.collectedAtOnce ? test::kLogAmount : 0));
    // Time for the 0.52 m item to pick up speed and arrive, and for a second payout to show if an
    // item collected at once were counted again.
    runner().Frames(10);
    EXPECT_FALSE(item);
    EXPECT_EQ(Balance(ResourceType::WOOD), before + test::kLogAmount) << "counted once";
  }
}

TEST_F(GatheringFixture, TheFlightSpeedsUpBy25MetresPerSecondEverySecond) {
  StartGathering();
  GameObject& target = scene().CreateObject("Target");
  target.transform().SetPosition({0, 0, 30});
  ResourceItem& log = *Place("test/log", {0, 0, 10}).GetComponent<ResourceItem>();
  log.Collect(Ref<GameObject>(target));
  const float dt = runner().frameTime();
  // The expected path is worked out alongside the real one, from a starting speed of 4 m/s. The
  // target is 20 m away, so the item is still in flight for all the frames compared.
  float z = 10, speed = 4;
  for (int frame = 0; frame < 20; ++frame) {
    runner().Frame();
    // Each frame moves by the speed it began with and speeds up afterwards. After two frames z is
    // 10 + 4 dt + (4 + 25 dt) dt; the other order would be 25 dt² ahead from the first frame on.
    z += speed * dt;
    speed += 25 * dt;
    ASSERT_NEAR(log.transform().position().z, z, 1e-3f) << "frame " << frame;
  }
  EXPECT_NEAR(log.speed, speed, 1e-3f);
  const Ref<GameObject> item(log.gameObject());
  // Covering 20 m from 4 m/s at 25 m/s² takes about 1.1 s in all, so 2 s leaves room.
  ASSERT_TRUE(runner().RunUntil([&] { return !item; }, 2));
  EXPECT_EQ(Balance(ResourceType::WOOD), test::kLogAmount);
}

TEST_F(GatheringFixture, AnItemWhoseTargetIsGoneStaysWhereItIs) {
  StartGathering();
  GameObject& target = scene().CreateObject("Target");
  target.transform().SetPosition({0, 0, 30});
  ResourceItem& log = *Place("test/log", {0, 0, 10}).GetComponent<ResourceItem>();
  log.Collect(Ref<GameObject>(target));
  runner().Frame();
  scene().Destroy(target);
  // The position is noted a frame after the target was destroyed, so movement from before that
  // does not count against the item.
  runner().Frame();
  const vec3 stopped = log.transform().position();
  runner().Advance(1);
  EXPECT_EQ(log.transform().position(), stopped);
  EXPECT_EQ(Balance(ResourceType::WOOD), 0);
}

// Tries the six templates under all four settings of the two switches, 24 items in one scene, and
// follows each from appearing to being collected.
TEST_F(GatheringFixture, ItemsPulseAndSoundOnlyWithTheirSwitchesOn) {
  struct Case {
    const char* templateName;
    ResourceType type;
    bool pulsesWhenThrown;  // with vibrations on
  };
  const Case cases[] = {
      {"test/coin", ResourceType::GOLD, false},   {"test/log", ResourceType::WOOD, true},
      {"test/stone", ResourceType::STONE, true},  {"test/ore", ResourceType::ORE, false},
      {"test/plank", ResourceType::PLANK, false}, {"test/ingot", ResourceType::INGOT, false},
  };
  StartGathering();
  float x = 0;
  for (bool vibrations : {true, false}) {
    for (bool sound : {true, false}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.templateName) + (vibrations ? ", vibrations on" : ", vibrations off") +
                     (sound ? ", sound on" : ", sound off"));
        // The switches are set before the item is placed, because it pulses and starts its sound
        // as it appears.
        data().vibrations = vibrations;
        data().sound = sound;
        // Reading the pulses also clears them, so this drops what came earlier and each later
        // check sees just the pulses since the last reading.
        Pulses();
        x += 5;
        ResourceItem& item = *Place(c.templateName, {x, 0, 10}).GetComponent<ResourceItem>();
        const std::vector<HapticPreset> appear = {HapticPreset::LightImpact};
        EXPECT_EQ(Pulses(), vibrations && c.pulsesWhenThrown ? appear : std::vector<HapticPreset>{});
        // The sound is checked where a template has a source of its own; the others pass without
        // it.
        if (audio::AudioSource* source = item.audioSource.get()) {
          EXPECT_EQ(source->enabled(), sound);
          EXPECT_EQ(source->isPlaying(), sound) << "its own sound plays on appearing, with sound on only";
        }
        GameObject& target = scene().CreateObject("Target");
        // 0.2 m is within the pickup distance, so the single frame below collects the item.
        target.transform().SetPosition({x, 0, 10.2f});
        item.Collect(Ref<GameObject>(target));
        runner().Frame();
        const std::vector<HapticPreset> collected = {HapticPreset::Selection};
        // Being collected pulses for each type while vibrations are on, unlike appearing, where
        // just the log and the stone do.
        EXPECT_EQ(Pulses(), vibrations ? collected : std::vector<HapticPreset>{});
      }
    }
  }
  // One stone is collected under each of the four settings and adds 1 each time, so neither switch
  // affects the payout.
  EXPECT_EQ(Balance(ResourceType::STONE), 4);
}

}  // namespace
}  // namespace eh::game

// The event sounds: each plays on the manager's one source only while sound is on, a new one
// cuts off the one playing, and the game's moments call them at the right time: building and
// upgrading (never the firework's launch), the turret choice, and a locked area's opening.
// Turning sound off at run time also silences the loops that already play.
#include "ambience_fixture.h"
#include "game/economy/locked_area.h"
#include "game/economy/purchase_area_zone.h"
#include "game/ui/turret_card.h"

namespace eh::game {
namespace {

using test::BuildingJson;
using test::SlotJson;
using test::ZoneJson;

// Ties an event method to the clip that the fixture's level gives it. The method is held as a
// member pointer, so one test body can call it on the manager of the level just started.
struct EventCase {
  const char* name;
  void (GameAudioManager::*play)();
  const char* clip;
};

// The clip names must match those in the fixture's sound objects; a new event needs an entry in
// both places.
const EventCase kEvents[] = {
    {"StoreResource", &GameAudioManager::StoreResource, "storage"},
    {"BuildingBuilt", &GameAudioManager::BuildingBuilt, "building_built"},
    {"BuildingUpgrade", &GameAudioManager::BuildingUpgrade, "building_upgraded"},
    {"WaveStarted", &GameAudioManager::WaveStarted, "wave_started"},
    {"WaveComplete", &GameAudioManager::WaveComplete, "wave_complete"},
    {"WaveFailed", &GameAudioManager::WaveFailed, "wave_failed"},
    {"LevelComplete", &GameAudioManager::LevelComplete, "level_complete"},
    {"AreaPurchased", &GameAudioManager::AreaPurchased, "area_purchased"},
    {"AreaUnlocked", &GameAudioManager::AreaUnlocked, "area_unlocked"},
    {"TurretSelected", &GameAudioManager::TurretSelected, "turret_selected"},
};

class EventSounds : public test::AmbienceFixture, public ::testing::WithParamInterface<EventCase> {};

TEST_P(EventSounds, PlayTheirClipOnlyWhileSoundIsOn) {
  StartWithAudio();
  const EventCase& e = GetParam();
  (sounds().*e.play)();
  EXPECT_EQ(Playing(soundSource()), e.clip);
  EXPECT_EQ(soundSource().playbackPosition(), 0) << "from the start";

  // The first clip may still be playing, so it is stopped; otherwise the check for silence would
  // see the old sound.
  soundSource().Stop();
  data().sound = false;
  (sounds().*e.play)();
  EXPECT_EQ(Playing(soundSource()), "");
  data().sound = true;
  // A few frames pass so that a sound held back while the switch was off would have its chance to
  // start.
  runner().Frames(3);
  EXPECT_EQ(Playing(soundSource()), "") << "a sound missed while sound was off is not played later";
}

INSTANTIATE_TEST_SUITE_P(Events, EventSounds, ::testing::ValuesIn(kEvents),
                         [](const auto& info) { return std::string(info.param.name); });

struct EventSoundTest : test::AmbienceFixture {};

TEST_F(EventSoundTest, ANewEventCutsOffTheOneStillPlaying) {
  StartWithAudio();
  sounds().LevelComplete();
  // Lets the fanfare get under way, so the position of 0 below shows that the new clip started
  // afresh instead of taking over the old position.
  runner().Advance(0.3);
  sounds().AreaPurchased();
  EXPECT_EQ(Playing(soundSource()), "area_purchased");
  EXPECT_EQ(soundSource().playbackPosition(), 0);
  // The length is read now, while the new clip plays, because a silent source may have no clip to
  // ask.
  const double length = soundSource().playingClip()->length();
  // Just past the end of the new clip, when a queued or resumed fanfare would be heard.
  runner().Advance(length + 0.05);
  EXPECT_EQ(Playing(soundSource()), "") << "the fanfare it cut off does not come back";

  sounds().AreaUnlocked();
  runner().Advance(0.5);
  sounds().AreaUnlocked();
  EXPECT_EQ(Playing(soundSource()), "area_unlocked");
  EXPECT_EQ(soundSource().playbackPosition(), 0) << "the same event again starts over";
}

// One upgrade and the sound it must make. The steps of a building continue from one another, so
// their order matters and `before` must match the level the last step left.
struct UpgradeStep {
  const char* building;  // slot and key
  int32_t before;        // the level it is upgraded from
  const char* clip;      // "" for none
};

TEST_F(EventSoundTest, UpgradesSoundByTheLevelBeforeAndTheFireworksLaunchIsSilent) {
  // The sawmill has several price lists so that it can climb from 0 to 3 and pass level 2, the
  // level at which the firework is silent.
  StartWithAudio(
      SlotJson("Sawmill", 5, BuildingJson("Sawmill", "SAWMILL", R"(["WOOD"])", {"[3]", "[4]", "[5]", "[0]"})));
  const UpgradeStep steps[] = {
      {"Firework", 0, "building_built"},
      {"Firework", 1, "building_upgraded"},
      {"Firework", 2, ""},  // the launch: loaded (2) to built (1)
      {"Firework", 1, "building_upgraded"},
      {"Sawmill", 0, "building_built"},
      {"Sawmill", 1, "building_upgraded"},
      {"Sawmill", 2, "building_upgraded"},  // only the firework's 2 is silent
  };
  for (const UpgradeStep& step : steps) {
    SCOPED_TRACE(std::string(step.building) + " from " + std::to_string(step.before));
    Building& b = building(step.building, step.building);
    // Stops at once if the building is not where the step expects it, since the sound depends on
    // the level before the upgrade.
    ASSERT_EQ(b.buildingLevel, step.before);
    // Clears the sound of the step before, which could otherwise pass for this step's, above all
    // at the silent launch.
    soundSource().Stop();
    b.Upgrade();
    EXPECT_EQ(Playing(soundSource()), step.clip);
    runner().Advance(1.1);
  }
  // The firework goes 0, 1, 2, back to 1 by the launch, and to 2 again, while the sawmill climbs
  // straight to 3.
  EXPECT_EQ(building("Firework", "Firework").buildingLevel, 2);
  EXPECT_EQ(building("Sawmill", "Sawmill").buildingLevel, 3);
}

TEST_F(EventSoundTest, ChoosingATurretCardPlaysTheTurretSound) {
  StartWithAudio("", R"({"name": "HUD", "components": [{"type": "GUIController"}]})");
  // The card is made by hand and chosen through Select, so no shop has to be opened and no tap
  // sent.
  TurretCard& card = scene().CreateObject("Card").AddComponent<TurretCard>();
  card.Select();
  EXPECT_EQ(Playing(soundSource()), "turret_selected");
}

// A locked area at x = 20 whose purchase zone asks 3 wood.
const char* kYard = R"({"name": "Yard", "position": [20, 0, 0], "components": [
    {"type": "LockedArea", "areaID": "Yard", "purchaseAreaZone": "./Zone", "resourceTypes": ["WOOD"],
     "resourcePrices": [3], "purchaseStand": "./Stand", "fence": "./Fence"}], "children": [)";

class UnlockSounds : public test::AmbienceFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(UnlockSounds, PurchaseAtOnceUnlockAtAFewTenthsAndTheAreaOffWhenItHasSunk) {
  const bool sound = GetParam();
  // Saved before the level starts, so the setting comes from the loaded save instead of being
  // switched at run time.
  store().Save("sound", sound);
  StartWithAudio("",
                 std::string(kYard) + ZoneJson("Zone", "PurchaseAreaZone", R"("lockedArea": "..")") +
                     R"(, {"name": "Stand"}, {"name": "Fence"}]})",
                 R"("lockedAreas": ["Yard"])");
  GameObject& yard = *scene().Find("Yard");
  // Called directly, so no wood has to be delivered to the zone. The times below count from this
  // moment.
  scene().Find("Yard/Zone")->GetComponent<PurchaseAreaZone>()->UnlockArea();
  const double paid = runner().time().time;
  EXPECT_EQ(Playing(soundSource()), sound ? "area_purchased" : "");

  // Holds the last clip seen playing. With sound off it must stay empty until the end, which also
  // catches a sound that starts and stops on the way.
  std::string heard;
  double unlockedAt = -1;
  runner().RunUntil(
      [&] {
        // Only the first sighting is kept; -1 means that the clip has not been heard yet, and the
        // check below would then fail.
        if (unlockedAt < 0 && Playing(soundSource()) == "area_unlocked") unlockedAt = runner().time().time - paid;
        if (soundSource().isPlaying()) heard = soundSource().playingClip()->name();
        // Ends the wait when the area turns itself off; the 3 seconds are the limit if it never
        // does.
        return !yard.activeSelf();
      },
      3.0);
  const double closed = runner().time().time - paid;
  if (sound) {
    // The tolerance is one frame of 0.02 s, as the sound can start only on a frame, and the tiny
    // extra absorbs rounding in the summed times.
    EXPECT_NEAR(unlockedAt, 0.45, 0.02 + 1e-6) << "within the frame the 0.45 s wait ends";
  } else {
    EXPECT_EQ(heard, "") << "nothing at all with sound off";
  }
  // Checked with sound on and off alike: the sinking must not depend on whether a clip plays.
  EXPECT_NEAR(closed, 1.35, 0.02 + 1e-6) << "the area goes off when its 1.35 s of sinking end";
  EXPECT_NEAR(yard.transform().localPosition().y, -10, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(SoundOnAndOff, UnlockSounds, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "SoundOn" : "SoundOff"); });

TEST_F(EventSoundTest, TurningSoundOffSilencesTheLoopsThatPlayButNotTheMusic) {
  // 20 wood covers the campfire's price of 15, so the delivery has something to take from the
  // balance.
  store().Save("resourcesBalance", save::IntList{0, 20, 0, 0, 0, 0});
  StartWithAudio(SlotJson("Campfire", 0, BuildingJson("Campfire", "CAMPFIRE", R"(["WOOD"])", {"[15]", "[0]"})),
                 R"({"name": "Torch", "components": [
                     {"type": "AudioSource", "clip": "flame_loop", "loop": true, "playOnAwake": true}]})");
  audio::AudioSource& zone = *building("Campfire", "Campfire").buildingArea->audioSource;
  audio::AudioSource& torch = *scene().Find("Torch")->GetComponent<audio::AudioSource>();
  // Puts the player at the campfire's slot, which starts the delivery and with it the zone's loop.
  PlacePlayer({0, 0, 0.3f});
  // Both loops must be heard first, or the silence after the switch would prove nothing.
  ASSERT_TRUE(runner().RunUntil([&] { return zone.isPlaying(); }, 0.5));
  ASSERT_EQ(Playing(torch), "flame_loop");
  ASSERT_EQ(Playing(musicSource()), "delivery_loop") << "the level's calm track";

  data().sound = false;
  // Changing the flag is followed by this call, which is what stops sources already playing; the
  // flag alone is read when a sound is about to start.
  sounds().ApplySoundSetting();
  EXPECT_FALSE(zone.isPlaying());
  EXPECT_FALSE(torch.isPlaying());
  EXPECT_EQ(Playing(musicSource()), "delivery_loop") << "music has its own switch";
  // Taken after the switch, so a lower balance half a second later shows that wood still flows
  // without its sound.
  const int32_t left = Balance(ResourceType::WOOD);
  runner().Advance(0.5);
  EXPECT_LT(Balance(ResourceType::WOOD), left) << "the delivery goes on";
  EXPECT_FALSE(zone.isPlaying()) << "and stays silent";

  data().sound = true;
  sounds().ApplySoundSetting();
  EXPECT_FALSE(torch.isPlaying()) << "a loop that was cut off does not come back by itself";
  // Unlike the torch, which started once on waking, the zone starts its loop again as the delivery
  // goes on.
  EXPECT_TRUE(runner().RunUntil([&] { return zone.isPlaying(); }, 0.3)) << "the next launch starts the zone's loop";
}

}  // namespace
}  // namespace eh::game

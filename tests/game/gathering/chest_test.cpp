// Chests: opening by walking into them, the opening's timeline, the coins and the saved ids.
#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "game/gathering/gathering_fixture.h"

namespace eh::game {
namespace {

using haptics::HapticPreset;
using test::GatheringFixture;

// Opens chests by walking, by calling Open and by placing new ones, then compares coins, sound,
// pulses and saved ids with the expected times. The level's own chests are found by name, while
// PlaceChest makes extra ones with a chosen id and reward. Calling StartGathering a second time
// acts as a restart, because the store keeps what was saved. Chests are destroyed after opening,
// so tests that outlast one watch it through a Ref.
struct ChestFixture : GatheringFixture {
  GameObject* Level(const std::string& name) { return scene().Find("Chests/" + name); }
  Chest& LevelChest(const std::string& name) { return *Level(name)->GetComponent<Chest>(); }
  // A chest placed by the test, as the wave controller places the wave chest.
  Chest& PlaceChest(vec3 at, const std::string& id, int32_t coins) {
    Chest& chest = *Place("test/chest", at).GetComponent<Chest>();
    chest.chestID = id;
    chest.SetReward(coins);
    return chest;
  }
};

TEST_F(ChestFixture, WalkingIntoALevelChestOpensItOnceAndItStaysGoneAfterARestart) {
  StartGathering();
  // The Ref turns false when the chest is destroyed, which a plain reference could not show.
  const Ref<GameObject> chest(Level("Chest1"));
  Push({1, 0});  // straight into Chest1, 6 m to the east
  runner().Advance(1.6);
  ASSERT_TRUE(chest);
  EXPECT_FALSE(LevelChest("Chest1").colider->enabled()) << "opened: it cannot be met again";
  EXPECT_EQ(data().openedChests, save::StringList{"c1"});
  runner().Advance(0.4);  // still walking into it
  // A second Open on the same chest must not add "c1" to the list again.
  LevelChest("Chest1").Open();
  EXPECT_EQ(data().openedChests, save::StringList{"c1"}) << "opened once, recorded once";
  Release();
  runner().Advance(2);
  EXPECT_FALSE(chest) << "gone 2 s after opening";
  EXPECT_EQ(store().LoadOr("openedChests", save::StringList{}), save::StringList{"c1"});

  StartGathering();
  EXPECT_FALSE(Level("Chest1")->activeSelf()) << "an opened level chest stays hidden";
  EXPECT_TRUE(Level("Chest2")->activeSelf());
}

TEST_F(ChestFixture, CoinsNotPickedUpBeforeARestartAreThrownOutAgainAndNoneCountsTwice) {
  StartGathering();
  LevelChest("Chest1").Open();
  // 0.9 s after opening: the coins come at 0.3 s and their jump takes 0.5 s, so all five have
  // landed.
  runner().Advance(test::kChestCoinsAt + 0.6);
  ASSERT_EQ(Loot(ResourceType::GOLD).size(), 5u);
  const Ref<GameObject> player(*scene().Find("Player"));
  for (int i = 0; i < 2; ++i) Loot(ResourceType::GOLD)[static_cast<size_t>(i)]->Collect(player);
  // Collected coins reach the balance a little later, so the test waits for the sum instead of
  // reading it at once.
  ASSERT_TRUE(runner().RunUntil([&] { return Balance(ResourceType::GOLD) == 2; }, 3.0));

  StartGathering();  // the game is started again: the balance's quiet time had not passed
  EXPECT_EQ(Balance(ResourceType::GOLD), 2) << "each pickup is saved with the balance";
  runner().Advance(0.6);
  EXPECT_EQ(Loot(ResourceType::GOLD).size(), 3u) << "the three left lying come back where the chest stood";
  EXPECT_FALSE(Level("Chest1")->activeSelf());

  // Collecting the remaining three brings the balance from 2 to 5. The start after that must find
  // nothing left to throw.
  for (ResourceItem* coin : Loot(ResourceType::GOLD)) coin->Collect(Ref<GameObject>(*scene().Find("Player")));
  ASSERT_TRUE(runner().RunUntil([&] { return Balance(ResourceType::GOLD) == 5; }, 4.0));
  StartGathering();
  runner().Advance(0.6);
  EXPECT_TRUE(Loot(ResourceType::GOLD).empty());
  EXPECT_EQ(Balance(ResourceType::GOLD), 5);
}

TEST_F(ChestFixture, AChestOpenedJustBeforeARestartThrowsItsCoinsAtTheNextStart) {
  StartGathering();
  LevelChest("Chest2").Open();
  // One frame is far short of the 0.3 s at which the clip throws the coins, so the opening is
  // recorded with all 3 coins of Chest2 still owed.
  runner().Frame();  // killed before the clip's event threw anything
  StartGathering();
  runner().Advance(0.6);
  EXPECT_EQ(Loot(ResourceType::GOLD).size(), 3u);
}

TEST_F(ChestFixture, TheOpeningThrowsCoinsSoundsPopsAndVanishesOnItsTimeline) {
  StartGathering();
  Chest& chest = LevelChest("Chest1");
  const Ref<GameObject> object(chest.gameObject());
  // Called for its side effect: it empties the recorder, so the later calls return only the pulses
  // of this opening.
  Pulses();
  chest.Open();
  EXPECT_EQ(data().openedChests, save::StringList{"c1"}) << "recorded at once";
  runner().Frame();
  EXPECT_EQ(chest.animator->stateName(), "open");

  // The steps bracket each moment from both sides. The times add up from Open, the frame above
  // counting for about 0.02 s: 0.28 before the coins, 0.32 after them, 0.44 before the sound and
  // 0.48 after it.
  runner().Advance(test::kChestCoinsAt - 0.04);
  EXPECT_TRUE(Loot(ResourceType::GOLD).empty()) << "the coins come from the clip's event";
  runner().Advance(0.04);
  EXPECT_EQ(Loot(ResourceType::GOLD).size(), 5u);

  runner().Advance(0.44 - test::kChestCoinsAt - 0.02);
  EXPECT_FALSE(chest.audioSource->isPlaying());
  EXPECT_TRUE(Pulses().empty());
  runner().Advance(0.04);
  EXPECT_TRUE(chest.audioSource->isPlaying()) << "the sound at 0.45 s";
  EXPECT_EQ(Pulses(), std::vector<HapticPreset>{HapticPreset::MediumImpact});

  runner().Advance(1.08 - 0.48);
  EXPECT_GT(chest.transform().localScale().x, 1.1f) << "popping out";
  runner().Advance(1.38 - 1.08);
  EXPECT_EQ(chest.transform().localScale(), vec3(0)) << "out of view 1.35 s after opening";
  runner().Advance(1.98 - 1.38);
  EXPECT_TRUE(object);
  runner().Advance(0.04);
  EXPECT_FALSE(object) << "destroyed 2 s after opening";
}

TEST_F(ChestFixture, TheOpeningSoundsOnlyWithSoundOnAndPulsesOnlyWithBothOn) {
  struct Case {
    bool sound, vibrations;
    bool plays, pulses;
  };
  // The pulse needs both settings: with vibrations on but sound off there is none.
  const Case cases[] = {
      {true, true, true, true}, {true, false, true, false}, {false, true, false, false}, {false, false, false, false}};
  StartGathering();
  float x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sound ? "sound on" : "sound off") +
                 (c.vibrations ? ", vibrations on" : ", vibrations off"));
    data().sound = c.sound;
    data().vibrations = c.vibrations;
    // Each case gets a chest of its own, since one opens only once, and all stand far from the
    // player at z = -20.
    x += 5;
    Chest& chest = PlaceChest({x, 0, 10}, "", 0);
    Pulses();
    chest.Open();
    runner().Advance(0.5);
    EXPECT_EQ(chest.audioSource->isPlaying(), c.plays);
    EXPECT_EQ(Pulses(), c.pulses ? std::vector<HapticPreset>{HapticPreset::MediumImpact} : std::vector<HapticPreset>{});
  }
}

TEST_F(ChestFixture, ALevelChestPaysItsCoinsAndTheWaveChestThePendingReward) {
  struct Case {
    const char* id;
    int32_t coinsAmount;
    int32_t waveChestReward;
    size_t coins;
  };
  // An id makes the chest pay its own coinsAmount, and an empty id makes it pay waveChestReward.
  // So "c9" with 5 and 7 throws 5, while "" with the same numbers throws 7. The last two cases
  // show that a zero is not replaced by the other amount.
  const Case cases[] = {{"c9", 5, 7, 5}, {"", 5, 7, 7}, {"", 5, 0, 0}, {"c8", 0, 7, 0}};
  StartGathering();
  float x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("id '") + c.id + "', " + std::to_string(c.coinsAmount) + " coins, reward " +
                 std::to_string(c.waveChestReward));
    data().waveChestReward = c.waveChestReward;
    // Emptied so that the list can be compared with this case's id alone.
    data().openedChests.clear();
    x += 10;
    const vec3 at(x, 0, 10);
    Chest& chest = PlaceChest(at, c.id, c.coinsAmount);
    chest.Open();
    runner().Advance(test::kChestCoinsAt + 0.56);  // the coins' jump is 0.5 s
    const std::vector<ResourceItem*> coins = Loot(ResourceType::GOLD);
    ASSERT_EQ(coins.size(), c.coins);
    EXPECT_EQ(data().openedChests, std::string(c.id).empty() ? save::StringList{} : save::StringList{c.id});
    for (ResourceItem* coin : coins) {
      const vec3 p = coin->transform().position();
      EXPECT_EQ(p.y, at.y);
      // Coins land within 2 m of the chest; the small extra allows for rounding.
      EXPECT_LE(glm::distance(vec2(p.x, p.z), vec2(at.x, at.z)), 2 + 1e-4f);
    }

    // Each coin adds its own amount to the gold once the player picks it up.
    const int32_t gold = Balance(ResourceType::GOLD);
    runner().Advance(test::kPickupDelay);
    std::vector<Ref<GameObject>> lying;
    // Walking to one coin can pick up others, so they are held as Refs and not as pointers that
    // would go stale.
    for (ResourceItem* coin : coins) lying.emplace_back(coin->gameObject());
    for (const Ref<GameObject>& item : lying) {
      if (!item) continue;  // picked up on the way to another
      player().transform().SetPosition(item->transform().position());
      ASSERT_TRUE(runner().RunUntil([&] { return !item; }, 1));
    }
    EXPECT_EQ(Balance(ResourceType::GOLD), gold + static_cast<int32_t>(c.coins));
    // Takes the player away before the next chest, so that its coins are not picked up while they
    // are being counted.
    player().transform().SetPosition({0, 0, -20});
    runner().Frame();
  }
}

}  // namespace
}  // namespace eh::game

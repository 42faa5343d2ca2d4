// The campfire: burning its logs with the out-of-logs warning, the log over a restart, hits in
// and out of the tutorial, breaking with its fix zone and the fix, the burning held by the
// new-wave popup, the building's steps, and the health the record saves.
#include "campfire_fixture.h"
#include "engine/audio/audio_source.h"
#include "engine/haptics/haptics.h"
#include "engine/render/particle_system.h"

namespace eh::game {
namespace {

struct CampfireTest : test::CampfireFixture {};

// Each log lasts 20 s. Three logs therefore give two visible stock changes after the start, since
// the first log is already gone when the clock starts, and the last one burns from 40 s to 60 s
// with the stock at 0.
TEST_F(CampfireTest, BurnsOneLogAfterAnotherThenGoesOutWithTheWarning) {
  // The level starts with no log burning: its first step takes one (0 s), the next ones go at
  // 20 s and 40 s, and at 60 s the fire is out.
  StartCampfire(1, 3);
  ASSERT_TRUE(campfire().enabled());
  EXPECT_TRUE(campfire().isLight);
  EXPECT_EQ(SavedStock("Campfire"), 2) << "taken at the first step";
  EXPECT_EQ(Waypoint(), "normal");
  EXPECT_TRUE(Shown("Levels/L1/Fire"));

  const double start = runner().engine().time().time;
  // Pairs of the new stock and the time it was seen. Until the first change the stock is compared
  // with 2, what the first step left.
  std::vector<std::pair<int32_t, double>> taken;
  double out = -1;
  // Runs 10 s past the expected end, so that a stock change too many would show up in the size
  // check below.
  while (runner().engine().time().time - start < 70) {
    runner().Frame();
    const double now = runner().engine().time().time - start;
    const int32_t stock = SavedStock("Campfire");
    if (stock != (taken.empty() ? 2 : taken.back().first)) taken.push_back({stock, now});
    // Noted once only: the negative start value marks that the fire has not gone out yet.
    if (out < 0 && !campfire().isLight) out = now;
  }
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[0].first, 1);
  EXPECT_NEAR(taken[0].second, 20, 0.05);
  EXPECT_EQ(taken[1].first, 0);
  EXPECT_NEAR(taken[1].second, 40, 0.05);
  EXPECT_NEAR(out, 60, 0.05);

  EXPECT_TRUE(campfire().inDangerLogs);
  EXPECT_EQ(Waypoint(), "noLogs");
  EXPECT_TRUE(Shown("Progress/Warning"));
  EXPECT_TRUE(campfire().animator->enabled()) << "the warning blinks";
  EXPECT_FALSE(Shown("Levels/L1/Fire"));
  EXPECT_FALSE(gauge().activeCampfireIcon->activeSelf());
  EXPECT_TRUE(gauge().inactiveCampfireIcon->activeSelf());
}

TEST_F(CampfireTest, ALevelStartingWithoutLogsShowsTheWarningAndALogCarriedInLightsIt) {
  StartCampfire(1, 0);
  runner().Frames(3);
  ASSERT_FALSE(campfire().isLight);
  EXPECT_EQ(Waypoint(), "noLogs");
  EXPECT_TRUE(Shown("Progress/Warning"));
  EXPECT_TRUE(campfire().animator->enabled());
  EXPECT_FALSE(gauge().activeCampfireIcon->activeSelf());
  EXPECT_TRUE(gauge().redBg->activeSelf());

  logs().currentAmount = 1;  // as a delivery leaves it
  runner().Frame();
  EXPECT_TRUE(campfire().isLight);
  // The delivered log goes from the stock into the fire within the same frame. The warning
  // therefore clears although the stock is back at 0: what counts is a burning log, not a stored
  // one.
  EXPECT_EQ(logs().currentAmount, 0);
  EXPECT_EQ(Waypoint(), "normal");
  EXPECT_TRUE(Shown("Levels/L1/Fire"));
  EXPECT_FALSE(Shown("Progress/Warning"));
  EXPECT_FALSE(campfire().animator->enabled());
  EXPECT_TRUE(gauge().activeCampfireIcon->activeSelf());
}

// Only the health is saved: the log burning when the game stops is gone, and the next start
// takes a fresh one from the stock.
TEST_F(CampfireTest, TheBurningLogIsNotKeptOverARestart) {
  StartCampfire(1, 3);
  // Half of a 20 s log, so its progress has fallen from 1 to 0.5.
  runner().Advance(10);
  ASSERT_EQ(SavedStock("Campfire"), 2);
  ASSERT_NEAR(campfire().currentLogProgress, 0.5f, 0.01f);

  Restart();
  EXPECT_TRUE(campfire().isLight);
  // Three logs at first, one taken by each of the two starts: 3, 2, 1.
  EXPECT_EQ(SavedStock("Campfire"), 1) << "a fresh log, taken at the first step";
  EXPECT_NEAR(campfire().currentLogProgress, 1, 0.01f) << "the half-burnt one was not saved";
}

TEST_F(CampfireTest, AnUnbuiltCampfireNeitherBurnsNorShowsItsGauge) {
  StartCampfire(0, 3);
  EXPECT_FALSE(campfire().enabled());
  EXPECT_FALSE(gauge().gameObject().activeSelf());
  EXPECT_FALSE(Shown("Progress"));
  // Two seconds would be plenty for a first step to take a log, so a stock still at 3 shows that
  // the disabled component does not run.
  runner().Advance(2);
  EXPECT_EQ(logs().currentAmount, 3);
  EXPECT_FALSE(campfire().isLight);
}

TEST_F(CampfireTest, BuildingItEnablesItWithTheNewLevelsHealthAndOneLog) {
  StartCampfire(0, 0);
  campfireBuilding().Upgrade();
  EXPECT_EQ(campfireBuilding().buildingLevel, 1);
  EXPECT_TRUE(campfire().enabled());
  EXPECT_TRUE(gauge().gameObject().activeSelf());
  EXPECT_TRUE(Shown("Progress"));
  EXPECT_EQ(campfire().currentHealth, 30);
  EXPECT_EQ(HealthShown(), "30");
  EXPECT_EQ(logs().currentAmount, 1) << "the first build of \"Campfire\" brings one log";
  // Building only puts the log in store; it takes the next frame's step to light the fire with it,
  // which brings the stock from 1 back to 0.
  runner().Frame();
  EXPECT_TRUE(campfire().isLight);
  EXPECT_EQ(SavedStock("Campfire"), 0);
  EXPECT_EQ(MediumPulses(), 1);
}

// --- hits

struct HitCase {
  const char* name;
  float health;  // before the hit (full at level 2: 50)
  float damage;
  int32_t step;    // the tutorial's
  float progress;  // of the burning log before
  // The health less the damage, never below 0. Up to and including tutorial step 10 it is held at
  // 10 at least, which can even raise it: 2 - 5 gives 10 there, but 0 at step 11.
  float healthAfter;
  // The log loses a fixed 0.2 whatever the damage, and stops at 0: 0.9 becomes 0.7, while 0.1
  // becomes 0.
  float progressAfter;
  bool sound;  // the hit sound and a medium pulse
};

class CampfireHit : public CampfireTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(CampfireHit, TakesHealthAndAFifthOfTheLog) {
  const HitCase& c = GetParam();
  StartCampfire(2, 3, 50, c.step);
  runner().Frame();
  GameObject& zombie = scene().CreateObject("Zombie");
  Campfire& fire = campfire();
  // Set after the first frame, whose step takes a fresh log and would overwrite the progress. The
  // health has to be set by hand as well, since a level start heals the campfire to full.
  fire.currentHealth = c.health;
  fire.currentLogProgress = c.progress;
  // Pulses are compared as a difference, so that those from before the hit do not count.
  const int pulses = MediumPulses();

  fire.Damage(c.damage, &zombie);
  EXPECT_FLOAT_EQ(fire.currentHealth, c.healthAfter);
  EXPECT_FLOAT_EQ(fire.currentLogProgress, c.progressAfter);
  EXPECT_EQ(Waypoint(), "attack");
  EXPECT_TRUE(fire.inDangerZombie);
  EXPECT_EQ(fire.attackerZombie.get(), &zombie);
  EXPECT_FALSE(fire.isBroken) << "outside a wave nothing breaks";
  EXPECT_EQ(campfireBuilding().buildingLevel, 2);
  EXPECT_EQ(HealthShown(), HealthText(c.healthAfter));
  const bool sounded = fire.audioSource->isPlaying() && fire.audioSource->playingClip() == fire.getDamageSound;
  EXPECT_EQ(sounded, c.sound);
  EXPECT_EQ(MediumPulses() - pulses, c.sound ? 1 : 0);
}

// The sound goes with a hit that leaves health by itself, as 30 - 5 = 25 does. A hit that would
// reach 0 or less is silent, even where the tutorial then holds the health at 10.
INSTANTIATE_TEST_SUITE_P(Cases, CampfireHit,
                         ::testing::Values(HitCase{"LeavesHealthAbove0", 30, 5, 15, 0.1f, 25, 0, true},
                                           HitCase{"EatsAFifthOfTheLog", 30, 5, 15, 0.9f, 25, 0.7f, true},
                                           HitCase{"HeldAt10DuringTheEarlyTutorial", 2, 5, 8, 0.5f, 10, 0.3f, false},
                                           HitCase{"HeldAt10AtTutorialStep10", 2, 5, 10, 0.5f, 10, 0.3f, false},
                                           HitCase{"ReachesItsEndAfterStep10", 2, 5, 11, 0.5f, 0, 0.3f, false},
                                           HitCase{"At0OutsideAWave", 5, 5, 15, 0.5f, 0, 0.3f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CampfireTest, TheAttackWaypointGivesWayOnceTheZombieIsGone) {
  // Both ways out of the attack waypoint: with 3 logs the fire is burning and the normal one
  // returns, with none the out-of-logs one does.
  for (int32_t logs : {3, 0}) {
    SCOPED_TRACE(logs);
    StartCampfire(1, logs);
    runner().Frame();
    GameObject& zombie = scene().CreateObject("Zombie");
    campfire().Damage(1, &zombie);
    runner().Frames(3);
    EXPECT_EQ(Waypoint(), "attack") << "while the zombie lives";
    scene().Destroy(zombie);
    runner().Frames(2);
    EXPECT_EQ(Waypoint(), logs > 0 ? "normal" : "noLogs");
    EXPECT_TRUE(campfire().inDangerZombie) << "released once, not reset";
  }
}

// --- breaking and fixing

TEST_F(CampfireTest, BreakingInPlayLosesALevelAndOffersTheFixZoneForTheLowerLevel) {
  // At the top level (3) no upgrade zone is offered; broken, it drops to 2 and the zone there
  // is the fix zone, asking level 2's price.
  StartCampfire(3, 4);
  runner().Frame();
  Building& b = campfireBuilding();
  ASSERT_FALSE(b.upgradeArea->gameObject().activeSelf());
  ASSERT_TRUE(Shown("Levels/L3/Fire"));

  // Read after the first frame has taken its log, so any later change would come from the broken
  // campfire.
  const int32_t stock = logs().currentAmount;
  campfire().Brake(false);
  EXPECT_TRUE(campfire().isBroken);
  EXPECT_EQ(b.buildingLevel, 2);
  EXPECT_EQ(SavedLevel(), 2);
  EXPECT_FALSE(Shown("Levels/L3/Fire"));
  EXPECT_TRUE(Shown("Smoke"));
  EXPECT_FALSE(Shown("Progress/Log"));
  EXPECT_FALSE(Shown("Decor"));
  EXPECT_FALSE(Shown("UpgradeZone/Model"));
  EXPECT_TRUE(Shown("UpgradeZone/Fix"));
  EXPECT_TRUE(campfire().brokenParticles->isPlaying());
  EXPECT_EQ(campfire().audioSource->playingClip(), campfire().destroyedSound);
  EXPECT_TRUE(b.upgradeArea->gameObject().activeSelf()) << "the fix zone shows at once";
  runner().Frame();
  EXPECT_EQ(Labels(*b.upgradeArea), (std::vector<std::string>{test::Tag(ResourceType::WOOD, 5)}));

  runner().Advance(2);
  EXPECT_EQ(logs().currentAmount, stock) << "a broken campfire burns nothing";
  EXPECT_FALSE(campfire().isLight);
}

TEST_F(CampfireTest, TheFixZoneAsksTheLowerLevelsWholePriceWhatWasPaidIsDropped) {
  StartCampfire(2, 4);
  runner().Frame();
  Building& b = campfireBuilding();
  // Part of the price is paid before the break, so that the test can tell a dropped payment from
  // one carried over to the fix.
  data().ResourceLoaded("Campfire", 1, 0, 3);  // 3 of level 2's 5 paid
  // The payment was recorded behind the zone's back; Init makes it read the record again, and its
  // label falls from 5 to 5 - 3 = 2.
  b.upgradeArea->Init();
  ASSERT_EQ(Labels(*b.upgradeArea), (std::vector<std::string>{test::Tag(ResourceType::WOOD, 2)}));

  campfire().Brake(false);
  runner().Frame();
  EXPECT_EQ(b.buildingLevel, 1);
  EXPECT_TRUE(Paid("Campfire").empty());
  // Broken from level 2 to 1, the zone asks for level 1's price of 4 in full. Neither the 3
  // already paid nor the old price of 5 plays a part.
  EXPECT_EQ(Labels(*b.upgradeArea), (std::vector<std::string>{test::Tag(ResourceType::WOOD, 4)}));
}

TEST_F(CampfireTest, PayingTheFixZoneFixesItAtItsLevelWithFullHealthAndNoPulse) {
  StartCampfire(3, 4);
  runner().Frame();
  // Brake is called directly here rather than through a hit, so the health is emptied by hand. The
  // 50 expected later can then only come from the fix.
  campfire().currentHealth = 0;
  campfire().Brake(false);
  Building& b = campfireBuilding();
  const int32_t stock = logs().currentAmount;
  const int pulses = MediumPulses();

  // Exactly the price of the fix at level 2, the level left after the break from 3.
  GiveWood(5);
  PlacePlayer(b.upgradeArea->transform().position());
  // Ends early once fixed, or after 5 s; the assertion that follows tells which.
  runner().RunUntil([&] { return !campfire().isBroken; }, 5);
  ASSERT_FALSE(campfire().isBroken);
  EXPECT_EQ(b.buildingLevel, 2) << "a fix keeps the level";
  EXPECT_EQ(SavedLevel(), 2);
  EXPECT_EQ(campfire().currentHealth, 50);
  EXPECT_EQ(SavedHealth(), 50);
  EXPECT_EQ(HealthShown(), "50");
  EXPECT_FALSE(Shown("Smoke"));
  EXPECT_TRUE(Shown("Progress/Log"));
  EXPECT_TRUE(Shown("Decor"));
  EXPECT_TRUE(Shown("UpgradeZone/Model"));
  EXPECT_FALSE(Shown("UpgradeZone/Fix"));
  EXPECT_FALSE(campfire().inDangerZombie);
  EXPECT_EQ(MediumPulses(), pulses) << "no pulse for a fix";
  EXPECT_EQ(logs().currentAmount, stock) << "a fix does not fill the stock";

  // The player steps off the zone before the frame that relights the fire, so that it does not
  // stand on the upgrade offer that comes up next.
  LeaveZones();
  runner().Frame();
  EXPECT_TRUE(campfire().isLight) << "the next step takes a log";
  EXPECT_EQ(logs().currentAmount, stock - 1);
  runner().Advance(1.5);
  EXPECT_TRUE(b.upgradeArea->gameObject().activeSelf()) << "then the zone offers level 2's upgrade";
  // The same 5 wood as the fix: both are priced by the level the building stands at.
  EXPECT_EQ(Labels(*b.upgradeArea), (std::vector<std::string>{test::Tag(ResourceType::WOOD, 5)}));
}

TEST_F(CampfireTest, ASavedHealthOf0StartsItBrokenWithoutLosingALevel) {
  StartCampfire(2, 3, 0);
  Campfire& fire = campfire();
  EXPECT_TRUE(fire.isBroken);
  // A break in play would have taken this to 1. Coming up broken from the record keeps the level,
  // or each restart of a broken campfire would cost another one.
  EXPECT_EQ(campfireBuilding().buildingLevel, 2);
  EXPECT_EQ(fire.currentHealth, 0);
  EXPECT_EQ(HealthShown(), "0");
  EXPECT_TRUE(Shown("UpgradeZone/Fix"));
  EXPECT_TRUE(campfireBuilding().upgradeArea->gameObject().activeSelf());
  EXPECT_FALSE(fire.brokenParticles->isPlaying()) << "the broken effect is for a break in play";
  EXPECT_EQ(fire.audioSource->playingClip(), fire.destroyedSound) << "the destroyed sound plays at start too";
  EXPECT_EQ(Waypoint(), "noLogs");
  runner().Advance(1);
  EXPECT_EQ(logs().currentAmount, 3);
}

// Only a saved 0 stays broken. Any health above it, here 12, is filled up to the level's full 50,
// and the record is updated at once.
TEST_F(CampfireTest, ALevelStartHealsADamagedCampfireAndSavesIt) {
  StartCampfire(2, 3, 12);
  EXPECT_FALSE(campfire().isBroken);
  EXPECT_EQ(campfire().currentHealth, 50);
  EXPECT_EQ(SavedHealth(), 50);
}

TEST_F(CampfireTest, AFirstStartTakesTheHealthOfLevel0) {
  // Level 0 gets a health of its own, 25, unlike level 1's 30, so the check shows which entry of
  // the table was used. The -1 must not be mistaken for the 0 that means broken.
  StartCampfire(0, 0, /*health=*/-1, 15, R"({"healthByLevel": [25, 30, 50, 80]})");
  EXPECT_FALSE(campfire().isBroken) << "a fresh campfire is whole";
  EXPECT_EQ(campfire().currentHealth, 25);
  EXPECT_EQ(SavedHealth(), 25);
  // Upgrade on a broken campfire would be a fix and keep level 0, so reaching 1 proves that it
  // started whole.
  campfireBuilding().Upgrade();
  EXPECT_EQ(campfireBuilding().buildingLevel, 1) << "and can be built";
}

// --- the new-wave popup holds the burning

TEST_F(CampfireTest, HeldBurningStandsStillAndAnUpgradePaidMeanwhileUpgrades) {
  StartCampfire(1, 3);
  runner().Advance(5);
  Campfire& fire = campfire();
  const float progress = fire.currentLogProgress;
  fire.HoldBurning(true);
  // Four seconds of burning would take 4 / 20 = 0.2 off the log, far more than the comparison
  // allows.
  runner().Advance(4);
  EXPECT_FLOAT_EQ(fire.currentLogProgress, progress) << "held";
  EXPECT_FALSE(fire.isBroken);

  campfireBuilding().Upgrade();  // the upgrade zone paid during the popup
  EXPECT_EQ(campfireBuilding().buildingLevel, 2) << "an upgrade, not a fix";
  EXPECT_EQ(fire.currentHealth, 50);
  EXPECT_EQ(logs().currentAmount, 7) << "the stock filled for level 2";

  fire.HoldBurning(false);
  runner().Frame();
  // The stock goes from 7 to 6: after the upgrade the fire starts on a new log instead of
  // finishing the one that was held.
  EXPECT_EQ(logs().currentAmount, 6) << "burning again: the fresh log";
}

TEST_F(CampfireTest, ABrokenCampfireStaysBrokenWhenThePopupLetsGo) {
  StartCampfire(2, 3, 0);
  campfire().HoldBurning(true);
  runner().Advance(1);
  // Letting go must not switch the burning on regardless of the state before the hold: only a fix
  // may end the broken state, so all 3 logs stay.
  campfire().HoldBurning(false);
  runner().Advance(1);
  EXPECT_TRUE(campfire().isBroken);
  EXPECT_FALSE(campfire().isLight);
  EXPECT_EQ(logs().currentAmount, 3);
}

// --- the record

TEST_F(CampfireTest, AWonOrLostWaveRecordsTheCampfiresHealth) {
  StartCampfire(2, 3);
  runner().Frame();
  GameObject& zombie = scene().CreateObject("Zombie");
  campfire().Damage(8, &zombie);
  // The won wave's record is made by hand, without playing a wave: 50 - 8 = 42 has to reach both
  // the store and the loaded data. CampireHealthChanged below records the next hit's 42 - 2 = 40.
  data().WaveComplete();
  EXPECT_EQ(SavedHealth(), 42);
  EXPECT_EQ(data().campfireHealth, 42);
  campfire().Damage(2, &zombie);
  data().CampireHealthChanged();
  EXPECT_EQ(SavedHealth(), 40);
}

TEST_F(CampfireTest, EveryStockChangeReachesTheGauge) {
  StartCampfire(1, 2);
  EXPECT_EQ(gauge().amount, 1) << "the log taken at the first step";
  EXPECT_EQ(gauge().logsAmount->text(), "1");

  GiveWood(2);
  StandInStock(campfireBuilding());
  // Long enough to carry both logs in, and too short for the 20 s log to burn out, so the gauge
  // must read exactly 1 + 2 = 3.
  runner().Advance(0.5);
  EXPECT_EQ(gauge().amount, 3) << "each log carried in";
}

}  // namespace
}  // namespace eh::game

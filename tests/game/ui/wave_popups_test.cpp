// The wave popups on level 1 as shipped: when each opens after its event, that the game pauses
// under the end-of-wave popups, what their buttons do and in which order, and that a wave ends
// in one popup however many ways it is lost.
#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/defence/campfire.h"
#include "game/defence/wave_controller.h"
#include "game/player/camera_movement.h"
#include "game/player/player_movement.h"
#include "game/ui/new_wave_popup.h"
#include "hud_fixture.h"

namespace eh::game {
namespace {

// Drives the HUD's popup calls on level one and checks the moment at which each consequence
// appears. A test calls a Show method, then either hands a list of steps to ExpectTimeline, which
// probes the conditions while the game runs, or advances a little past the 2 s delay and closes
// the popup. Closing goes through a tap on the button or straight through the Hide method. The
// end-of-wave popups set the time scale to 0, so cases that share one level have to close their
// popup before the next case starts.
struct Step {
  const char* what;
  std::function<bool()> holds;
  double at;  // [s] after the call
};

struct WavePopupsTest : test::HudFixture {
  WavePopupsTest() { StartLevelOne(); }

  GameObject& newWave() { return gui().newWavePopup->gameObject(); }
  GameObject& waveComplete() { return *gui().waveCompletePopup; }
  GameObject& waveFailed() { return *gui().waveFailedPopup; }
  GameObject& levelComplete() { return *gui().levelCompletePopup; }
  // The same popups as pointers, behind member functions of one signature, so that a case table
  // can name one before any fixture call is made.
  GameObject* FailedPopup() { return &waveFailed(); }
  GameObject* CompletePopup() { return &waveComplete(); }
  std::string NumberLine(GameObject& popup, const std::string& child) {
    return popup.transform().Find(child)->gameObject().GetComponent<ui::Text>()->text();
  }
  GameObject& Button(GameObject& popup) { return popup.transform().Find("Panel/Button")->gameObject(); }

  // Runs the steps' timeline for `seconds` and checks each step's moment.
  void ExpectTimeline(const std::vector<Step>& steps, double seconds) {
    std::vector<std::function<bool()>> probes;
    for (const Step& s : steps) probes.push_back(s.holds);
    // Timeline's results are matched to the steps by index, so probes must be filled in the steps'
    // order.
    const std::vector<double> at = Timeline(probes, seconds);
    for (size_t i = 0; i < steps.size(); ++i) test::ExpectAt(at[i], steps[i].at, steps[i].what);
  }
  // Leaves the failure popup open 0.1 s past its 2 s delay. A failed ASSERT returns from this
  // helper only; the calling test goes on.
  void OpenWaveFailed(bool byPlayer) {
    gui().ShowWaveFailedPopup(byPlayer);
    runner().Advance(2.1);
    ASSERT_TRUE(waveFailed().activeSelf());
  }
};

TEST_F(WavePopupsTest, ALaunchOpensTheNewWavePopupAt2sSoundsAt5_2sAndStartsTheWaveAt6s) {
  // The wave number counts from zero, so 2 means that two waves are done and the title must read
  // "Wave 3".
  data().waveNumber = 2;
  gui().ShowNewWavePopup();
  // The last step needs both conditions at once: the wave controller working and the popup gone.
  // The run lasts 6.5 s so that the step at 6 s falls inside it.
  ExpectTimeline(
      {{"popup shown", [&] { return newWave().activeSelf(); }, 2.0},
       {"drawn-on-top camera hidden", [&] { return !onTopCamera().activeSelf(); }, 2.0},
       {"wave-started sound", [&] { return Playing(soundSource()) == "wave_started"; }, 5.2},
       {"wave starts", [&] { return gameData().waveController->isWorking && !newWave().activeSelf(); }, 6.0}},
      6.5);
  EXPECT_EQ(NumberLine(newWave(), "Panel/Title"), "Wave 3") << "the wave about to be played";
  EXPECT_EQ(timeScale(), 1) << "the game goes on under the new-wave popup";

  EXPECT_TRUE(onTopCamera().activeSelf()) << "the wave's start closed the popup";
}

TEST_F(WavePopupsTest, AWonWaveOpensItsPopupAfter2sAndPausesTheGame) {
  gui().ShowWaveCompletePopup();
  // The count moves on before the popup opens. A title read from the data only at the 2 s mark
  // would name the next wave, so the number has to be taken when the routine starts.
  data().WaveComplete();  // the wave is counted right after the routine starts
  const Transform& panel = *waveComplete().transform().Find("Panel");
  ExpectTimeline({{"popup shown", [&] { return waveComplete().activeSelf(); }, 2.0},
                  {"popping open", [&] { return waveComplete().activeSelf() && panel.localScale().x < 0.9f; }, 2.0},
                  {"paused", [&] { return timeScale() == 0; }, 2.0},
                  {"wave-complete sound", [&] { return Playing(soundSource()) == "wave_complete"; }, 2.0},
                  {"drawn-on-top camera hidden", [&] { return !onTopCamera().activeSelf(); }, 2.0}},
                 2.5);
  EXPECT_EQ(NumberLine(waveComplete(), "Panel/Wave"), "Wave 1") << "the wave just won, not the next";
  // Game time is noted under the pause. Advancing by 3 s must leave it unchanged, while the panel
  // still grows from below 0.9 to full scale.
  const double paused = runner().time().time;
  runner().Advance(3);
  EXPECT_EQ(runner().time().time, paused) << "nothing moves while the popup is up";
  EXPECT_EQ(waveComplete().transform().Find("Panel")->localScale(), vec3(1)) << "but its entrance plays in real time";
}

TEST_F(WavePopupsTest, TheLevelsLastWaveOpensTheLevelCompletePopupAfter2sAndPauses) {
  // The running level is level one, so "Level 3" in the popup can only come from this saved value.
  store().Save("currentScene", 3);
  gui().ShowLevelCompletePopup();
  ExpectTimeline({{"popup shown", [&] { return levelComplete().activeSelf(); }, 2.0},
                  {"paused", [&] { return timeScale() == 0; }, 2.0},
                  {"level-complete sound", [&] { return Playing(soundSource()) == "level_complete"; }, 2.0}},
                 2.5);
  EXPECT_FALSE(waveComplete().activeSelf());
  EXPECT_EQ(NumberLine(levelComplete(), "Panel/Level"), "Level 3");
}

TEST_F(WavePopupsTest, AFailureShowsWhatHappenedSoundsAfter1sAndOpensItsPopupAfter2s) {
  // Both kinds of failure run in the same level, one after the other, so each round has to close
  // its popup and let the camera return before the next.
  for (bool byPlayer : {false, true}) {
    SCOPED_TRACE(byPlayer ? "the player died" : "the campfire fell");
    auto* fov = gameData().mainCamera.get();
    gui().ShowWaveFailedPopup(byPlayer);
    std::vector<Step> steps = {
        {"failure sound", [&] { return Playing(soundSource()) == "wave_failed"; }, 1.0},
        {"popup shown", [&] { return waveFailed().activeSelf(); }, 2.0},
        {"paused", [&] { return timeScale() == 0; }, 2.0},
        // The camera's visit of the fallen campfire holds the player from the start.
        {"player frozen", [&] { return !player().enabled() && !gameData().playerMovement->enabled(); },
         byPlayer ? 2.0 : 0.0}};
    // Only a fallen campfire makes the camera stop following the player, and it must do so at
    // once.
    if (!byPlayer) {
      steps.push_back(
          {"camera leaves the player for the campfire", [&] { return !gameData().cameraMovement->isFollowing; }, 0.0});
    }
    // The zoom probe wants a running sequence and a view already narrower than 60 degrees, so it
    // is expected just after the call and not at 0.
    if (byPlayer) {
      steps.push_back({"camera zooms to the player",
                       [&] { return gameData().cameraMovement->zoomSequence.IsActive() && fov->fieldOfView() < 60; },
                       0.02});
    }
    ExpectTimeline(steps, 2.5);
    EXPECT_EQ(gui().isPlayerDied, byPlayer);
    Tap(Button(waveFailed()));
    EXPECT_FALSE(waveFailed().activeSelf());
    runner().Advance(3.5);  // the camera back at its normal view
  }
}

TEST_F(WavePopupsTest, ClosingAWonWavesPopupResumesAndOffersTheRefillZoneWithTheCalmMusic) {
  GameObject& refill = *firework().GetUpgradeArea();
  refill.SetActive(false);  // the launch took it
  // Wave music is put on first, so that calm music after the close shows a real change of track.
  gameData().musicManager->WaveMusic();
  gui().ShowWaveCompletePopup();
  runner().Advance(2.1);

  Tap(Button(waveComplete()));
  EXPECT_FALSE(waveComplete().activeSelf());
  EXPECT_EQ(timeScale(), 1);
  EXPECT_TRUE(onTopCamera().activeSelf());
  EXPECT_EQ(Playing(musicSource()), "music_calm");
  EXPECT_EQ(musicSource().playbackPosition(), 0) << "from its beginning";
  // The two advances bracket the 1 s delay: still hidden at 0.9 s, shown at 1.1 s.
  runner().Advance(0.9);
  EXPECT_FALSE(refill.activeSelf());
  runner().Advance(0.2);
  EXPECT_TRUE(refill.activeSelf()) << "the refill zone comes back 1 s after the close";
}

TEST_F(WavePopupsTest, ClosingAWonWavesPopupTwiceInOneFrameActsOnce) {
  gui().ShowWaveCompletePopup();
  runner().Advance(2.1);
  gui().HideWaveCompletePopup();
  // What the first close set is changed again before the second close in the same frame: a
  // second close that acted would set it back.
  runner().time().timeScale = 0.5f;
  onTopCamera().SetActive(false);
  gameData().musicManager->WaveMusic();
  gui().HideWaveCompletePopup();
  // 0.5 is neither the pause's 0 nor the 1 that a close sets, so it survives only if the second
  // close did nothing.
  EXPECT_EQ(timeScale(), 0.5f);
  EXPECT_FALSE(onTopCamera().activeSelf());
  EXPECT_EQ(Playing(musicSource()), "music_wave");
}

TEST_F(WavePopupsTest, ClosingAFailedWavesPopupFreesThePlayerAndBringsTheCameraBack) {
  GameObject& refill = *firework().GetUpgradeArea();
  // Hidden by hand, so that finding it active 1.1 s after the close shows that the close brought
  // it back.
  refill.SetActive(false);
  OpenWaveFailed(false);
  Tap(Button(waveFailed()));
  EXPECT_EQ(timeScale(), 1);
  EXPECT_FALSE(waveFailed().activeSelf());
  EXPECT_TRUE(onTopCamera().activeSelf());
  EXPECT_TRUE(player().enabled());
  EXPECT_TRUE(gameData().playerMovement->enabled());
  EXPECT_EQ(Playing(musicSource()), "music_calm");
  runner().Advance(1.1);
  EXPECT_TRUE(refill.activeSelf());
  EXPECT_TRUE(gameData().cameraMovement->isFollowing) << "the camera is back on the player";
}

TEST_F(WavePopupsTest, AFailedWaveRespawnsTheDeadPlayerWhateverEndedTheWave) {
  struct Case {
    const char* what;
    bool byPlayer;  // which failure reached the HUD first
    float damage;   // the player's damage before the close
    bool respawned;
  };
  // The first and last rows end in the same respawn although different failures opened the popup:
  // the player's health at the close decides, not byPlayer. In the middle row 30 damage leaves the
  // player alive, so health stays at the maximum less 30 and the position is kept.
  const Case cases[] = {
      {"the player died", true, 1000, true},
      {"the campfire fell, the player lives", false, 30, false},
      // The player died after the campfire fell: their death opened no popup of its own.
      {"the campfire fell, then the player died", false, 1000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one player, so health, enabled state and movement are restored before each.
    player().Reset();
    player().SetEnabled(true);
    gameData().playerMovement->SetEnabled(true);
    const vec3 start = player().startingPosition;
    // Moves the player off the starting point; otherwise the position could not tell a respawn
    // from staying put.
    player().transform().SetPosition(start + vec3(4, 0, 3));
    gui().ShowWaveFailedPopup(c.byPlayer);
    runner().Advance(0.5);
    player().GetDamage(c.damage);
    // A death after the campfire's fall is reported while the first popup is still pending. The
    // waits of 0.5 s and 1.6 s add up to 2.1 s from the first report, so the popup must be open
    // without a fresh delay.
    if (player().health <= 0) gui().ShowWaveFailedPopup(true);  // what the player's death reports
    runner().Advance(1.6);
    ASSERT_TRUE(waveFailed().activeSelf());

    gui().HideWaveFailedPopup();
    runner().Advance(0.6);  // the camera's return enables the player too
    EXPECT_EQ(player().health, c.respawned ? player().maxHealth : player().maxHealth - c.damage);
    EXPECT_EQ(player().transform().position() == start, c.respawned);
    EXPECT_TRUE(player().triggerColider->enabled()) << "a respawned player meets loot and trees again";
    EXPECT_TRUE(player().enabled());
    EXPECT_FALSE(gui().isPlayerDied);
  }
}

TEST_F(WavePopupsTest, AWaveEndsInOnePopupForItsFirstEnd) {
  struct Case {
    const char* what;
    std::function<void()> first, second;
    // Points to the getter of the popup expected to open; it is called on the running fixture once
    // the popup is due.
    GameObject* (WavePopupsTest::*shown)();
    bool playerDied;
  };
  auto fall = [this] { gui().ShowWaveFailedPopup(false); };
  auto death = [this] { gui().ShowWaveFailedPopup(true); };
  auto win = [this] { gui().ShowWaveCompletePopup(); };
  // Either order of two ends is covered, and in each row both the popup and isPlayerDied must
  // follow the first one. A death after the campfire's fall leaves the flag false.
  const Case cases[] = {
      {"death, then the campfire's fall", death, fall, &WavePopupsTest::FailedPopup, true},
      {"the campfire's fall, then death", fall, death, &WavePopupsTest::FailedPopup, false},
      {"a fall after the win", win, fall, &WavePopupsTest::CompletePopup, false},
      {"the last zombie dies after the fall", fall, win, &WavePopupsTest::FailedPopup, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.first();
    runner().Advance(1.0);
    c.second();
    // The popup of the first end opens 2 s after it, not after the second.
    runner().Advance(0.98);
    // This is 1.98 s after the first end, so the game still runs; 0.04 s later the popup must be
    // up. A delay restarted by the second end would run until 3 s.
    EXPECT_EQ(timeScale(), 1);
    runner().Advance(0.04);
    GameObject* shown = (this->*c.shown)();
    EXPECT_TRUE(shown->activeSelf());
    // Adding the two flags counts the open popups, so 1 rules out both none and two.
    EXPECT_EQ(waveComplete().activeSelf() + waveFailed().activeSelf(), 1) << "one popup";
    EXPECT_EQ(gui().isPlayerDied, c.playerDied);
    runner().Advance(3);
    EXPECT_EQ(waveComplete().activeSelf() + waveFailed().activeSelf(), 1) << "and no second one later";
    if (shown == &waveComplete()) {
      gui().HideWaveCompletePopup();
    } else {
      gui().HideWaveFailedPopup();
    }
    runner().Advance(1);
  }
}

TEST_F(WavePopupsTest, TheLevelCompleteButtonLeadsThroughTheLoadingSceneToTheNextLevelOnce) {
  // Gives the store a balance to lose. The check after the wait makes sure that the key was
  // written, so its absence later means it was removed.
  data().BalanceChanged(ResourceType::WOOD, 5);
  runner().Advance(1.1);
  ASSERT_TRUE(store().Exists("resourcesBalance"));
  gui().ShowLevelCompletePopup();
  runner().Advance(2.1);
  ASSERT_EQ(timeScale(), 0);

  // Taps come before the frame, as the game hands them on; a second one before the scene changes.
  Tap(Button(levelComplete()));
  Tap(Button(levelComplete()));
  EXPECT_EQ(scene().buildIndex(), 1) << "the level is left from the frame, not under the tap";
  runner().Frame();
  EXPECT_EQ(*store().Load<int32_t>("currentScene"), 2) << "one level on, not two";
  EXPECT_FALSE(store().Exists("resourcesBalance"));
  EXPECT_FALSE(store().Exists("waveNumber"));
  // The popup had stopped time, and the pause must not go along into the loading scene.
  EXPECT_EQ(timeScale(), 1);
  EXPECT_EQ(scene().buildIndex(), 0) << "through the loading scene";
  ASSERT_TRUE(runner().RunUntil([this] { return scene().buildIndex() == 2; }, 10.0));
  runner().Frame();
  EXPECT_EQ(data().resourcesBalance, EmptyBalance()) << "the next level starts fresh";
}

TEST_F(WavePopupsTest, AHitFlashesTheDamageFrame) {
  ui::Image& frame = *gui().damageFrame;
  EXPECT_EQ(frame.alpha(), 0) << "clear from the start";
  player().GetDamage(5);
  struct Sample {
    double at;  // [s] after the hit
    float min, max;
  };
  // Alpha is full at 0.02 s and 0.08 s, partly faded at 0.22 s and gone by 0.38 s. The fade is
  // checked by a wide range, so its curve may change as long as it lies between those moments.
  const Sample samples[] = {{0.02, 1, 1}, {0.08, 1, 1}, {0.22, 0.05f, 0.95f}, {0.38, 0, 0}};
  double now = 0;
  for (const Sample& s : samples) {
    // Sample times count from the hit, so only the difference is advanced: 0.02, 0.06, 0.14 and
    // 0.16 s.
    runner().Advance(s.at - now);
    now = s.at;
    EXPECT_GE(frame.alpha(), s.min) << s.at;
    EXPECT_LE(frame.alpha(), s.max) << s.at;
  }
}

}  // namespace
}  // namespace eh::game

// The settings panel: opened from the HUD's button, three switches that take effect and are
// saved at once, and that the next level finds as they were left.
#include "game/ui/settings_panel.h"

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "game/core/loading_scene.h"
#include "hud_fixture.h"

namespace eh::game {
namespace {

// Taps the settings switches and checks each effect in the places it should reach: the switch's
// look, the player data, the store and the audio sources. Most tests run on level one through the
// HUD fixture, where Flip taps whichever control is on top. The last test builds two small levels
// of its own and calls the panel's methods directly, then goes through the loading scene to see
// that the values carry over.
struct SettingsPanelTest : test::HudFixture {
  SettingsPanelTest() { StartLevelOne(); }
  GameObject& panel() { return gui().settingsPanel->gameObject(); }
  GameObject& Find(const std::string& path) { return panel().transform().Find("Panel/" + path)->gameObject(); }
  // A switch as a player sees it: its on control lies over it while the setting is on.
  bool ShowsOn(const std::string& row) { return Find(row + "/Switch/On").activeSelf(); }
  // The tap goes to the On control while it shows, because it then covers the switch; with the
  // setting off the switch itself takes the tap.
  void Flip(const std::string& row) { Tap(ShowsOn(row) ? Find(row + "/Switch/On") : Find(row + "/Switch")); }
  // Dereferences the loaded value, so the key must already be in the store.
  bool Saved(const char* key) { return *store().Load<bool>(key); }
  GameObject& musicObject() { return gameData().musicManager->gameObject(); }
};

TEST_F(SettingsPanelTest, TheHudButtonOpensThePanelOverTheGameAndItsCloseButtonOrBackClosesIt) {
  Tap(*scene().Find("HUD/SettingsButton"));
  EXPECT_TRUE(panel().activeSelf());
  EXPECT_FALSE(onTopCamera().activeSelf());
  EXPECT_TRUE(ShowsOn("Music") && ShowsOn("Sound") && ShowsOn("Vibrations")) << "as the settings stand";
  EXPECT_EQ(timeScale(), 1) << "the game does not pause under the settings";
  Tap(Find("Close"));
  EXPECT_FALSE(panel().activeSelf());
  EXPECT_TRUE(onTopCamera().activeSelf());

  Tap(*scene().Find("HUD/SettingsButton"));
  // The test runs no frame between the key events and the check, so the close has to come from the
  // events themselves.
  input().KeyDown(input::Key::Escape);
  input().KeyUp(input::Key::Escape);
  EXPECT_FALSE(panel().activeSelf()) << "Escape or the back button closes it";
}

TEST_F(SettingsPanelTest, EachSwitchTakesEffectAndIsSavedAtOnce) {
  Tap(*scene().Find("HUD/SettingsButton"));
  struct Case {
    const char* row;
    bool PlayerData::*setting;
    const char* key;
  };
  const Case cases[] = {{"Music", &PlayerData::music, "music"},
                        {"Sound", &PlayerData::sound, "sound"},
                        {"Vibrations", &PlayerData::vibrations, "vibrations"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    // Each setting starts on, so the first flip must give false and the second true, which leaves
    // it on again for the next row.
    for (bool on : {false, true}) {
      Flip(c.row);
      EXPECT_EQ(data().*c.setting, on);
      EXPECT_EQ(ShowsOn(c.row), on);
      EXPECT_EQ(Saved(c.key), on) << "written at once";
      // A flip of one switch must leave all three keys in the store, not just its own.
      for (const char* other : {"music", "sound", "vibrations"}) EXPECT_TRUE(store().Exists(other)) << other;
    }
  }
}

TEST_F(SettingsPanelTest, MusicOffSilencesTheMusicAndMusicOnStartsTheCalmTrackAgain) {
  Tap(*scene().Find("HUD/SettingsButton"));
  // Lets the track play for 2 s, so that position 0 further down means a restart and not a track
  // that had barely begun.
  runner().Advance(2);
  Flip("Music");
  EXPECT_FALSE(musicObject().activeSelf()) << "the music object hides at once";
  EXPECT_EQ(Playing(musicSource()), "");
  Flip("Music");
  EXPECT_TRUE(musicObject().activeSelf());
  EXPECT_EQ(Playing(musicSource()), "music_calm");
  EXPECT_EQ(musicSource().playbackPosition(), 0) << "from its beginning";
}

TEST_F(SettingsPanelTest, SoundOffStopsTheSoundsThatPlayButNotTheMusic) {
  gameData().gameAudioManager->LevelComplete();
  // Without a sound playing here, the empty result after the flip would prove nothing.
  ASSERT_EQ(Playing(soundSource()), "level_complete");
  Tap(*scene().Find("HUD/SettingsButton"));
  Flip("Sound");
  EXPECT_EQ(Playing(soundSource()), "");
  EXPECT_EQ(Playing(musicSource()), "music_calm");
  gameData().gameAudioManager->WaveComplete();
  EXPECT_EQ(Playing(soundSource()), "") << "no event sound while sound is off";
}

// Two small levels through the loading scene: the switches set in the first hold in the second.
TEST(SettingsAcrossLevels, TheSwitchesSurviveTheMoveToTheNextLevel) {
  test::LevelFixture f;
  f.WriteLoadingScene();
  const std::string objects = R"({"name": "Music", "components": [{"type": "AudioSource", "loop": true},
      {"type": "MusicManager", "audioSource": ".", "normalMusic": "delivery_loop", "waveMusic": "flame_loop"}]},
    {"name": "HUD", "components": [{"type": "Canvas"},
      {"type": "GUIController", "settingsPanel": "./Settings"}],
     "children": [{"name": "Settings", "active": false, "components": [
       {"type": "SettingsPanel", "musicOnBtn": "./Music", "soundOnBtn": "./Sound", "vibrationsOnBtn": "./Vibrations"}],
       "children": [{"name": "Music"}, {"name": "Sound"}, {"name": "Vibrations"}]}]})";
  // Both levels get the same objects, since level 2 needs a panel and a music manager of its own
  // to show the settings it found.
  for (int n = 1; n <= 2; ++n) {
    std::string level = test::SmallLevel("", objects);
    const std::string registry = R"("buildingSlots": "Slots",)";
    level.replace(level.find(registry), registry.size(), registry + R"( "musicManager": "Music",)");
    f.WriteLevel(n, level);
  }
  f.StartThroughLoadingScene();
  ASSERT_TRUE(f.levelErrors().empty()) << f.levelErrors().front();
  GUIController::guiController->ShowSettingsPanel();
  SettingsPanel& panel = *GUIController::guiController->settingsPanel;
  panel.MusicOff();
  panel.SoundOff();
  panel.VibrationsOff();
  GUIController::guiController->MoveToNextLevel();
  // Polls for level 2 for up to 10 s, then runs one more frame before anything in the new level is
  // read.
  ASSERT_TRUE(f.runner().RunUntil([&] { return f.scene().buildIndex() == 2; }, 10.0));
  f.runner().Frame();

  EXPECT_FALSE(f.data().music);
  EXPECT_FALSE(f.data().sound);
  EXPECT_FALSE(f.data().vibrations);
  for (const char* key : {"music", "sound", "vibrations"}) EXPECT_FALSE(*f.store().Load<bool>(key)) << key;
  EXPECT_FALSE(f.gameData().musicManager->gameObject().activeSelf()) << "level 2 starts with its music off";
  // Goes through guiController again, because the panel reference taken above belongs to level 1.
  GUIController::guiController->ShowSettingsPanel();
  EXPECT_FALSE(GUIController::guiController->settingsPanel->musicOnBtn->activeSelf());
}

}  // namespace
}  // namespace eh::game

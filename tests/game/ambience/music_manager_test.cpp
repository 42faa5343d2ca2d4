// The music: the level starts the calm track when music is on and switches the music object off
// when it is not; a track switch on the switched-off object plays nothing, and switching music
// on again (object on, then a track) plays that track.
#include "ambience_fixture.h"

namespace eh::game {
namespace {

struct MusicTest : test::AmbienceFixture {
  GameObject& musicObject() { return music().gameObject(); }
};

TEST_F(MusicTest, MusicOnAtLevelStartPlaysTheCalmTrack) {
  StartWithAudio();
  EXPECT_TRUE(musicObject().activeSelf());
  EXPECT_EQ(Playing(musicSource()), "delivery_loop");
  music().WaveMusic();
  EXPECT_EQ(Playing(musicSource()), "flame_loop");
  EXPECT_EQ(musicSource().playbackPosition(), 0) << "a switch starts the track from its beginning";
  runner().Advance(5);
  EXPECT_EQ(Playing(musicSource()), "flame_loop") << "and it loops";
}

TEST_F(MusicTest, MusicOffAtLevelStartPlaysNothingUntilItIsSwitchedOn) {
  store().Save("music", false);
  StartWithAudio();
  EXPECT_FALSE(musicObject().activeSelf());
  EXPECT_EQ(Playing(musicSource()), "");

  music().WaveMusic();  // a wave starting while music is off
  runner().Advance(0.5);
  EXPECT_EQ(Playing(musicSource()), "");

  // The settings switch turns music on during the wave: the object, then the wave track.
  musicObject().SetActive(true);
  music().WaveMusic();
  EXPECT_EQ(Playing(musicSource()), "flame_loop");
  musicObject().SetActive(false);
  EXPECT_EQ(Playing(musicSource()), "") << "switching the object off stops the music";
}

// Level 1 as shipped: its sound objects are registered and the calm music plays from the start.
TEST_F(MusicTest, LevelOneStartsWithItsCalmMusic) {
  StartShipped();
  ASSERT_NE(gameData().gameAudioManager.get(), nullptr);
  ASSERT_NE(gameData().musicManager.get(), nullptr);
  EXPECT_TRUE(musicObject().activeInHierarchy());
  EXPECT_EQ(Playing(musicSource()), "music_calm");
  EXPECT_EQ(music().waveMusic->name(), "music_wave");
  sounds().BuildingBuilt();
  EXPECT_EQ(Playing(soundSource()), "building_built");
}

}  // namespace
}  // namespace eh::game

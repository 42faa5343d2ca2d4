#pragma once
// The one-shot sounds of the game's big moments (buildings, waves, levels, areas, the turret
// choice), all on one audio source: a new event sound cuts off the one still playing. Each
// plays only while `sound` of PlayerData is on; a sound missed while it was off is not replayed.
//
// Pitfall: the sound switch is read when a sound starts. Loops that already run (the delivery
// zones') would go on after the switch is turned off; whoever changes `sound` at run time (the
// settings panel) calls ApplySoundSetting right after, which stops them.
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"

namespace eh::game {

class GameAudioManager : public Component {
 public:
  Ref<audio::AudioSource> audioSource;  // the single source every event sound plays on
  audio::ClipPtr storageSound;
  audio::ClipPtr buildingBuilt;
  audio::ClipPtr buildingUpgrade;
  audio::ClipPtr waveStarted;
  audio::ClipPtr waveComplete;
  audio::ClipPtr waveFailed;
  audio::ClipPtr levelComplete;
  audio::ClipPtr areaPurchased;
  audio::ClipPtr areaUnlocked;
  audio::ClipPtr turretSelected;

  // Event sounds; each plays its clip from the start.
  void StoreResource();
  void BuildingBuilt();    // a building went from level 0 to 1
  void BuildingUpgrade();  // a building went up from level 1 or more (not a firework's launch)
  void WaveStarted();
  void WaveComplete();
  void WaveFailed();
  void LevelComplete();
  void AreaPurchased();   // a locked area's price is paid (the start of its opening)
  void AreaUnlocked();    // 0.45 s into the opening
  void TurretSelected();  // a turret card was chosen

  // Applies `sound` of PlayerData to what plays now: with sound off, every audio source of the
  // scene that plays stops at once, loops included, except the music manager's (music has its
  // own switch). With sound on, nothing changes: loops start again the next time their owner
  // plays them. Call it whenever `sound` changes at run time.
  void ApplySoundSetting();

 private:
  void PlayClip(const audio::ClipPtr& clip);
};

// The level's event sounds (gameAudioManager of GameData); nullptr in a level without them.
GameAudioManager* LevelSounds();

}  // namespace eh::game

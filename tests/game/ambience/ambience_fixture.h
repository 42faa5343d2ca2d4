#pragma once
// Economy levels with the level's sound objects: "Audio/Sounds" (GameAudioManager on its own
// source) and "Audio/Music" (MusicManager on a looping source), registered in GameData. The
// music tracks here are short loops of the game's library, so the tests need not wait for the
// real music to be made; what they check is which track plays.
#include <string>

#include "engine/audio/audio_source.h"
#include "game/ambience/game_audio_manager.h"
#include "game/ambience/music_manager.h"
#include "game/economy/economy_fixture.h"

namespace eh::test {

inline constexpr const char* kAudioObjects = R"({"name": "Audio", "children": [
    {"name": "Sounds", "components": [
      {"type": "AudioSource"},
      {"type": "GameAudioManager", "audioSource": ".", "storageSound": "storage",
       "buildingBuilt": "building_built", "buildingUpgrade": "building_upgraded",
       "waveStarted": "wave_started", "waveComplete": "wave_complete", "waveFailed": "wave_failed",
       "levelComplete": "level_complete", "areaPurchased": "area_purchased", "areaUnlocked": "area_unlocked",
       "turretSelected": "turret_selected"}]},
    {"name": "Music", "components": [
      {"type": "AudioSource", "loop": true},
      {"type": "MusicManager", "audioSource": ".", "normalMusic": "delivery_loop", "waveMusic": "flame_loop"}]}]})";

inline constexpr const char* kAudioRegistry = R"("gameAudioManager": "Audio/Sounds", "musicManager": "Audio/Music")";

struct AmbienceFixture : EconomyFixture {
  // An economy level with `slots`, the sound objects and `objects`; `gameData` adds registry fields.
  void StartWithAudio(const std::string& slots = "", const std::string& objects = "",
                      const std::string& gameData = "") {
    StartLevel(slots, std::string(kAudioObjects) + (objects.empty() ? "" : "," + objects),
               std::string(kAudioRegistry) + (gameData.empty() ? "" : "," + gameData));
  }

  game::GameAudioManager& sounds() { return *gameData().gameAudioManager; }
  game::MusicManager& music() { return *gameData().musicManager; }
  audio::AudioSource& soundSource() { return *sounds().audioSource; }
  audio::AudioSource& musicSource() { return *music().audioSource; }

  // The clip a source plays now, "" when it is silent.
  static std::string Playing(const audio::AudioSource& source) {
    return source.isPlaying() ? source.playingClip()->name() : "";
  }
};

}  // namespace eh::test

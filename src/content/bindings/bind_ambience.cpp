// Event sounds, music and scrolling surfaces. Clips are names of the game's clip library:
//   {"type": "GameAudioManager", "audioSource": ".", "buildingBuilt": "building_built", ...}
//   {"type": "MusicManager", "audioSource": ".", "normalMusic": "music_calm", "waveMusic": "music_wave"}
//   {"type": "UVscroll", "materialId": 0, "scrollSpeedX": 0.5, "scrollSpeedY": 0}
#include "content/bindings/audio_records.h"
#include "content/bindings/bindings.h"
#include "game/ambience/game_audio_manager.h"
#include "game/ambience/music_manager.h"
#include "game/ambience/uv_scroll.h"

namespace eh::content {

// Ties JSON keys to members for three component types. Conditions that depend on other objects in
// the level are left to CheckAmbienceLevel.
void BindAmbience(ComponentRegistry& r) {
  using game::GameAudioManager;
  auto& sounds = r.Register<GameAudioManager>("GameAudioManager");
  // The level check requires this source and refuses one that loops.
  sounds.Add("audioSource", &GameAudioManager::audioSource);
  // From here down the keys are clips, given by library name; an unknown name is an error and null
  // means no clip.
  sounds.Add("storageSound", &GameAudioManager::storageSound);
  sounds.Add("buildingBuilt", &GameAudioManager::buildingBuilt);
  sounds.Add("buildingUpgrade", &GameAudioManager::buildingUpgrade);
  sounds.Add("waveStarted", &GameAudioManager::waveStarted);
  sounds.Add("waveComplete", &GameAudioManager::waveComplete);
  sounds.Add("waveFailed", &GameAudioManager::waveFailed);
  sounds.Add("levelComplete", &GameAudioManager::levelComplete);
  sounds.Add("areaPurchased", &GameAudioManager::areaPurchased);
  sounds.Add("areaUnlocked", &GameAudioManager::areaUnlocked);
  sounds.Add("turretSelected", &GameAudioManager::turretSelected);

  using game::MusicManager;
  auto& music = r.Register<MusicManager>("MusicManager");
  // CheckMusic wants this source on the manager's object or below it.
  music.Add("audioSource", &MusicManager::audioSource);
  music.Add("normalMusic", &MusicManager::normalMusic);
  music.Add("waveMusic", &MusicManager::waveMusic);

  using game::UVscroll;
  auto& scroll = r.Register<UVscroll>("UVscroll");
  // Just the lower bound can be tested here. The upper one depends on the renderer's materials and
  // submeshes, which CheckScrolls looks up once the level exists.
  scroll.Add("materialId", &UVscroll::materialId).AtLeast(0);
  scroll.Add("scrollSpeedX", &UVscroll::scrollSpeedX);
  scroll.Add("scrollSpeedY", &UVscroll::scrollSpeedY);
}

}  // namespace eh::content

/*
 * Applies three switches whose values live in PlayerData. Init brings the switch objects and the
 * music object in line with the stored values; each operation writes its flag first, then updates
 * its switch and saves. Music and sound changes are also passed on to the level's managers. The
 * operations set a fixed value rather than toggle, so a repeated call leaves the same setting.
 */
#include "game/ui/settings_panel.h"

#include "game/ambience/game_audio_manager.h"
#include "game/ambience/music_manager.h"
#include "game/core/game_data.h"
#include "game/core/player_data.h"
#include "game/core/saving_manager.h"
#include "game/defence/wave_controller.h"

namespace eh::game {
namespace {

void Show(const Ref<GameObject>& object, bool active) {
  if (GameObject* o = object.get()) o->SetActive(active);
}

void ShowMusicObject(bool active) {
  if (MusicManager* music = GameData::Get().musicManager.get()) music->gameObject().SetActive(active);
}

}  // namespace

void SettingsPanel::Init() {
  const PlayerData& data = PlayerData::Get();
  Show(musicOnBtn, data.music);
  Show(soundOnBtn, data.sound);
  Show(vibrationsOnBtn, data.vibrations);
  ShowMusicObject(data.music);
}

void SettingsPanel::MusicOn() {
  PlayerData::Get().music = true;
  Show(musicOnBtn, true);
  ShowMusicObject(true);
  SavingManager::Get().SaveSettings();
  const GameData& registry = GameData::Get();
  MusicManager* music = registry.musicManager.get();
  if (!music) return;
  const WaveController* waves = registry.waveController.get();
  // The music object is already active here, so the track is chosen on a live object: the wave
  // track while a wave is running, the normal one otherwise.
  if (waves && waves->isWorking) {
    music->WaveMusic();
  } else {
    music->NormalMusic();
  }
}

void SettingsPanel::MusicOff() {
  PlayerData::Get().music = false;
  Show(musicOnBtn, false);
  ShowMusicObject(false);
  SavingManager::Get().SaveSettings();
}

void SettingsPanel::SoundOn() { SetSound(true); }
void SettingsPanel::SoundOff() { SetSound(false); }
void SettingsPanel::VibrationsOn() { SetVibrations(true); }
void SettingsPanel::VibrationsOff() { SetVibrations(false); }

void SettingsPanel::SetSound(bool _on) {
  PlayerData::Get().sound = _on;
  Show(soundOnBtn, _on);
  SavingManager::Get().SaveSettings();
  // Comes after the flag is written, as the call takes no value; without level sounds the setting
  // is still saved.
  if (GameAudioManager* sounds = LevelSounds()) sounds->ApplySoundSetting();
}

void SettingsPanel::SetVibrations(bool _on) {
  PlayerData::Get().vibrations = _on;
  Show(vibrationsOnBtn, _on);
  SavingManager::Get().SaveSettings();
}

}  // namespace eh::game

#include "game/ambience/game_clips.h"

#include "engine/audio/synth_signal.h"
#include "game/ambience/game_sounds.h"

namespace eh::game {

namespace sounds {

ClipPtr Finish(std::string name, Sound sound) {
  synth::Stereo& buffer = sound.buffer;
  const synth::RoomSettings& room = sound.room;
  synth::RemoveRumble(buffer, sound.loop);
  if (sound.loop) {
    if (room.wet > 0) synth::Reverb(buffer, room, 0.0, true);
  } else {
    if (room.wet > 0) synth::Reverb(buffer, room, 0.2 + 1.2 * room.size);
    // A tail 50 dB under the peak is gone under any game noise; cutting it keeps clips short.
    synth::TrimTail(buffer, -50.0f, 0.03);
  }
  synth::Master(buffer, sound.loudness);
  return audio::AudioClip::FromSynth(std::move(name), buffer, sound.loop);
}

}  // namespace sounds

audio::ClipLibrary GameClips() {
  audio::ClipLibrary library;
  const std::pair<const char*, sounds::Sound (*)()> recipes[] = {
      {"collect", sounds::Collect},
      {"collect_gold", sounds::CollectGold},
      {"player_hit", sounds::PlayerHit},
      {"chop", sounds::Chop},
      {"mine", sounds::Mine},
      {"delivery_loop", sounds::DeliveryLoop},
      {"storage", sounds::Storage},
      {"production", sounds::Production},
      {"chest_open", sounds::ChestOpen},
      {"zombie_hit", sounds::ZombieHit},
      {"zombie_death", sounds::ZombieDeath},
      {"freeze", sounds::Freeze},
      {"shot", sounds::Shot},
      {"rocket_explosion", sounds::RocketExplosion},
      {"flame_loop", sounds::FlameLoop},
      {"firework_launch", sounds::FireworkLaunch},
      {"campfire_hit", sounds::CampfireHit},
      {"campfire_destroyed", sounds::CampfireDestroyed},
      {"building_built", sounds::BuildingBuilt},
      {"building_upgraded", sounds::BuildingUpgraded},
      {"wave_started", sounds::WaveStarted},
      {"wave_complete", sounds::WaveComplete},
      {"wave_failed", sounds::WaveFailed},
      {"level_complete", sounds::LevelComplete},
      {"area_purchased", sounds::AreaPurchased},
      {"area_unlocked", sounds::AreaUnlocked},
      {"turret_selected", sounds::TurretSelected},
      {"music_calm", sounds::MusicCalm},
      {"music_wave", sounds::MusicWave},
  };
  for (const auto& [name, recipe] : recipes) {
    library.Add(name, [name = std::string(name), recipe] { return sounds::Finish(name, recipe()); });
  }
  return library;
}

}  // namespace eh::game

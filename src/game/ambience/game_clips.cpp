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

namespace {

struct Recipe {
  const char* name;
  sounds::Sound (*make)();
  audio::ClipShape shape;
};

// Each clip's shape as its recipe renders it (its length in frames at 44.1 kHz, and whether it
// loops), so that a run without sound times the clips it never makes. A recipe changed to come
// out longer or shorter needs its new length here: game_clips_test names it.
constexpr Recipe kRecipes[] = {
    {"collect", sounds::Collect, {.frames = 18536}},
    {"collect_gold", sounds::CollectGold, {.frames = 29398}},
    {"player_hit", sounds::PlayerHit, {.frames = 18532}},
    {"chop", sounds::Chop, {.frames = 16981}},
    {"mine", sounds::Mine, {.frames = 18793}},
    {"delivery_loop", sounds::DeliveryLoop, {.frames = 17640, .loopable = true}},
    {"storage", sounds::Storage, {.frames = 18525}},
    {"production", sounds::Production, {.frames = 44936}},
    {"chest_open", sounds::ChestOpen, {.frames = 83059}},
    {"zombie_hit", sounds::ZombieHit, {.frames = 18744}},
    {"zombie_death", sounds::ZombieDeath, {.frames = 49945}},
    {"freeze", sounds::Freeze, {.frames = 56699}},
    {"shot", sounds::Shot, {.frames = 20860}},
    {"rocket_explosion", sounds::RocketExplosion, {.frames = 65470}},
    {"flame_loop", sounds::FlameLoop, {.frames = 88200, .loopable = true}},
    {"firework_launch", sounds::FireworkLaunch, {.frames = 79200}},
    {"campfire_hit", sounds::CampfireHit, {.frames = 23126}},
    {"campfire_destroyed", sounds::CampfireDestroyed, {.frames = 74520}},
    {"building_built", sounds::BuildingBuilt, {.frames = 82895}},
    {"building_upgraded", sounds::BuildingUpgraded, {.frames = 90058}},
    {"wave_started", sounds::WaveStarted, {.frames = 94574}},
    {"wave_complete", sounds::WaveComplete, {.frames = 105011}},
    {"wave_failed", sounds::WaveFailed, {.frames = 127799}},
    {"level_complete", sounds::LevelComplete, {.frames = 131246}},
    {"area_purchased", sounds::AreaPurchased, {.frames = 39212}},
    {"area_unlocked", sounds::AreaUnlocked, {.frames = 84033}},
    {"turret_selected", sounds::TurretSelected, {.frames = 22812}},
    {"music_calm", sounds::MusicCalm, {.frames = 1323000, .loopable = true}},
    {"music_wave", sounds::MusicWave, {.frames = 1323000, .loopable = true}},
};

}  // namespace

audio::ClipLibrary GameClips() {
  audio::ClipLibrary library;
  for (const Recipe& r : kRecipes) {
    library.Add(r.name, r.shape, [name = std::string(r.name), make = r.make] { return sounds::Finish(name, make()); });
  }
  return library;
}

}  // namespace eh::game

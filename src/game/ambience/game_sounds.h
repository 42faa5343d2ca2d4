#pragma once
// The game's own sound recipes, each rendering one clip from the engine synthesizer's parts.
// GameClips (game_clips.h) lists them by name; nothing else should need this header.
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/synth_effects.h"
#include "engine/audio/synth_filter.h"
#include "engine/audio/synth_signal.h"

namespace eh::game::sounds {

// Loudness of the loudest 50 ms [dBFS]: frequent small sounds sit lower than big events, and
// the music lower still, so the mix stays clear when many things happen at once.
inline constexpr float kQuiet = -20.0f;
inline constexpr float kSmall = -17.0f;
inline constexpr float kMedium = -15.0f;
inline constexpr float kBig = -13.0f;
inline constexpr float kMusic = -19.0f;

namespace synth = audio::synth;
using audio::ClipPtr;

// A rendered sound before mastering.
struct Sound {
  synth::Stereo buffer;
  float loudness = kMedium;    // [dBFS] of the loudest 50 ms
  synth::RoomSettings room{};  // the space it sounds in (wet 0: dry)
  bool loop = false;           // a seamless loop: the room wraps round the end
};

// Adds the room, lets a one-shot's tail ring out and trims its silence, sets the loudness.
ClipPtr Finish(std::string name, Sound sound);

// Gathering and the player
Sound Collect();
Sound CollectGold();
Sound PlayerHit();
Sound Chop();
Sound Mine();
// Economy
Sound DeliveryLoop();
Sound Storage();
Sound Production();
Sound ChestOpen();
// Defence
Sound ZombieHit();
Sound ZombieDeath();
Sound Freeze();
Sound Shot();
Sound RocketExplosion();
Sound FlameLoop();
Sound FireworkLaunch();
Sound CampfireHit();
Sound CampfireDestroyed();
// Game events
Sound BuildingBuilt();
Sound BuildingUpgraded();
Sound WaveStarted();
Sound WaveComplete();
Sound WaveFailed();
Sound LevelComplete();
Sound AreaPurchased();
Sound AreaUnlocked();
Sound TurretSelected();
// Music
Sound MusicCalm();
Sound MusicWave();

}  // namespace eh::game::sounds

namespace eh::game::sounds {

// A voice shaped as a struck sound (see ApplyDecay), returned for mixing in one expression.
synth::Mono Struck(synth::Mono voice, double attack, double tau);
// A voice through a filter, returned likewise.
synth::Mono Filtered(synth::Mono voice, synth::FilterMode mode, double hz, double q = 0.707);

}  // namespace eh::game::sounds

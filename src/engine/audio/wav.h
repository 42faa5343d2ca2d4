#pragma once
// RIFF/WAVE encoding of a clip: how clips reach SDL_mixer, and how developers listen to them.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace eh::audio {

// A complete 16-bit PCM stereo WAV file of the clip.
std::vector<uint8_t> EncodeWav(const AudioClip& clip);
// Writes EncodeWav to `path`; false (and one error line naming the path) when it cannot.
bool WriteWav(const AudioClip& clip, const std::string& path);

}  // namespace eh::audio

#pragma once
// Every sound and music loop of the game by the name content gives it ("chop", "collect_gold",
// "music_calm", ...), as a library for the engine's ClipLibrary service. Each clip's length and
// loop flag are known without making it; its samples are synthesized only when a sound device
// needs them, or ahead of that on worker threads (ClipLibrary::SynthesizeInBackground).
#include "engine/audio/clip_library.h"

namespace eh::game {

audio::ClipLibrary GameClips();

}  // namespace eh::game

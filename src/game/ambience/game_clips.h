#pragma once
// Every sound and music loop of the game by the name content gives it ("chop", "collect_gold",
// "music_calm", ...), as a library for the engine's ClipLibrary service: nothing is synthesized
// until a clip is first asked for, or SynthesizeAll runs on a loading screen.
#include "engine/audio/clip_library.h"

namespace eh::game {

audio::ClipLibrary GameClips();

}  // namespace eh::game

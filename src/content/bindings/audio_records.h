#pragma once
// Sound clips in content are names of the game's clip library: "clip": "collect_gold".
#include "content/read_value.h"
#include "engine/audio/audio_clip.h"

namespace eh::content {

// The clip called by the name in `j` (null gives none). The clip comes from the engine's
// ClipLibrary service of the object being read; without one (the content check) only the name
// is checked. An unknown name is an error that lists the known ones.
bool ReadValue(const Json& j, audio::ClipPtr& out, ReadContext& c);

}  // namespace eh::content

// Sound in content: a speaker on an object, playing clips of the game's library by name.
//   {"type": "AudioSource", "clip": "collect", "loop": false, "playOnAwake": false, "volume": 1}
#include "content/bindings/audio_records.h"
#include "content/bindings/bindings.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/clip_library.h"
#include "engine/core/engine.h"
#include "game/ambience/game_clips.h"

namespace eh::content {

bool ReadValue(const Json& j, audio::ClipPtr& out, ReadContext& c) {
  if (j.is_null()) {
    out.reset();
    return true;
  }
  std::string name;
  if (!ReadValue(j, name, c)) return false;
  audio::ClipLibrary* library = c.holder ? c.holder->scene().engine().GetService<audio::ClipLibrary>() : nullptr;
  // The names alone, for a check without the game's services (no clip is made).
  static const audio::ClipLibrary kGameClips = game::GameClips();
  const audio::ClipLibrary& names = library ? *library : kGameClips;
  if (!names.Has(name)) {
    std::string known;
    for (const std::string& n : names.Names()) known += (known.empty() ? "" : ", ") + n;
    c.Error("no sound clip named '" + name + "' (clips: " + known + ")");
    return false;
  }
  out = library ? library->Find(name) : nullptr;
  return true;
}

void BindAudio(ComponentRegistry& r) {
  using audio::AudioSource;
  auto& source = r.Register<AudioSource>("AudioSource");
  source.Add("clip", &AudioSource::clip);
  source.Add("loop", &AudioSource::loop);
  source.Add("playOnAwake", &AudioSource::playOnAwake);
  source.AddSetter("volume", &AudioSource::SetVolume);
}

}  // namespace eh::content

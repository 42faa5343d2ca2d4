// What a level's event sounds, music and scrolling surfaces need: the managers registered and
// each on a source (the music's under its own object, whose activity is the music switch), and a
// renderer material for every scroll.
#include <algorithm>

#include "content/bindings/bindings.h"
#include "content/level_check.h"
#include "game/ambience/game_audio_manager.h"
#include "game/ambience/music_manager.h"
#include "game/ambience/uv_scroll.h"
#include "game/core/game_data.h"

namespace eh::content {
namespace {

// Runs two separate tests. The level-wide one asks whether GameData refers to a manager at all,
// and is skipped when the level has no GameAudioManager, so a level without event sounds passes.
// The loop then looks at every manager's own source, whatever the first test found.
void CheckSounds(const LevelCheck& level) {
  const auto managers = level.AllOf<game::GameAudioManager>();
  if (!managers.empty() && !level.gameData().gameAudioManager) {
    level.Error("GameData's gameAudioManager must name the level's GameAudioManager");
  }
  for (const game::GameAudioManager* m : managers) {
    const std::string name = m->gameObject().name();
    const audio::AudioSource* source = m->audioSource.get();
    if (!source) {
      level.Error("GameAudioManager '" + name + "' needs its audioSource");
    } else if (source->loop) {
      level.Error("GameAudioManager '" + name + "': its audioSource must not loop (an event sound would repeat)");
    }
  }
}

// Follows the pattern of CheckSounds, but a looping source is accepted here and its place in the
// hierarchy is tested instead.
void CheckMusic(const LevelCheck& level) {
  const auto managers = level.AllOf<game::MusicManager>();
  if (!managers.empty() && !level.gameData().musicManager) {
    level.Error("GameData's musicManager must name the level's MusicManager");
  }
  for (const game::MusicManager* m : managers) {
    const std::string name = m->gameObject().name();
    const audio::AudioSource* source = m->audioSource.get();
    bool under = false;
    // The climb starts at the source's own transform, so a source on the manager's object counts
    // as under it. With no source the loop does not run and `under` stays false, which is why the
    // missing source is tested first below.
    for (const Transform* t = source ? &source->transform() : nullptr; t && !under; t = t->parent()) {
      under = t == &m->transform();
    }
    if (!source) {
      level.Error("MusicManager '" + name + "' needs its audioSource");
    } else if (!under) {
      level.Error("MusicManager '" + name +
                  "': its audioSource must be on its object or below, so switching music off silences it");
    }
  }
}

void CheckScrolls(const LevelCheck& level) {
  for (const game::UVscroll* scroll : level.AllOf<game::UVscroll>()) {
    const std::string name = scroll->gameObject().name();
    const auto* renderer = scroll->gameObject().GetComponent<render::MeshRenderer>();
    if (!renderer) {
      level.Error("UVscroll on '" + name + "' needs a MeshRenderer on its object");
      // The renderer is dereferenced below, so a scroll without one stops here.
      continue;
    }
    // The count is the largest of the material list, the mesh's submeshes and 1. Two materials on
    // a mesh of three submeshes give 3, so materialId 2 passes and 3 is reported with the range 0
    // to 2. The floor of 1 also keeps `materials - 1` from wrapping around.
    const size_t materials = std::max(
        {size_t{1}, renderer->materials.size(), renderer->mesh ? renderer->mesh->submeshes().size() : size_t{0}});
    // The sign is tested before the cast, since -1 as a size_t would be huge. Negative ids are
    // refused by the field's AtLeast(0) in BindAmbience.
    if (scroll->materialId >= 0 && static_cast<size_t>(scroll->materialId) >= materials) {
      level.Error("UVscroll on '" + name + "': materialId " + std::to_string(scroll->materialId) +
                  " names no material of its renderer (0 to " + std::to_string(materials - 1) + ")");
    }
  }
}

}  // namespace

void CheckAmbienceLevel(const LevelCheck& level) {
  CheckSounds(level);
  CheckMusic(level);
  CheckScrolls(level);
}

}  // namespace eh::content

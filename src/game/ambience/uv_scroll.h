#pragma once
// Scrolls a texture over its object's surface (water, belts): every frame the texture offset of
// one material of the renderer on its own object follows the game time, wrapped into [0, 1) so
// the offset stays exact however long the level runs (a texture repeats every whole unit). It
// follows scaled time, so it stands still while the game is paused.
#include <cstdint>

#include "engine/core/game_object.h"
#include "engine/render/mesh_renderer.h"

namespace eh::game {

class UVscroll : public Component {
 public:
  int32_t materialId = 0;          // index into the renderer's materials [Limit: >= 0]
  float scrollSpeedX = 0.5f;       // [texture widths / s]
  float scrollSpeedY = 0.5f;       // [texture heights / s]
  Ref<render::MeshRenderer> rend;  // the renderer on this object, found when first active

  void Awake() override;
  void Update() override;

  // The offset at game time `t` [s] for these speeds, each axis in [0, 1).
  glm::vec2 OffsetAt(double t) const;
};

}  // namespace eh::game

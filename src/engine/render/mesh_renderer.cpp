/*
 * Registers the renderer with its scene's RenderWorld while enabled, and resolves materials by
 * submesh index.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/render_world.h"

namespace eh::render {

void MeshRenderer::OnEnable() { RenderWorld::Of(scene()).Add(*this); }
void MeshRenderer::OnDisable() { RenderWorld::Of(scene()).Remove(*this); }

Material& MeshRenderer::material(size_t index) {
  while (materials.size() <= index) materials.push_back(materials.empty() ? Material{} : materials.back());
  // Asking for index 2 with one material adds two copies of it. Later growth of the vector
  // invalidates this reference.
  return materials[index];
}

const Material& MeshRenderer::MaterialFor(size_t submesh) const {
  static const Material kWhite;
  if (materials.empty()) return kWhite;
  return materials[std::min(submesh, materials.size() - 1)];
}

}  // namespace eh::render

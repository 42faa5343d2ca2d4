#pragma once
// Draws a mesh at its object's transform with the renderer's own materials.
//
// How it is batched is the renderer's business and never changes the picture: renderers of one
// mesh draw instanced; a renderer under a MergedModel is drawn as a part of that model; and one
// that has stood still for a while is merged with the still scenery around it
// (static_batcher.h), which it leaves again when it is disabled, destroyed, moved far, given
// another mesh, or painted see-through or with another texture.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace eh::render {

class MergedModel;

class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  explicit MeshRenderer(std::shared_ptr<const Mesh> mesh, std::vector<Material> materials = {})
      : mesh(std::move(mesh)), materials(std::move(materials)) {}

  std::shared_ptr<const Mesh> mesh;  // nullptr: draws nothing
  // Material i paints submesh i; the last one also paints any further submeshes. None: white.
  std::vector<Material> materials;
  bool castShadows = true;
  bool receiveShadows = true;

  void OnEnable() override;
  void OnDisable() override;

  // Material `index`, created (as a copy of the last one, or white) when missing.
  Material& material(size_t index = 0);
  // The material that paints submesh `index`; white when there are none.
  const Material& MaterialFor(size_t submesh) const;
  glm::vec4 color(size_t index = 0) const { return MaterialFor(index).color; }
  void SetColor(glm::vec4 color, size_t index = 0) { material(index).color = color; }
  glm::vec2 textureOffset(size_t index = 0) const { return MaterialFor(index).textureOffset; }
  void SetTextureOffset(glm::vec2 offset, size_t index = 0) { material(index).textureOffset = offset; }

 private:
  friend class RenderWorld;
  friend class StaticBatcher;
  friend class MergedModel;
  friend class FrameBuilder;
  int32_t slot_ = -1;
  MergedModel* model_ = nullptr;  // the merged model it is a part of, while gathered
  // Static batching: the cell and member index while merged; else how long it has been still.
  int32_t cell_ = -1;
  uint32_t member_ = 0;
  uint32_t seenVersion_ = UINT32_MAX;
  uint32_t stillFrames_ = 0;
};

}  // namespace eh::render

#pragma once
// Several meshes (or submeshes) as one, drawn in one call: the renderer's way of batching models
// that are drawn alike but placed and painted apart (the still scenery of a level area, every
// part of a zombie). Each source becomes a part: its vertices keep their own model-space
// positions and carry their part's index, and the frame's part table gives each part its
// placement and material, so a part moves or changes colour without the mesh being rebuilt.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/image.h"
#include "engine/render/mesh.h"

namespace eh::render {

class MeshRenderer;

// Submesh `submesh` of `mesh`.
struct MeshPart {
  const Mesh* mesh = nullptr;
  uint32_t submesh = 0;
};

// The most parts one merged mesh holds.
inline constexpr size_t kMaxMeshParts = 65536;

// Every triangle of the parts, in their order, in one submesh; part i's vertices are tagged i.
// The bounds of the result mix the parts' own spaces: callers keep their own. [Limit: parts.size()
// <= kMaxMeshParts, asserted]
std::shared_ptr<const Mesh> MergeMeshParts(std::string name, const std::vector<MeshPart>& parts);

// What the parts of one merged mesh share, since one draw call paints them all.
struct MergedLook {
  const Image* texture = nullptr;  // none
  bool unlit = false;
  bool castShadows = true;
  bool receiveShadows = true;
  int layer = 0;
  bool operator==(const MergedLook&) const = default;
};

// The look of a renderer that can be a part: it has a mesh, and every submesh it draws is opaque
// and painted with the same texture and unlit flag. False (and `out` unspecified) otherwise.
bool MergedLookOf(const MeshRenderer& r, MergedLook& out);

}  // namespace eh::render

/*
 * Builds one mesh out of many submeshes and decides whether a renderer may be drawn as part of
 * one. Merging copies just the vertices a submesh's indices use and tags each with its part's
 * number, while the look check reduces a renderer to the state a single draw call has to share.
 */
#include "engine/render/merged_mesh.h"

#include <cassert>

#include "engine/core/game_object.h"
#include "engine/render/mesh_renderer.h"

namespace eh::render {

std::shared_ptr<const Mesh> MergeMeshParts(std::string name, const std::vector<MeshPart>& parts) {
  assert(parts.size() <= kMaxMeshParts && "part indices are 16 bits");
  size_t indexCount = 0;
  for (const MeshPart& p : parts) indexCount += p.mesh->submeshes()[p.submesh].indexCount;
  std::vector<MeshVertex> vertices;
  std::vector<uint16_t> tags;
  std::vector<uint32_t> indices;
  indices.reserve(indexCount);
  std::vector<uint32_t> remap;  // source vertex -> merged vertex, for the part being copied
  for (size_t i = 0; i < parts.size(); ++i) {
    const Mesh& mesh = *parts[i].mesh;
    const Submesh& sub = mesh.submeshes()[parts[i].submesh];
    // Reset for every part, so a vertex used by two parts is copied once for each and gets both
    // tags. Within a part it is shared: source indices 5, 6, 5 in the first part become 0, 1, 0.
    remap.assign(mesh.vertices().size(), UINT32_MAX);
    for (uint32_t k = sub.firstIndex; k < sub.firstIndex + sub.indexCount; ++k) {
      const uint32_t source = mesh.indices()[k];
      if (remap[source] == UINT32_MAX) {
        remap[source] = static_cast<uint32_t>(vertices.size());
        vertices.push_back(mesh.vertices()[source]);
        tags.push_back(static_cast<uint16_t>(i));
      }
      indices.push_back(remap[source]);
    }
  }
  const uint32_t count = static_cast<uint32_t>(indices.size());
  return std::make_shared<const Mesh>(std::move(name), std::move(vertices), std::move(indices),
                                      std::vector<Submesh>{{0, count}}, std::move(tags));
}

bool MergedLookOf(const MeshRenderer& r, MergedLook& out) {
  if (!r.mesh) return false;
  const auto& submeshes = r.mesh->submeshes();
  bool first = true;
  for (uint32_t s = 0; s < submeshes.size(); ++s) {
    // An empty submesh draws nothing, so its material must not rule the renderer out.
    if (submeshes[s].indexCount == 0) continue;
    const Material& m = r.MaterialFor(s);
    if (m.transparent()) return false;
    // The first drawn submesh sets the texture and unlit flag that the rest must match.
    if (first) {
      out.texture = m.texture.get();
      out.unlit = m.unlit;
      first = false;
    } else if (m.texture.get() != out.texture || m.unlit != out.unlit) {
      return false;
    }
  }
  out.castShadows = r.castShadows;
  out.receiveShadows = r.receiveShadows;
  out.layer = r.gameObject().layer();
  return true;
}

}  // namespace eh::render

/*
 * Takes over finished geometry, gives it a process-unique id, checks it and measures its bounds.
 * Both constructors move their arguments into place and end in Init, which reads only the members,
 * so the moves must come first. The checks are asserts, so a build with NDEBUG accepts the data as
 * it is.
 */
#include "engine/render/mesh.h"

#include <atomic>
#include <cassert>

namespace eh::render {
namespace {
std::atomic<uint64_t> nextMeshId{1};
}

Mesh::Mesh(std::string name, std::vector<MeshVertex> vertices, std::vector<uint32_t> indices,
           std::vector<Submesh> submeshes)
    : name_(std::move(name)),
      id_(nextMeshId++),
      vertices_(std::move(vertices)),
      indices_(std::move(indices)),
      submeshes_(std::move(submeshes)) {
  Init();
}

Mesh::Mesh(std::string name, std::vector<MeshVertex> vertices, std::vector<uint32_t> indices,
           std::vector<Submesh> submeshes, std::vector<uint16_t> parts)
    : name_(std::move(name)),
      id_(nextMeshId++),
      vertices_(std::move(vertices)),
      indices_(std::move(indices)),
      submeshes_(std::move(submeshes)),
      parts_(std::move(parts)) {
  assert(parts_.size() == vertices_.size() && "one part per vertex");
  Init();
}

void Mesh::Init() {
  assert(indices_.size() % 3 == 0 && "a mesh is made of whole triangles");
  // With no submeshes given, one covers the whole index list: 36 indices give {0, 36}.
  if (submeshes_.empty()) submeshes_.push_back({0, static_cast<uint32_t>(indices_.size())});
#ifndef NDEBUG
  // Running end of the ranges so far: {0, 6} and {6, 3} take it from 0 to 6 to 9, which must equal
  // the index count.
  uint32_t next = 0;
  for (const Submesh& s : submeshes_) {
    assert(s.firstIndex == next && s.indexCount % 3 == 0 && "submeshes cover consecutive triangles");
    next += s.indexCount;
  }
  assert(next == indices_.size());
  for (uint32_t i : indices_) assert(i < vertices_.size());
#endif
  // front() needs a vertex; without one the bounds and radius stay zero.
  if (vertices_.empty()) return;
  boundsMin_ = boundsMax_ = vertices_.front().position;
  for (const MeshVertex& v : vertices_) {
    boundsMin_ = glm::min(boundsMin_, v.position);
    boundsMax_ = glm::max(boundsMax_, v.position);
  }
  // The sphere is centred on the finished box, so this needs a second pass.
  const glm::vec3 c = boundingCenter();
  for (const MeshVertex& v : vertices_) boundingRadius_ = glm::max(boundingRadius_, glm::length(v.position - c));
}

}  // namespace eh::render

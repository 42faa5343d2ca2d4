/*
 * Collects placed, coloured triangles and turns them into a Mesh with flat normals. AddTriangle,
 * AddQuad and Append all end in Push, which applies the current placement and colour and grows the
 * last submesh. Roughen may then shift the stored corners, and Build computes normals from the
 * final positions before handing the vectors to the Mesh. Placement and colour survive Build; the
 * geometry does not.
 */
#include "engine/render/mesh_builder.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace eh::render {
namespace {

// A well-mixed 32-bit hash (lowbias32), for stable pseudo-random offsets.
uint32_t Mix(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

// Maps the low 24 bits to [-1, 1): 0 gives -1 and 0x800000 gives 0.
float Signed(uint32_t h) { return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0x800000) - 1.0f; }

}  // namespace

MeshBuilder& MeshBuilder::SetPlacement(const glm::mat4& placement) {
  placement_ = placement;
  // A negative determinant means the placement flips handedness, as scale (-1, 1, 1) does with -1.
  // AddTriangle and Append then swap two corners, or the fronts would face inward.
  mirrored_ = glm::determinant(glm::mat3(placement)) < 0;
  return *this;
}

MeshBuilder& MeshBuilder::Place(glm::vec3 position, glm::quat rotation, glm::vec3 scale) {
  glm::mat4 m = glm::translate(glm::mat4(1), position) * glm::mat4_cast(rotation);
  return SetPlacement(glm::scale(m, scale));
}

MeshBuilder& MeshBuilder::SetColor(glm::vec4 color) {
  color_ = color;
  return *this;
}

MeshBuilder& MeshBuilder::NextSubmesh() {
  // The new run starts where the indices end now, which keeps submeshes consecutive as Mesh
  // asserts.
  if (submeshes_.back().indexCount > 0) submeshes_.push_back({static_cast<uint32_t>(indices_.size()), 0});
  return *this;
}

void MeshBuilder::Push(glm::vec3 p, glm::vec2 uv) {
  const glm::vec3 placed = glm::vec3(placement_ * glm::vec4(p, 1));
  // Corners are never shared, so each triangle can hold its own normal; the zero normal stands
  // until Build.
  indices_.push_back(static_cast<uint32_t>(vertices_.size()));
  vertices_.push_back(MeshVertex{placed, glm::vec3(0), color_, uv});
  ++submeshes_.back().indexCount;
}

void MeshBuilder::AddTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec2 uvA, glm::vec2 uvB, glm::vec2 uvC) {
  Push(a, uvA);
  if (mirrored_) {
    Push(c, uvC);
    Push(b, uvB);
  } else {
    Push(b, uvB);
    Push(c, uvC);
  }
}

void MeshBuilder::AddQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
  AddTriangle(a, b, c, {0, 1}, {1, 1}, {1, 0});
  AddTriangle(a, c, d, {0, 1}, {1, 0}, {0, 0});
}

void MeshBuilder::Append(const Mesh& mesh) {
  const glm::vec4 tint = color_;
  const auto& v = mesh.vertices();
  const auto& idx = mesh.indices();
  for (size_t i = 0; i + 2 < idx.size(); i += 3) {
    const MeshVertex& a = v[idx[i]];
    const MeshVertex& b = v[idx[i + 1]];
    const MeshVertex& c = v[idx[i + 2]];
    // Push paints with color_, so it carries each corner's tinted colour in turn and gets the
    // caller's colour back after the loop. The source's submesh split is not kept: everything
    // joins the current submesh.
    color_ = tint * a.color;
    Push(a.position, a.uv);
    color_ = tint * (mirrored_ ? c.color : b.color);
    Push(mirrored_ ? c.position : b.position, mirrored_ ? c.uv : b.uv);
    color_ = tint * (mirrored_ ? b.color : c.color);
    Push(mirrored_ ? b.position : c.position, mirrored_ ? b.uv : c.uv);
  }
  color_ = tint;
}

void MeshBuilder::Roughen(float amount, uint32_t seed, size_t firstVertex) {
  for (size_t i = firstVertex; i < vertices_.size(); ++i) {
    glm::vec3& p = vertices_[i].position;
    // Corners closer than a millimetre count as the same corner.
    const glm::ivec3 q = glm::ivec3(glm::round(p * 1000.0f));
    // Hashing the axes in a nested chain makes the offset depend on which axis holds which value.
    // Only position and seed enter, not the vertex index, so the duplicated corners of
    // neighbouring triangles move together.
    uint32_t h =
        Mix(seed ^ Mix(static_cast<uint32_t>(q.x) ^ Mix(static_cast<uint32_t>(q.y) ^ Mix(static_cast<uint32_t>(q.z)))));
    const float dx = Signed(h);
    h = Mix(h);
    const float dy = Signed(h);
    h = Mix(h);
    const float dz = Signed(h);
    p += amount * glm::vec3(dx, dy, dz);
  }
}

std::shared_ptr<const Mesh> MeshBuilder::Build(std::string name) {
  for (size_t i = 0; i + 2 < indices_.size(); i += 3) {
    MeshVertex& a = vertices_[indices_[i]];
    MeshVertex& b = vertices_[indices_[i + 1]];
    MeshVertex& c = vertices_[indices_[i + 2]];
    glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
    const float len = glm::length(n);
    // A triangle with practically no area has no direction; pointing it up avoids dividing by
    // zero.
    n = len > 1e-12f ? n / len : glm::vec3(0, 1, 0);
    a.normal = b.normal = c.normal = n;
  }
  // Drops the empty run a trailing NextSubmesh leaves, but keeps the first one even in an empty
  // builder.
  if (submeshes_.size() > 1 && submeshes_.back().indexCount == 0) submeshes_.pop_back();
  auto mesh =
      std::make_shared<const Mesh>(std::move(name), std::move(vertices_), std::move(indices_), std::move(submeshes_));
  // Moved-from vectors have unspecified contents, so they are reset; submeshes_ needs one entry
  // because Push and NextSubmesh call back() on it.
  vertices_.clear();
  indices_.clear();
  submeshes_.assign(1, Submesh{});
  return mesh;
}

}  // namespace eh::render

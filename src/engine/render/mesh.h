#pragma once
// A triangle mesh on the CPU: flat-shaded low-poly geometry with per-vertex colours. Immutable once
// built (make one with MeshBuilder or the shapes in shapes.h) and shared by every renderer that
// draws it, so repeated meshes are drawn instanced. The renderer uploads it on first use.
//
// Faces: a triangle (a, b, c) faces the side that cross(b - a, c - a) points to; only that side
// is drawn.
//
// Merged meshes (several models in one, see merged_mesh.h) also tag each vertex with the part it
// belongs to; each part is placed and painted by its own entry of the frame's part table.
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace eh::render {

struct MeshVertex {
  glm::vec3 position;  // [m] model space
  glm::vec3 normal;    // unit, the same on the three corners of a triangle
  glm::vec4 color;     // display RGBA
  glm::vec2 uv;        // [0..1] over a face, v down from the top row of a texture
};

// A run of triangles drawn with one material of the renderer (material i for submesh i).
struct Submesh {
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};

class Mesh {
 public:
  // Takes the geometry as built; `indices` come in threes and point into `vertices`, and the
  // submeshes cover consecutive index ranges (asserted: meshes come from code, not content).
  Mesh(std::string name, std::vector<MeshVertex> vertices, std::vector<uint32_t> indices,
       std::vector<Submesh> submeshes);
  // A merged mesh: `parts` holds the part of each vertex (as many as vertices, asserted).
  Mesh(std::string name, std::vector<MeshVertex> vertices, std::vector<uint32_t> indices,
       std::vector<Submesh> submeshes, std::vector<uint16_t> parts);

  const std::string& name() const { return name_; }
  // Unique for the process run; the renderer's batches and caches key on it.
  uint64_t id() const { return id_; }
  const std::vector<MeshVertex>& vertices() const { return vertices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }
  const std::vector<Submesh>& submeshes() const { return submeshes_; }
  // Per vertex, its part; empty for an ordinary mesh (every vertex in part 0).
  const std::vector<uint16_t>& vertexParts() const { return parts_; }
  size_t triangleCount() const { return indices_.size() / 3; }

  // Axis-aligned box and a sphere around every vertex, in model space.
  glm::vec3 boundsMin() const { return boundsMin_; }
  glm::vec3 boundsMax() const { return boundsMax_; }
  glm::vec3 boundingCenter() const { return 0.5f * (boundsMin_ + boundsMax_); }
  float boundingRadius() const { return boundingRadius_; }

 private:
  void Init();

  std::string name_;
  uint64_t id_;
  std::vector<MeshVertex> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<Submesh> submeshes_;
  std::vector<uint16_t> parts_;
  glm::vec3 boundsMin_{0};
  glm::vec3 boundsMax_{0};
  float boundingRadius_ = 0;
};

}  // namespace eh::render

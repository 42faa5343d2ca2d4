#pragma once
// Builds a Mesh from parts: each part is placed by the current placement and painted with the
// current colour, so a model (a tree: a trunk and two cones) is one mesh, drawn in one call.
//
//   MeshBuilder b;
//   b.SetColor(Hex(0x8B5E3C));
//   shapes::AddCylinder(b, 0.2f, 1.2f, 6);
//   b.Place({0, 1.4f, 0}).SetColor(Hex(0x4E9A52));
//   shapes::AddCone(b, 0.9f, 1.8f, 7);
//   std::shared_ptr<const Mesh> tree = b.Build("Pine");
//
// Normals are worked out in Build from the final corners, one per triangle (flat shading).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/mesh.h"

namespace eh::render {

class MeshBuilder {
 public:
  // Model-space placement of the parts added next (identity at the start).
  MeshBuilder& SetPlacement(const glm::mat4& placement);
  MeshBuilder& Place(glm::vec3 position, glm::quat rotation = glm::quat(1, 0, 0, 0), glm::vec3 scale = glm::vec3(1));
  // Display RGBA of the corners added next (white at the start).
  MeshBuilder& SetColor(glm::vec4 color);
  // Following triangles go to a new submesh, drawn with the renderer's next material. Does
  // nothing while the current submesh is still empty.
  MeshBuilder& NextSubmesh();

  // One triangle, corners in part space; its front is the side cross(b - a, c - a) points to
  // (a mirroring placement keeps that front on the outside).
  void AddTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec2 uvA = {0, 1}, glm::vec2 uvB = {1, 1},
                   glm::vec2 uvC = {1, 0});
  // Two triangles (a, b, c) and (a, c, d); the uv square runs a (0,1), b (1,1), c (1,0), d (0,0).
  void AddQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d);
  // Every triangle of `mesh`, placed and tinted (multiplied) by the current placement and colour.
  void Append(const Mesh& mesh);

  // Moves each corner added since `firstVertex` by up to `amount` [m] on each axis, in a
  // direction picked from where it is, so corners that meet still meet and a closed shape stays
  // closed: rocks and bushes that look cut by hand. The same seed gives the same shape.
  void Roughen(float amount, uint32_t seed, size_t firstVertex = 0);

  size_t vertexCount() const { return vertices_.size(); }
  bool empty() const { return vertices_.empty(); }
  // The mesh so far, with flat normals. The builder is left empty.
  std::shared_ptr<const Mesh> Build(std::string name);

 private:
  void Push(glm::vec3 p, glm::vec2 uv);

  glm::mat4 placement_{1};
  bool mirrored_ = false;
  glm::vec4 color_{1};
  std::vector<MeshVertex> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<Submesh> submeshes_{Submesh{}};
};

}  // namespace eh::render

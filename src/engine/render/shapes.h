#pragma once
// Procedural low-poly shapes. Each Add* puts one closed shape (the plane is one-sided, facing +y)
// into a builder at its current placement and colour, centred on the placement's origin; the
// shorter forms make a one-shape mesh. Sizes are in metres; out-of-range counts are clamped to
// their limits.
#include <memory>

#include <glm/glm.hpp>

#include "engine/render/mesh_builder.h"

namespace eh::render::shapes {

// A box of `size` (x, y, z).
void AddBox(MeshBuilder& b, glm::vec3 size);
// An upright prism around y, from -height/2 to +height/2. segments [Limit: 3..128].
void AddCylinder(MeshBuilder& b, float radius, float height, int segments = 8);
// A cone around y: base at -height/2, tip at +height/2; 4 segments make a pyramid roof.
// segments [Limit: 3..128].
void AddCone(MeshBuilder& b, float radius, float height, int segments = 8);
// A sphere from a subdivided icosahedron: 20 faces, times 4 per subdivision [Limit: 0..5].
void AddIcosphere(MeshBuilder& b, float radius, int subdivisions = 1);
// A flat rectangle of `size` (x, z) in the xz plane, facing +y, split into segments
// [Limit: 1..512 each]; uv runs 0..1 over the whole rectangle.
void AddPlane(MeshBuilder& b, glm::vec2 size, glm::ivec2 segments = {1, 1});
// A pill around y, `height` tall in all (raised to 2 * radius when shorter), with `rings`
// [Limit: 1..64] rows of faces on each rounded end and `segments` [Limit: 3..128] around.
void AddCapsule(MeshBuilder& b, float radius, float height, int segments = 8, int rings = 2);

std::shared_ptr<const Mesh> Box(glm::vec3 size, glm::vec4 color = glm::vec4(1));
std::shared_ptr<const Mesh> Cylinder(float radius, float height, int segments = 8, glm::vec4 color = glm::vec4(1));
std::shared_ptr<const Mesh> Cone(float radius, float height, int segments = 8, glm::vec4 color = glm::vec4(1));
std::shared_ptr<const Mesh> Icosphere(float radius, int subdivisions = 1, glm::vec4 color = glm::vec4(1));
std::shared_ptr<const Mesh> Plane(glm::vec2 size, glm::ivec2 segments = {1, 1}, glm::vec4 color = glm::vec4(1));
std::shared_ptr<const Mesh> Capsule(float radius, float height, int segments = 8, int rings = 2,
                                    glm::vec4 color = glm::vec4(1));

}  // namespace eh::render::shapes

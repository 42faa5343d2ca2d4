/*
 * Builds the basic shapes and checks their geometry by triangle count, bounds, closed edges and
 * outward normals, then checks MeshBuilder itself: placement, mirroring, roughening, submeshes and
 * appending. A builder collects triangles under its current placement and colour, and Build()
 * turns them into a mesh and leaves it empty again. The edge check works on positions rather than
 * indices, as flat shading gives one corner several vertices.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/math.h"
#include "engine/render/shapes.h"

namespace eh::render {
namespace {

using Key = std::tuple<int, int, int>;
// Rounds to thousandths, so corners that meet up to float error get the same key.
Key Quantize(glm::vec3 p) {
  const glm::ivec3 q = glm::ivec3(glm::round(p * 1000.0f));
  return {q.x, q.y, q.z};
}

// Each directed edge of a closed surface with consistent winding appears once, and its reverse
// once: gaps, doubled faces and flipped triangles all break that.
int OpenOrMisturnedEdges(const Mesh& mesh) {
  std::map<std::pair<Key, Key>, int> edges;
  const auto& v = mesh.vertices();
  const auto& idx = mesh.indices();
  for (size_t t = 0; t < idx.size(); t += 3) {
    for (int k = 0; k < 3; ++k) {
      // The edges run 0 to 1, 1 to 2 and 2 to 0, in the triangle's own winding, so two properly
      // turned neighbours pass their common edge in opposite directions.
      const Key a = Quantize(v[idx[t + k]].position), b = Quantize(v[idx[t + (k + 1) % 3]].position);
      // A side whose ends round to the same point is skipped; it has no direction to compare.
      if (a != b) ++edges[{a, b}];
    }
  }
  int bad = 0;
  for (const auto& [edge, count] : edges) {
    // An edge is bad if it occurs twice, if nothing runs back along it, or if its reverse occurs
    // more than once. 0 therefore means closed and evenly turned.
    auto reverse = edges.find({edge.second, edge.first});
    if (count != 1 || reverse == edges.end() || reverse->second != 1) ++bad;
  }
  return bad;
}

struct ShapeCase {
  const char* what;
  std::function<void(MeshBuilder&)> add;
  glm::vec3 boundsMin, boundsMax;
  // Worked out by hand in the table. A cylinder has 2 side triangles and 1 in each cap per
  // segment, so 6 * 4 = 24. An icosphere has 20 * 4 * 4 = 320 after two splits. The capsule has 5
  // bands of 8 quads, 80 triangles, less 8 at each pole where quads shrink to triangles, so 64.
  size_t triangles;
  // False for the plane, which is a sheet with open borders and is checked for facing up instead.
  bool closed;
};

TEST(Shapes, AreClosedFaceOutwardsAndFillTheirSize) {
  const float r = 0.5f;
  // clang-format off
  const ShapeCase cases[] = {
      {"box", [](MeshBuilder& b) { shapes::AddBox(b, {2, 1, 3}); }, {-1, -0.5f, -1.5f}, {1, 0.5f, 1.5f}, 12, true},
      {"cylinder of 6", [](MeshBuilder& b) { shapes::AddCylinder(b, 1, 2, 6); }, {-1, -1, -0.866f}, {1, 1, 0.866f},
       6 * 4, true},
      {"cylinder clamped to 3 segments", [](MeshBuilder& b) { shapes::AddCylinder(b, 1, 2, 1); },
       {-0.5f, -1, -0.866f}, {1, 1, 0.866f}, 3 * 4, true},
      {"cone of 8", [](MeshBuilder& b) { shapes::AddCone(b, 1, 2, 8); }, {-1, -1, -1}, {1, 1, 1}, 8 * 2, true},
      {"pyramid roof sits square", [](MeshBuilder& b) { shapes::AddCone(b, 1, 1, 4); },
       {-0.7071f, -0.5f, -0.7071f}, {0.7071f, 0.5f, 0.7071f}, 4 * 2, true},
      {"icosahedron", [](MeshBuilder& b) { shapes::AddIcosphere(b, 2, 0); }, {-1.7013f, -1.7013f, -1.7013f},
       {1.7013f, 1.7013f, 1.7013f}, 20, true},
      {"icosphere subdivided twice", [](MeshBuilder& b) { shapes::AddIcosphere(b, 1, 2); }, {-1, -1, -1}, {1, 1, 1},
       320, true},
      {"capsule", [r](MeshBuilder& b) { shapes::AddCapsule(b, r, 2, 8, 2); }, {-r, -1, -r}, {r, 1, r},
       8 * (2 * 2 + 1) * 2 - 8 * 2, true},
      {"capsule too short for its radius becomes a ball", [r](MeshBuilder& b) { shapes::AddCapsule(b, r, 0.2f, 8, 2); },
       {-r, -r, -r}, {r, r, r}, 8 * 4 * 2 - 8 * 2, true},
      {"plane", [](MeshBuilder& b) { shapes::AddPlane(b, {4, 2}, {4, 2}); }, {-2, 0, -1}, {2, 0, 1}, 4 * 2 * 2, false},
  };
  // clang-format on
  for (const ShapeCase& c : cases) {
    MeshBuilder b;
    c.add(b);
    const auto mesh = b.Build(c.what);
    EXPECT_EQ(mesh->triangleCount(), c.triangles) << c.what;
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(mesh->boundsMin()[k], c.boundsMin[k], 1e-3f) << c.what << " min axis " << k;
      EXPECT_NEAR(mesh->boundsMax()[k], c.boundsMax[k], 1e-3f) << c.what << " max axis " << k;
    }
    if (c.closed) {
      EXPECT_EQ(OpenOrMisturnedEdges(*mesh), 0) << c.what;
    }
    const auto& v = mesh->vertices();
    for (size_t t = 0; t < mesh->indices().size(); t += 3) {
      // One corner's normal stands for the triangle, as the shapes are flat shaded.
      const MeshVertex& a = v[mesh->indices()[t]];
      const glm::vec3 centroid =
          (a.position + v[mesh->indices()[t + 1]].position + v[mesh->indices()[t + 2]].position) / 3.0f;
      EXPECT_NEAR(glm::length(a.normal), 1, 1e-4f) << c.what;
      if (c.closed) {
        // Works because these shapes are convex and surround the origin, so the way from the
        // origin to a face's centre points outwards.
        EXPECT_GT(glm::dot(a.normal, centroid), 0) << c.what << ": triangle " << t / 3 << " faces inwards";
      } else {
        EXPECT_GT(a.normal.y, 0.999f) << c.what << " faces up";
      }
    }
  }
}

TEST(MeshBuilder, NormalsAreFlatAndFollowTheWinding) {
  MeshBuilder b;
  // The normal follows cross(b - a, c - a): (0, 1, 0) x (1, 0, 0) = (0, 0, -1).
  b.AddTriangle({0, 0, 0}, {0, 1, 0}, {1, 0, 0});
  const auto mesh = b.Build("tri");
  for (const MeshVertex& v : mesh->vertices()) EXPECT_EQ(v.normal, glm::vec3(0, 0, -1));
}

TEST(MeshBuilder, PlacementMovesPartsAndMirroringKeepsThemOutward) {
  MeshBuilder b;
  b.Place({10, 0, 0}, EulerDegrees(0, 90, 0), {1, 1, 1});
  shapes::AddBox(b, {2, 2, 2});
  // A scale of -1 on one axis turns the winding around, so the builder has to swap it back for the
  // cone to keep facing outwards.
  b.SetPlacement(glm::scale(glm::translate(glm::mat4(1), glm::vec3(-10, 0, 0)), glm::vec3(-1, 1, 1)));
  shapes::AddCone(b, 1, 2, 5);
  const auto mesh = b.Build("parts");
  EXPECT_EQ(OpenOrMisturnedEdges(*mesh), 0);
  const auto& v = mesh->vertices();
  for (size_t t = 0; t < mesh->indices().size(); t += 3) {
    const glm::vec3 c =
        (v[mesh->indices()[t]].position + v[mesh->indices()[t + 1]].position + v[mesh->indices()[t + 2]].position) /
        3.0f;
    // The parts lie 20 apart on x, so the sign of x tells which centre a triangle is measured
    // from.
    const glm::vec3 partCenter = c.x > 0 ? glm::vec3(10, 0, 0) : glm::vec3(-10, 0, 0);
    EXPECT_GT(glm::dot(v[mesh->indices()[t]].normal, c - partCenter), 0) << "triangle " << t / 3;
  }
  EXPECT_NEAR(mesh->boundsMax().x, 11, 1e-4f);
  // This also proves the mirroring. The cone's corner at local x = 1 lands at -10 - 1 = -11;
  // unmirrored, its five-sided base would reach only about -10.81.
  EXPECT_NEAR(mesh->boundsMin().x, -11, 1e-4f);
}

TEST(MeshBuilder, RoughenedShapesStayClosedAndRepeatBySeed) {
  // Each call uses a new builder, so the seed is the only input that varies.
  auto rock = [](uint32_t seed) {
    MeshBuilder b;
    shapes::AddIcosphere(b, 1, 1);
    b.Roughen(0.2f, seed);
    return b.Build("rock");
  };
  const auto a = rock(5), again = rock(5), other = rock(6);
  EXPECT_EQ(OpenOrMisturnedEdges(*a), 0) << "corners that met still meet";
  bool moved = false, differs = false;
  for (size_t i = 0; i < a->vertices().size(); ++i) {
    const glm::vec3 p = a->vertices()[i].position;
    // Comparing by index is sound because the same calls add the vertices in the same order.
    EXPECT_EQ(p, again->vertices()[i].position);
    // The corners start at distance 1 from the centre, so any other length shows that they were
    // pushed.
    moved |= std::abs(glm::length(p) - 1) > 0.01f;
    differs |= p != other->vertices()[i].position;
  }
  EXPECT_TRUE(moved);
  EXPECT_TRUE(differs);
}

TEST(MeshBuilder, SubmeshesSplitTheTrianglesInOrder) {
  MeshBuilder b;
  b.NextSubmesh();  // nothing yet: no empty submesh
  shapes::AddBox(b, glm::vec3(1));
  b.NextSubmesh();
  // Colour applies to what is added afterwards, so the box before it is unaffected and the mesh's
  // last vertex is red.
  b.SetColor({1, 0, 0, 1});
  shapes::AddCone(b, 1, 1, 4);
  b.NextSubmesh();  // trailing empty submesh is dropped
  const auto mesh = b.Build("two");
  ASSERT_EQ(mesh->submeshes().size(), 2u);
  EXPECT_EQ(mesh->submeshes()[0].firstIndex, 0u);
  // Three indices per triangle: 12 * 3 = 36 for the box, then 8 * 3 = 24 for the four-sided cone,
  // starting where the box ends.
  EXPECT_EQ(mesh->submeshes()[0].indexCount, 36u);
  EXPECT_EQ(mesh->submeshes()[1].firstIndex, 36u);
  EXPECT_EQ(mesh->submeshes()[1].indexCount, 24u);
  EXPECT_EQ(mesh->vertices().back().color, glm::vec4(1, 0, 0, 1));
  EXPECT_TRUE(b.empty()) << "Build leaves the builder ready for the next mesh";
}

TEST(MeshBuilder, AppendCopiesAMeshPlacedAndTinted) {
  const auto box = shapes::Box(glm::vec3(1), {1, 0.5f, 1, 1});
  MeshBuilder b;
  // Placement and tint apply to appended meshes too. The box's lowest y goes from -0.5 to 1.5, and
  // its colour (1, 0.5, 1) times (0.5, 1, 1) gives (0.5, 0.5, 1).
  b.Place({0, 2, 0}).SetColor({0.5f, 1, 1, 1});
  b.Append(*box);
  const auto copy = b.Build("copy");
  EXPECT_EQ(copy->triangleCount(), box->triangleCount());
  EXPECT_NEAR(copy->boundsMin().y, 1.5f, 1e-5f);
  EXPECT_EQ(copy->vertices().front().color, glm::vec4(0.5f, 0.5f, 1, 1));
  EXPECT_NE(copy->id(), box->id());
}

}  // namespace
}  // namespace eh::render

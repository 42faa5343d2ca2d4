/*
 * Checks how UI geometry is cut by convex masks and then gathered into draw commands. The clip
 * tests build a region from corner points, run a known 10x10 quad or small triangles against it,
 * and compare area, bounds and interpolated attributes with values worked out by hand. Because the
 * quad's UVs and colour are linear in position, a new corner can be checked from its position
 * alone. The mesh builder test feeds quads under changing transforms and textures, then reads the
 * commands, vertices and indices left in the layer.
 */
#include "engine/ui/clip_region.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/glm.hpp>

#include "engine/ui/ui_mesh_builder.h"

namespace eh::ui {
namespace {

using render::UiVertex;

// Corners run counter-clockwise with y up, starting at the minimum.
std::array<glm::vec2, 4> Box(glm::vec2 min, glm::vec2 max) { return {min, {max.x, min.y}, max, {min.x, max.y}}; }

// A square standing on its corner, also counter-clockwise. Its area is twice the square of
// halfDiagonal: 5 gives 50.
std::array<glm::vec2, 4> Turned(glm::vec2 center, float halfDiagonal) {
  return {center + glm::vec2(0, -halfDiagonal), center + glm::vec2(halfDiagonal, 0),
          center + glm::vec2(0, halfDiagonal), center + glm::vec2(-halfDiagonal, 0)};
}

// The 10x10 quad at the origin with UVs across the whole texture (v down from the top row)
// and a colour that runs from black at the left to white at the right.
std::array<UiVertex, 4> TestQuad() {
  return {UiVertex{{0, 0}, {0, 1}, {0, 0, 0, 1}}, UiVertex{{10, 0}, {1, 1}, {1, 1, 1, 1}},
          UiVertex{{10, 10}, {1, 0}, {1, 1, 1, 1}}, UiVertex{{0, 10}, {0, 0}, {0, 0, 0, 1}}};
}

// Shoelace sum, with the modulo joining the last corner to the first. The result is positive only
// for counter-clockwise corners, so comparing it with a positive area also checks the winding of
// the clipped polygon.
float Area(const UiVertex* v, int n) {
  float a = 0;
  for (int i = 0; i < n; ++i) {
    const glm::vec2 p = v[i].position, q = v[(i + 1) % n].position;
    a += p.x * q.y - q.x * p.y;
  }
  return a * 0.5f;
}

TEST(ClipRegion, ClipsQuadGeometryAndCarriesUvAndColourAlongTheCut) {
  struct Case {
    const char* name;
    ClipRegion region;
    float area;     // of what is left of the 10x10 quad
    glm::vec2 min;  // bounds of what is left
    glm::vec2 max;
  };
  // Areas follow from the overlap with the quad. The nested pair, for example, leaves x from 3 to
  // 8 and y from 2 to 6, so 5 * 4 = 20.
  const Case cases[] = {
      {"mask around it", ClipRegion::Quad(Box({-5, -5}, {20, 20})), 100, {0, 0}, {10, 10}},
      {"mask over the right part", ClipRegion::Quad(Box({6, -5}, {20, 20})), 40, {6, 0}, {10, 10}},
      {"mask over the lower-left corner", ClipRegion::Quad(Box({-5, -5}, {4, 3})), 12, {0, 0}, {4, 3}},
      {"mask inside it", ClipRegion::Quad(Box({2, 3}, {5, 7})), 12, {2, 3}, {5, 7}},
      {"mask turned 45 degrees", ClipRegion::Quad(Turned({5, 5}, 5)), 50, {0, 0}, {10, 10}},
      {"clockwise corners work the same",
       ClipRegion::Quad({glm::vec2(6, -5), {6, 20}, {20, 20}, {20, -5}}),
       40,
       {6, 0},
       {10, 10}},
      {"nested masks intersect",
       ClipRegion::Quad(Box({-5, 2}, {8, 20})).Intersect(ClipRegion::Quad(Box({3, -5}, {20, 6}))),
       20,
       {3, 2},
       {8, 6}},
      {"no mask", ClipRegion::Everything(), 100, {0, 0}, {10, 10}},
  };
  for (const Case& c : cases) {
    const auto quad = TestQuad();
    std::array<UiVertex, ClipRegion::kMaxClipOutput> out;
    const int n = c.region.Clip(quad.data(), 4, out.data());
    // Fewer than three corners enclose nothing, and the checks below would have no polygon to work
    // on.
    ASSERT_GE(n, 3) << c.name;
    EXPECT_NEAR(Area(out.data(), n), c.area, 1e-3f) << c.name;
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (int i = 0; i < n; ++i) {
      const UiVertex& v = out[i];
      lo = glm::min(lo, v.position);
      hi = glm::max(hi, v.position);
      // UVs and colour stay the quad's linear mapping at every new corner.
      EXPECT_NEAR(v.uv.x, v.position.x / 10, 1e-4f) << c.name << " u at " << v.position.x;
      // For the lower-left mask, the cut corner at (4, 3) must have u 0.4, v 0.7 and red 0.4.
      EXPECT_NEAR(v.uv.y, 1 - v.position.y / 10, 1e-4f) << c.name << " v at " << v.position.y;
      EXPECT_NEAR(v.color.r, v.position.x / 10, 1e-4f) << c.name;
    }
    EXPECT_NEAR(lo.x, c.min.x, 1e-4f) << c.name;
    EXPECT_NEAR(lo.y, c.min.y, 1e-4f) << c.name;
    EXPECT_NEAR(hi.x, c.max.x, 1e-4f) << c.name;
    EXPECT_NEAR(hi.y, c.max.y, 1e-4f) << c.name;
  }
}

TEST(ClipRegion, NothingIsLeftOutsideOrInsideAnEmptyMask) {
  const auto quad = TestQuad();
  std::array<UiVertex, ClipRegion::kMaxClipOutput> out;
  EXPECT_EQ(ClipRegion::Quad(Box({11, 0}, {20, 10})).Clip(quad.data(), 4, out.data()), 0) << "beside it";
  EXPECT_EQ(ClipRegion::Quad(Box({2, 2}, {2, 8})).Clip(quad.data(), 4, out.data()), 0) << "zero-width mask";
  EXPECT_TRUE(ClipRegion::Quad(Box({2, 2}, {2, 8})).empty());
  const ClipRegion disjoint = ClipRegion::Quad(Box({0, 0}, {1, 1})).Intersect(ClipRegion::Quad(Box({5, 5}, {6, 6})));
  EXPECT_TRUE(disjoint.empty());
  EXPECT_EQ(disjoint.Clip(quad.data(), 4, out.data()), 0);
  // The point lies in the first box but not in the second, so it must not count as inside their
  // intersection.
  EXPECT_FALSE(disjoint.Contains({0.5f, 0.5f}));
}

TEST(ClipRegion, ClassifiesWithoutCuttingWhenItCan) {
  const ClipRegion mask = ClipRegion::Quad(Box({0, 0}, {10, 10}));
  const UiVertex inside[3] = {{{1, 1}, {}, {}}, {{9, 1}, {}, {}}, {{5, 9}, {}, {}}};
  const UiVertex outside[3] = {{{11, 1}, {}, {}}, {{19, 1}, {}, {}}, {{15, 9}, {}, {}}};
  // Spans x from 5 to 15 and so straddles the mask's right edge at 10.
  const UiVertex across[3] = {{{5, 1}, {}, {}}, {{15, 1}, {}, {}}, {{10, 9}, {}, {}}};
  EXPECT_EQ(mask.Classify(inside, 3), ClipRegion::Relation::Inside);
  EXPECT_EQ(mask.Classify(outside, 3), ClipRegion::Relation::Outside);
  EXPECT_EQ(mask.Classify(across, 3), ClipRegion::Relation::Partial);
  EXPECT_TRUE(mask.Contains({10, 10})) << "edges are inside";
  EXPECT_FALSE(mask.Contains({10.01f, 5}));
}

// Textures arrive in the order a, a, b, a and must give three commands. The last quad may not join
// the first two, since it would then be drawn before b.
TEST(UiMeshBuilder, MergesRunsOfOneTextureAndKeepsTrianglesCounterClockwise) {
  render::UiLayer layer;
  UiMeshBuilder mesh(layer);
  const ClipRegion everything = ClipRegion::Everything();
  mesh.SetClip(everything);
  const auto a = std::make_shared<render::Image>();
  const auto b = std::make_shared<render::Image>();
  mesh.SetTransform(Affine2D::Translation({100, 0}));
  mesh.AddQuad({{0, 0}, {10, 10}}, {}, glm::vec4(1), a);
  mesh.AddQuad({{20, 0}, {30, 10}}, {}, glm::vec4(1), a);
  // A negative x scale reverses the winding of a quad, so its triangles come out counter-clockwise
  // only if the builder makes up for it. The loop at the end checks this.
  mesh.SetTransform(Affine2D::Scale({-1, 1}));  // mirrored
  mesh.AddQuad({{0, 0}, {10, 10}}, {}, glm::vec4(1), b);
  mesh.SetTransform(Affine2D());
  mesh.AddQuad({{0, 0}, {10, 10}}, {}, glm::vec4(1), a);

  ASSERT_EQ(layer.commands.size(), 3u);
  EXPECT_EQ(layer.commands[0].texture, a);
  EXPECT_EQ(layer.commands[0].indexCount, 12u) << "two quads of one texture in one command";
  EXPECT_EQ(layer.commands[1].texture, b);
  EXPECT_EQ(layer.commands[1].firstIndex, 12u);
  EXPECT_EQ(layer.commands[2].texture, a) << "draw order wins over merging";
  // The quad's own left edge is 0, so 100 shows that the translation is already applied to the
  // stored vertex.
  EXPECT_NEAR(layer.vertices[0].position.x, 100, 1e-5f);
  for (size_t i = 0; i < layer.indices.size(); i += 3) {
    const glm::vec2 p = layer.vertices[layer.indices[i]].position;
    const glm::vec2 q = layer.vertices[layer.indices[i + 1]].position;
    const glm::vec2 r = layer.vertices[layer.indices[i + 2]].position;
    // Cross product of two edges from p, which is positive when p, q, r turn counter-clockwise and
    // zero for a degenerate triangle.
    EXPECT_GT((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y), 0) << "triangle " << i / 3;
  }
}

}  // namespace
}  // namespace eh::ui

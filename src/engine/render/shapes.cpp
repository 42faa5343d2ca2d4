/*
 * Generates the triangles of simple solids into a MeshBuilder. The Add functions clamp their
 * inputs, work out corner points and texture coordinates, and pass them on as loose triangles; the
 * solids go through AddOutward, which settles the winding, while the plane sets its own. The short
 * forms at the end run the matching Add function on a fresh builder through One and return the
 * built mesh.
 */
#include "engine/render/shapes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include <glm/gtc/constants.hpp>

namespace eh::render::shapes {
namespace {

constexpr float kTau = glm::two_pi<float>();

// Every shape here but the plane is convex around its origin, so a triangle faces outwards when
// its normal points away from the origin; turning the ones that do not keeps each generator free
// of winding bookkeeping.
void AddOutward(MeshBuilder& b, glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec2 t0, glm::vec2 t1, glm::vec2 t2) {
  const glm::vec3 n = glm::cross(p1 - p0, p2 - p0);
  // The sum of the corners points the same way as their centroid, and only the sign matters.
  // Swapping two corners reverses the winding, and their texture coordinates have to swap with
  // them.
  if (glm::dot(n, p0 + p1 + p2) < 0) {
    b.AddTriangle(p0, p2, p1, t0, t2, t1);
  } else {
    b.AddTriangle(p0, p1, p2, t0, t1, t2);
  }
}

// The corners must run around the edge of the quad, since it is split along the diagonal from p0
// to p2.
void AddOutwardQuad(MeshBuilder& b, glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3, glm::vec2 t0, glm::vec2 t1,
                    glm::vec2 t2, glm::vec2 t3) {
  AddOutward(b, p0, p1, p2, t0, t1, t2);
  AddOutward(b, p0, p2, p3, t0, t2, t3);
}

// Angle 0 lies on +x and the angle grows towards +z.
glm::vec3 Ring(float radius, float angle, float y) { return {radius * std::cos(angle), y, radius * std::sin(angle)}; }

glm::vec2 CapUv(glm::vec3 p, float radius) {
  // Fits the disc into the unit square: the centre gets (0.5, 0.5) and the rim point on +x gets
  // (1, 0.5). A zero radius takes the centre instead of dividing by zero.
  return radius > 0 ? glm::vec2(0.5f + 0.5f * p.x / radius, 0.5f - 0.5f * p.z / radius) : glm::vec2(0.5f);
}

std::shared_ptr<const Mesh> One(const char* name, glm::vec4 color, auto&& add) {
  MeshBuilder b;
  b.SetColor(color);
  add(b);
  return b.Build(name);
}

}  // namespace

void AddBox(MeshBuilder& b, glm::vec3 size) {
  // Half extents; a negative size counts as zero and gives a flat box.
  const glm::vec3 h = 0.5f * glm::max(size, glm::vec3(0));
  // Per face: its normal axis and two in-face axes (u along the face's width, v its height).
  const glm::vec3 axes[6][3] = {
      {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},   {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
  };
  for (const auto& f : axes) {
    // Each axis has a single non-zero component, so the product picks out one half extent. For
    // size (2, 4, 6) the +x face gets c = (1, 0, 0), u = (0, 0, 3) and v = (0, 2, 0), and its
    // first corner is (1, -2, -3).
    const glm::vec3 c = f[0] * h;
    const glm::vec3 u = f[1] * h;
    const glm::vec3 v = f[2] * h;
    AddOutwardQuad(b, c - u - v, c + u - v, c + u + v, c - u + v, {0, 1}, {1, 1}, {1, 0}, {0, 0});
  }
}

void AddCylinder(MeshBuilder& b, float radius, float height, int segments) {
  segments = std::clamp(segments, 3, 128);
  radius = std::max(radius, 0.0f);
  const float top = 0.5f * std::max(height, 0.0f);
  // Each segment adds four triangles, two for the side and one for each cap, so 8 segments make
  // 32.
  for (int i = 0; i < segments; ++i) {
    const float a0 = kTau * static_cast<float>(i) / static_cast<float>(segments);
    const float a1 = kTau * static_cast<float>(i + 1) / static_cast<float>(segments);
    const float u0 = static_cast<float>(i) / static_cast<float>(segments);
    // The last segment ends at u = 1 instead of wrapping back to 0, so the texture runs once
    // around the side.
    const float u1 = static_cast<float>(i + 1) / static_cast<float>(segments);
    const glm::vec3 t0 = Ring(radius, a0, top), t1 = Ring(radius, a1, top);
    const glm::vec3 b0 = Ring(radius, a0, -top), b1 = Ring(radius, a1, -top);
    AddOutwardQuad(b, b0, b1, t1, t0, {u0, 1}, {u1, 1}, {u1, 0}, {u0, 0});
    const glm::vec3 ct{0, top, 0}, cb{0, -top, 0};
    AddOutward(b, ct, t0, t1, {0.5f, 0.5f}, CapUv(t0, radius), CapUv(t1, radius));
    AddOutward(b, cb, b1, b0, {0.5f, 0.5f}, CapUv(b1, radius), CapUv(b0, radius));
  }
}

void AddCone(MeshBuilder& b, float radius, float height, int segments) {
  segments = std::clamp(segments, 3, 128);
  radius = std::max(radius, 0.0f);
  const float h = 0.5f * std::max(height, 0.0f);
  // A 4-sided cone sits square to the axes, like a roof on a box.
  const float start = segments == 4 ? glm::quarter_pi<float>() : 0.0f;
  const glm::vec3 tip{0, h, 0}, base{0, -h, 0};
  for (int i = 0; i < segments; ++i) {
    const float a0 = start + kTau * static_cast<float>(i) / static_cast<float>(segments);
    const float a1 = start + kTau * static_cast<float>(i + 1) / static_cast<float>(segments);
    const glm::vec3 p0 = Ring(radius, a0, -h), p1 = Ring(radius, a1, -h);
    const float u0 = static_cast<float>(i) / static_cast<float>(segments);
    const float u1 = static_cast<float>(i + 1) / static_cast<float>(segments);
    // The tip takes the middle u of its segment, so the texture narrows evenly to both sides.
    AddOutward(b, tip, p0, p1, {0.5f * (u0 + u1), 0}, {u0, 1}, {u1, 1});
    AddOutward(b, base, p1, p0, {0.5f, 0.5f}, CapUv(p1, radius), CapUv(p0, radius));
  }
}

void AddIcosphere(MeshBuilder& b, float radius, int subdivisions) {
  subdivisions = std::clamp(subdivisions, 0, 5);
  radius = std::max(radius, 0.0f);
  // The golden ratio: the twelve points (0, +-1, +-t) and their rotations are the corners of a
  // regular icosahedron. They are scaled to unit length next, so that they lie on the unit sphere.
  const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
  std::vector<glm::vec3> points = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                                   {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
  for (glm::vec3& p : points) p = glm::normalize(p);
  std::vector<glm::ivec3> faces = {{0, 11, 5},  {0, 5, 1},  {0, 1, 7},  {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                                   {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                                   {3, 8, 9},   {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
  for (int s = 0; s < subdivisions; ++s) {
    // Neighbouring faces share an edge, so its midpoint is stored under the ordered pair of end
    // points and made only once. One pass takes 12 points to 42. The map starts empty in each pass
    // because the edges are new.
    std::map<std::pair<int, int>, int> midpoints;
    auto mid = [&](int i, int j) {
      const auto key = std::minmax(i, j);
      if (auto it = midpoints.find(key); it != midpoints.end()) return it->second;
      // Normalizing pushes the midpoint out from the flat edge onto the sphere; without it,
      // subdividing would only split the flat faces.
      points.push_back(glm::normalize(points[i] + points[j]));
      return midpoints[key] = static_cast<int>(points.size() - 1);
    };
    std::vector<glm::ivec3> next;
    next.reserve(faces.size() * 4);
    for (const glm::ivec3& f : faces) {
      const int a = mid(f.x, f.y), c = mid(f.y, f.z), d = mid(f.z, f.x);
      // Three triangles at the corners and one in the middle replace the face, so 20 faces become
      // 80, then 320.
      next.insert(next.end(), {{f.x, a, d}, {f.y, c, a}, {f.z, d, c}, {a, c, d}});
    }
    faces = std::move(next);
  }
  // Longitude gives u and latitude gives v: the direction +x maps to (0.5, 0.5) and straight up
  // has v = 0. The clamp keeps asin defined when rounding leaves n.y slightly beyond 1.
  auto uv = [](glm::vec3 n) {
    return glm::vec2(0.5f + std::atan2(n.z, n.x) / kTau,
                     0.5f - std::asin(std::clamp(n.y, -1.0f, 1.0f)) / glm::pi<float>());
  };
  for (const glm::ivec3& f : faces) {
    // The points stay unit directions until here, because uv needs them without the radius.
    const glm::vec3 a = points[f.x], c = points[f.y], d = points[f.z];
    AddOutward(b, a * radius, c * radius, d * radius, uv(a), uv(c), uv(d));
  }
}

void AddPlane(MeshBuilder& b, glm::vec2 size, glm::ivec2 segments) {
  segments = glm::clamp(segments, glm::ivec2(1), glm::ivec2(512));
  const glm::vec2 half = 0.5f * glm::max(size, glm::vec2(0));
  // A size of (4, 2) in (2, 1) segments gives steps of 2 by 2, so the first tile covers x from -2
  // to 0 and z from -1 to 1.
  const glm::vec2 step = 2.0f * half / glm::vec2(segments);
  for (int j = 0; j < segments.y; ++j) {
    for (int i = 0; i < segments.x; ++i) {
      const float x0 = -half.x + step.x * static_cast<float>(i), x1 = x0 + step.x;
      const float z0 = -half.y + step.y * static_cast<float>(j), z1 = z0 + step.y;
      const glm::vec2 s = glm::vec2(segments);
      const float u0 = static_cast<float>(i) / s.x, u1 = static_cast<float>(i + 1) / s.x;
      // v runs against z: 1 at the -z edge and 0 at the +z edge.
      const float v0 = 1 - static_cast<float>(j) / s.y, v1 = 1 - static_cast<float>(j + 1) / s.y;
      // Seen from above (+y), (x0,z0) -> (x0,z1) -> (x1,z1) turns so the front faces up.
      b.AddTriangle({x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {u0, v0}, {u0, v1}, {u1, v1});
      b.AddTriangle({x0, 0, z0}, {x1, 0, z1}, {x1, 0, z0}, {u0, v0}, {u1, v1}, {u1, v0});
    }
  }
}

void AddCapsule(MeshBuilder& b, float radius, float height, int segments, int rings) {
  segments = std::clamp(segments, 3, 128);
  rings = std::clamp(rings, 1, 64);
  radius = std::max(radius, 0.0f);
  // Radius 1 and height 4 leave half = 1; height 1 would give a negative value, so it becomes 0
  // and the shape is a sphere 2 tall.
  const float half = std::max(0.5f * height - radius, 0.0f);  // half the straight part
  // Rows of points from the top pole to the bottom one: `rings` rows over each rounded end, with
  // the straight part between the two equators.
  std::vector<std::pair<float, float>> rows;  // (ring radius, y)
  // The angle goes from the pole to the equator here, and back again in the loop for the lower
  // end. With radius 1, half 1 and 2 rings, the rows lie at about y = 2, 1.71, 1, -1, -1.71 and
  // -2.
  for (int i = 0; i <= rings; ++i) {
    const float a = glm::half_pi<float>() * static_cast<float>(i) / static_cast<float>(rings);
    rows.push_back({radius * std::sin(a), half + radius * std::cos(a)});
  }
  for (int i = rings; i >= 0; --i) {
    const float a = glm::half_pi<float>() * static_cast<float>(i) / static_cast<float>(rings);
    rows.push_back({radius * std::sin(a), -half - radius * std::cos(a)});
  }
  const float total = rows.front().second - rows.back().second;
  for (size_t r = 0; r + 1 < rows.size(); ++r) {
    const auto [r0, y0] = rows[r];
    const auto [r1, y1] = rows[r + 1];
    if (y0 - y1 <= 1e-6f) continue;  // no straight part
    // v follows the height, not the distance along the surface: in that example the upper equator
    // gets (2 - 1) / 4 = 0.25.
    const float v0 = total > 0 ? (rows.front().second - y0) / total : 0;
    const float v1 = total > 0 ? (rows.front().second - y1) / total : 1;
    for (int i = 0; i < segments; ++i) {
      const float a0 = kTau * static_cast<float>(i) / static_cast<float>(segments);
      const float a1 = kTau * static_cast<float>(i + 1) / static_cast<float>(segments);
      const float u0 = static_cast<float>(i) / static_cast<float>(segments);
      const float u1 = static_cast<float>(i + 1) / static_cast<float>(segments);
      const glm::vec3 p00 = Ring(r0, a0, y0), p01 = Ring(r0, a1, y0);
      const glm::vec3 p10 = Ring(r1, a0, y1), p11 = Ring(r1, a1, y1);
      // At a pole the ring shrinks to a point, so the quad becomes one triangle. The pole's radius
      // is exactly 0 because sin(0) is, which makes this comparison reliable.
      if (r0 <= 0) {
        AddOutward(b, p00, p10, p11, {0.5f * (u0 + u1), v0}, {u0, v1}, {u1, v1});
      } else if (r1 <= 0) {
        AddOutward(b, p00, p10, p01, {u0, v0}, {0.5f * (u0 + u1), v1}, {u1, v0});
      } else {
        AddOutwardQuad(b, p00, p10, p11, p01, {u0, v0}, {u0, v1}, {u1, v1}, {u1, v0});
      }
    }
  }
}

std::shared_ptr<const Mesh> Box(glm::vec3 size, glm::vec4 color) {
  return One("Box", color, [&](MeshBuilder& b) { AddBox(b, size); });
}
std::shared_ptr<const Mesh> Cylinder(float radius, float height, int segments, glm::vec4 color) {
  return One("Cylinder", color, [&](MeshBuilder& b) { AddCylinder(b, radius, height, segments); });
}
std::shared_ptr<const Mesh> Cone(float radius, float height, int segments, glm::vec4 color) {
  return One("Cone", color, [&](MeshBuilder& b) { AddCone(b, radius, height, segments); });
}
std::shared_ptr<const Mesh> Icosphere(float radius, int subdivisions, glm::vec4 color) {
  return One("Icosphere", color, [&](MeshBuilder& b) { AddIcosphere(b, radius, subdivisions); });
}
std::shared_ptr<const Mesh> Plane(glm::vec2 size, glm::ivec2 segments, glm::vec4 color) {
  return One("Plane", color, [&](MeshBuilder& b) { AddPlane(b, size, segments); });
}
std::shared_ptr<const Mesh> Capsule(float radius, float height, int segments, int rings, glm::vec4 color) {
  return One("Capsule", color, [&](MeshBuilder& b) { AddCapsule(b, radius, height, segments, rings); });
}

}  // namespace eh::render::shapes

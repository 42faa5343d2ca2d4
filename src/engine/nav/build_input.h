#pragma once
// What a navmesh is built from, as plain data in world space: the level's walkable ground, the
// obstacles standing on it and the size of the agents that walk it. The content loader fills it
// from the level; static physics shapes can be handed over in the same form.
//
//   nav::BuildInput in;
//   in.AddGroundRect({-30, -30}, {30, 30});
//   in.obstacles.push_back(nav::Obstacle::Box(1, {4, 1, 0}, {3, 1, 0.2f}));
//   in.agentRadius = 0.45f;
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace eh::nav {

enum class ObstacleShape : uint8_t { kBox, kCylinder };

// A shape that blocks the ground under it. Walkers keep `agentRadius` away from its footprint.
// It blocks ground between its bottom (less `agentMaxClimb`) and its top, so a shape hanging
// higher than an agent's head blocks nothing.
struct Obstacle {
  uint32_t id = 0;  // [Limit: != 0, unique within one navmesh] names it for RemoveObstacle
  ObstacleShape shape = ObstacleShape::kBox;
  vec3 center{0};          // [m] world centre of the shape
  vec3 halfExtents{0.5f};  // [m] [Limit: > 0] box: half sizes along its own axes;
                           // cylinder: x is the radius, y half the height, z unused
  float yaw = 0;           // [rad] box: turn about the up axis (a cylinder ignores it)

  static Obstacle Box(uint32_t id, vec3 center, vec3 halfExtents, float yaw = 0);
  // `height` [m] is the full height; `center` the middle of the cylinder.
  static Obstacle Cylinder(uint32_t id, vec3 center, float radius, float height);
};

struct BuildInput {
  // The walkable ground as triangles; either winding (a triangle is walked on from above).
  std::vector<vec3> groundVertices;       // [m]
  std::vector<uint32_t> groundTriangles;  // three indices into groundVertices per triangle
  std::vector<Obstacle> obstacles;

  float agentRadius = 0.5f;    // [m] [Limit: > 0] clearance kept from obstacles and ground edges
  float agentHeight = 2.0f;    // [m] [Limit: > agentMaxClimb] headroom an agent needs
  float agentMaxClimb = 0.4f;  // [m] [Limit: >= 0] highest step an agent walks up
  float agentMaxSlope = 45;    // [deg] [Limit: 0..89] steepest walkable ground
  float cellSize = 0.2f;       // [m] [Limit: > 0] horizontal voxel size, usually radius / 2 to / 3
  float cellHeight = 0.1f;     // [m] [Limit: > 0] vertical voxel size
  int tileSize = 48;           // [cells] [Limit: 16..256] side of one tile; an obstacle change
                               // rebuilds the tiles it touches
  // [m] [Limit: > 0] half size of the box searched for the navmesh point nearest to a path's
  // start or end; make it wider than the largest obstacle so a target inside one (a campfire)
  // still finds the ground around it.
  vec3 searchExtents{2, 4, 2};

  // Adds a flat rectangle of ground at height `y` over x in [min.x, max.x], z in [min.y, max.y].
  void AddGroundRect(vec2 min, vec2 max, float y = 0);
};

// Empty when `input` can be built; otherwise the first thing wrong with it, naming the field
// ("obstacles[3].halfExtents: ...").
std::string Validate(const BuildInput& input);
// Empty when `obstacle` is well formed; otherwise what is wrong with it.
std::string Validate(const Obstacle& obstacle);

}  // namespace eh::nav

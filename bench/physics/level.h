#pragma once
// The level the physics benchmarks run on: a 100 x 100 m ground with 60 obstacles (buildings
// turned about y, fences, tree trunks), optionally walled in.
#include <vector>

#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/physics/character_controller.h"

namespace eh::bench {

struct Obstacle {
  bool box;
  vec3 center;
  float yawDegrees;
  vec3 size;     // box edges
  float radius;  // trunk
  float height;
};

// The 60 obstacles, the same for every benchmark (and for the Bullet comparison).
std::vector<Obstacle> Obstacles();
// Ground, obstacles and, with `walls`, four walls around the 100 x 100 m square.
void BuildLevel(Scene& scene, Random& random, bool walls);
// `count` ground points at least a metre clear of every obstacle.
std::vector<vec3> FreeSpots(Random& random, int count);
vec3 RandomHeading(Random& random);
// A static solid box standing at `center`.
GameObject& MakeSolidBox(Scene& scene, vec3 center, vec3 size);

struct Walker {
  CharacterController* controller;
  vec3 heading;
};

}  // namespace eh::bench

/*
 * Lays out a fixed obstacle course, builds it as scene colliders and picks clear points on it. The
 * obstacle list is generated afresh from its own constant seed whenever it is needed, so the built
 * level and the free points agree without sharing any state. The caller's generator advances only
 * when points or headings are drawn, so the order of those calls decides the results.
 */
#include "physics/level.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"

namespace eh::bench {

std::vector<Obstacle> Obstacles() {
  Random random(2024);
  std::vector<Obstacle> out;
  for (int i = 0; i < 60; ++i) {
    // A point on the ground; each kind then raises its centre by half its height, such as 2 m for
    // a 4 m building.
    const vec3 at(random.Range(-45.0f, 45.0f), 0, random.Range(-45.0f, 45.0f));
    switch (i % 3) {
      case 0:  // building
        out.push_back({true, at + vec3(0, 2, 0), random.Range(0.0f, 90.0f),
                       vec3(random.Range(3.0f, 7.0f), 4, random.Range(3.0f, 7.0f)), 0, 0});
        break;
      case 1:  // fence
        out.push_back({true, at + vec3(0, 0.75f, 0), random.Range(0.0f, 180.0f), vec3(8, 1.5f, 0.3f), 0, 0});
        break;
      default:  // tree
        out.push_back({false, at + vec3(0, 3, 0), 0, vec3(0), 0.4f, 6});
    }
  }
  return out;
}

void BuildLevel(Scene& scene, Random&, bool walls) {
  GameObject& ground = scene.CreateObject("Ground");
  ground.transform().SetPosition({0, -0.5f, 0});
  ground.AddComponent<BoxCollider>().SetSize({110, 1, 110});
  for (const Obstacle& o : Obstacles()) {
    GameObject& g = scene.CreateObject(o.box ? "Building" : "Tree");
    g.transform().SetPosition(o.center);
    g.transform().SetRotation(EulerDegrees(0, o.yawDegrees, 0));
    if (o.box) {
      g.AddComponent<BoxCollider>().SetSize(o.size);
    } else {
      auto& c = g.AddComponent<CapsuleCollider>();
      c.SetRadius(o.radius);
      c.SetHeight(o.height);
    }
  }
  if (!walls) return;
  // Sides 0 and 1 stand at x = 50.5 and -50.5, sides 2 and 3 likewise in z. Being 1 m thick, they
  // have their inner faces at 50, and the length of 102 closes the corners.
  for (int side = 0; side < 4; ++side) {
    GameObject& w = scene.CreateObject("Wall");
    const float s = side % 2 == 0 ? 1.0f : -1.0f;
    w.transform().SetPosition(side < 2 ? vec3(50.5f * s, 2, 0) : vec3(0, 2, 50.5f * s));
    w.AddComponent<BoxCollider>().SetSize(side < 2 ? vec3(1, 4, 102) : vec3(102, 4, 1));
  }
}

std::vector<vec3> FreeSpots(Random& random, int count) {
  const std::vector<Obstacle> obstacles = Obstacles();
  std::vector<vec3> out;
  // Draws until enough points pass, so `count` must fit into the free ground.
  while (static_cast<int>(out.size()) < count) {
    const vec3 p(random.Range(-48.0f, 48.0f), 0, random.Range(-48.0f, 48.0f));
    bool clear = true;
    for (const Obstacle& o : obstacles) {
      // A box counts as the circle round its footprint, whatever its yaw: an 8 x 0.3 m fence
      // reaches about 4 m, so points within 5 m of its centre are refused.
      const float reach = o.box ? 0.5f * std::sqrt(o.size.x * o.size.x + o.size.z * o.size.z) : o.radius;
      const vec3 d = p - vec3(o.center.x, 0, o.center.z);
      if (std::sqrt(d.x * d.x + d.z * d.z) < reach + 1) clear = false;
    }
    for (const vec3& q : out) {
      // Leaves 0.1 m between two walkers of radius 0.4.
      if (glm::length(p - q) < 0.9f) clear = false;
    }
    if (clear) out.push_back(p);
  }
  return out;
}

GameObject& MakeSolidBox(Scene& scene, vec3 center, vec3 size) {
  GameObject& g = scene.CreateObject("Box");
  g.transform().SetPosition(center);
  g.AddComponent<BoxCollider>().SetSize(size);
  return g;
}

vec3 RandomHeading(Random& random) {
  // The angle covers a full turn and the result has length 1, so callers scale it directly by a
  // speed.
  const float a = random.Range(0.0f, 6.2831853f);
  return {std::cos(a), 0, std::sin(a)};
}

}  // namespace eh::bench

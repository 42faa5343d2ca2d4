/*
 * Checks the geometry of boxes, spheres and capsules: overlap, closest points, the push that
 * separates two solids, and bounds. Overlap and penetration are held against tables of cases
 * worked out by hand, while segment distance and bounds run on random boxes and are compared with
 * a plainer calculation. The tests also lean on each other's functions: ClosestPoint is the
 * yardstick for segment distance, and Overlap judges whether a push was just long enough.
 */
#include "engine/physics/shape_geometry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/random.h"

namespace eh::physics {
namespace {

glm::mat3 Yaw(float degrees) { return glm::mat3_cast(EulerDegrees(0, degrees, 0)); }
glm::mat3 Tilt(float x, float y, float z) { return glm::mat3_cast(EulerDegrees(x, y, z)); }

// The last argument holds half extents, so this box spans -1 to 1 around c on each axis.
WorldShape UnitBox(vec3 c = vec3(0)) { return WorldShape::Box(c, glm::mat3(1), vec3(1)); }

TEST(ShapeGeometry, OverlapOfEveryPairOfKinds) {
  struct Case {
    const char* name;
    WorldShape x, y;
    bool overlap;
  };
  // Contact counts as overlap, so unit spheres 2 apart are expected to meet. Near a corner the
  // true distance decides: from (1.6, 1.6) to (1, 1) it is about 0.849, beyond the radius 0.8,
  // while from (1.5, 1.5) it is about 0.707. The bounding boxes overlap in both cases, so bounds
  // alone would get the first one wrong.
  const std::vector<Case> cases = {
      {"spheres apart", WorldShape::Sphere({0, 0, 0}, 1), WorldShape::Sphere({2.01f, 0, 0}, 1), false},
      {"spheres touching", WorldShape::Sphere({0, 0, 0}, 1), WorldShape::Sphere({2, 0, 0}, 1), true},
      {"sphere at a box corner, outside", UnitBox(), WorldShape::Sphere({1.6f, 1.6f, 0}, 0.8f), false},
      {"sphere at a box corner, inside", UnitBox(), WorldShape::Sphere({1.5f, 1.5f, 0}, 0.8f), true},
      {"sphere inside a box", UnitBox(), WorldShape::Sphere({0.2f, 0, 0}, 0.1f), true},
      {"capsule beside a sphere", WorldShape::Capsule({0, -1, 0}, {0, 1, 0}, 0.5f),
       WorldShape::Sphere({1.25f, 0.5f, 0}, 0.8f), true},
      {"capsule end beyond a sphere", WorldShape::Capsule({0, -1, 0}, {0, 1, 0}, 0.5f),
       WorldShape::Sphere({0, 2.6f, 0}, 1), false},
      {"crossing capsules", WorldShape::Capsule({-2, 0, 0}, {2, 0, 0}, 0.1f),
       WorldShape::Capsule({0, -2, 0.15f}, {0, 2, 0.15f}, 0.1f), true},
      {"skew capsules apart", WorldShape::Capsule({-2, 0, 0}, {2, 0, 0}, 0.1f),
       WorldShape::Capsule({0, -2, 0.25f}, {0, 2, 0.25f}, 0.1f), false},
      {"capsule through a box, core inside", UnitBox(), WorldShape::Capsule({-3, 0, 0}, {3, 0, 0}, 0.2f), true},
      // The line x + y = 3 passes the box's edge at (1, 1) at a distance of sqrt(1/2).
      {"tilted capsule past a box edge", UnitBox(),
       WorldShape::Capsule({3, 0, -1}, {0, 3, -1}, glm::sqrt(0.5f) - 0.01f), false},
      {"tilted capsule on a box edge", UnitBox(), WorldShape::Capsule({3, 0, -1}, {0, 3, -1}, glm::sqrt(0.5f) + 0.01f),
       true},
      {"boxes side by side", UnitBox(), UnitBox({2.01f, 0, 0}), false},
      {"boxes face to face", UnitBox(), UnitBox({2, 0, 0}), true},
      // Corner of a box turned 45 degrees about y reaches sqrt(2) along x.
      {"turned box short of another", UnitBox(), WorldShape::Box({1.0f + 1.4142f + 0.01f, 0, 0}, Yaw(45), vec3(1)),
       false},
      {"turned box into another", UnitBox(), WorldShape::Box({1.0f + 1.4142f - 0.01f, 0, 0}, Yaw(45), vec3(1)), true},
      // A ridge along z under a ridge along x: only the cross axes keep these apart.
      {"edges crossed, apart", WorldShape::Box({0, 0, 0}, Tilt(0, 0, 45), vec3(1)),
       WorldShape::Box({0, 2.0f * 1.4142f + 0.02f, 0}, Tilt(45, 0, 0), vec3(1)), false},
      {"edges crossed, meeting", WorldShape::Box({0, 0, 0}, Tilt(0, 0, 45), vec3(1)),
       WorldShape::Box({0, 2.0f * 1.4142f - 0.02f, 0}, Tilt(45, 0, 0), vec3(1)), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Overlap(c.x, c.y), c.overlap) << c.name;
    EXPECT_EQ(Overlap(c.y, c.x), c.overlap) << c.name << " (swapped)";
  }
}

// The exact piecewise minimum against a dense sampling of the segment.
TEST(ShapeGeometry, SegmentBoxDistanceMatchesSampling) {
  Random random(7);
  for (int i = 0; i < 400; ++i) {
    const WorldShape box =
        WorldShape::Box(random.InsideUnitSphere() * 2.0f, glm::mat3_cast(random.Rotation()),
                        vec3(random.Range(0.1f, 2.0f), random.Range(0.1f, 2.0f), random.Range(0.1f, 2.0f)));
    const vec3 a = random.InsideUnitSphere() * 5.0f, b = random.InsideUnitSphere() * 5.0f;
    vec3 onSeg, onBox;
    const float d2 = ClosestPointsSegmentBox(box, a, b, onSeg, onBox);
    float sampled = INFINITY;
    for (int k = 0; k <= 2000; ++k) {
      // Both ends lie within 5 of the origin, so the segment is at most 10 long and the samples at
      // most 0.005 apart. The true nearest point is then within 0.0025 of a sample, well inside
      // the 0.01 tolerance below.
      const vec3 p = a + (b - a) * (k / 2000.0f);
      sampled = std::min(sampled, glm::length(p - ClosestPoint(box, p)));
    }
    // Sampling can only overestimate the minimum, so the exact result may exceed it by rounding
    // alone.
    ASSERT_LE(std::sqrt(d2), sampled + 1e-4f) << "never worse than sampling, case " << i;
    ASSERT_NEAR(std::sqrt(d2), sampled, 0.01f) << "case " << i;
    ASSERT_NEAR(glm::length(onSeg - onBox), std::sqrt(d2), 1e-3f) << "points agree with the distance, case " << i;
    // ClosestPoint hands back a point already in the solid unchanged, so a zero shift shows that
    // onBox belongs to the box.
    ASSERT_LE(glm::length(ClosestPoint(box, onBox) - onBox), 1e-4f) << "on the box, case " << i;
  }
}

TEST(ShapeGeometry, ClosestPointStaysOnTheSolid) {
  const WorldShape capsule = WorldShape::Capsule({0, 0, 0}, {0, 2, 0}, 0.5f);
  // The nearest core point is (0, 1, 0), and the radius 0.5 towards the query gives (0.5, 1, 0).
  const vec3 q = ClosestPoint(capsule, {3, 1, 0});
  EXPECT_NEAR(q.x, 0.5f, 1e-5f);
  EXPECT_NEAR(q.y, 1, 1e-5f);
  EXPECT_EQ(ClosestPoint(capsule, {0.1f, 2.2f, 0}), vec3(0.1f, 2.2f, 0)) << "inside: the point itself";
  const WorldShape box = WorldShape::Box({0, 0, 0}, Yaw(90), {2, 1, 1});  // long along z after the turn
  const vec3 b = ClosestPoint(box, {0, 0, 5});
  EXPECT_NEAR(b.z, 2, 1e-5f);
}

// After the push the solids only touch, and no shorter push along its direction would do.
TEST(ShapeGeometry, PenetrationPushSeparatesByTheLeastAmount) {
  struct Case {
    const char* name;
    WorldShape mover, obstacle;
    vec3 push;  // expected
  };
  // Each push is the overlap along the shallowest way out. The ball's lowest point is 0.8 - 1 =
  // -0.2 and the floor's top is 0, so it rises by 0.2. The capsule with its core inside the box
  // has 0.3 to go to the face at x = 1 and needs its radius 0.1 on top, which makes 0.4.
  const std::vector<Case> cases = {
      {"ball sunk into the floor", WorldShape::Sphere({0, 0.8f, 0}, 1), UnitBox({0, -1, 0}), {0, 0.2f, 0}},
      {"ball against a wall", WorldShape::Sphere({-1.7f, 0, 0}, 1), UnitBox(), {-0.3f, 0, 0}},
      {"upright capsule into a wall",
       WorldShape::Capsule({-1.2f, -0.5f, 0}, {-1.2f, 0.5f, 0}, 0.5f),
       UnitBox(),
       {-0.3f, 0, 0}},
      {"capsule core deep in a box leaves by the nearest face",
       WorldShape::Capsule({0.7f, -0.2f, 0}, {0.7f, 0.2f, 0}, 0.1f),
       UnitBox(),
       {0.4f, 0, 0}},
      {"two upright capsules side by side",
       WorldShape::Capsule({0.6f, 0, 0}, {0.6f, 2, 0}, 0.5f),
       WorldShape::Capsule({0, 0, 0}, {0, 2, 0}, 0.5f),
       {0.4f, 0, 0}},
      {"box on a box", UnitBox({0, 1.9f, 0}), UnitBox(), {0, 0.1f, 0}},
      {"box against a ball", UnitBox({0, 0, 1.8f}), WorldShape::Sphere({0, 0, 0}, 1), {0, 0, 0.2f}},
  };
  for (const Case& c : cases) {
    vec3 push{0};
    ASSERT_TRUE(Penetration(c.mover, c.obstacle, push)) << c.name;
    EXPECT_NEAR(push.x, c.push.x, 1e-4f) << c.name;
    EXPECT_NEAR(push.y, c.push.y, 1e-4f) << c.name;
    EXPECT_NEAR(push.z, c.push.z, 1e-4f) << c.name;
    WorldShape moved = c.mover;
    // Touching still counts as overlap, so the push is stretched by a thousandth to open a gap.
    moved.Translate(push * 1.001f);
    EXPECT_FALSE(Overlap(moved, c.obstacle)) << c.name << ": apart after the push";
    // Translate adds to the current place, so the second trial must start from the mover again.
    moved = c.mover;
    moved.Translate(push * 0.99f);
    EXPECT_TRUE(Overlap(moved, c.obstacle)) << c.name << ": a shorter push is not enough";
  }
  // Solids that are apart must leave the output as the caller had it; the sevens would show a
  // write.
  vec3 untouched{7, 7, 7};
  EXPECT_FALSE(Penetration(WorldShape::Sphere({3, 0, 0}, 1), UnitBox(), untouched));
  EXPECT_EQ(untouched, vec3(7, 7, 7));
}

TEST(ShapeGeometry, BoundsHoldTheWholeSolid) {
  Random random(3);
  for (int i = 0; i < 100; ++i) {
    const WorldShape box = WorldShape::Box(random.InsideUnitSphere(), glm::mat3_cast(random.Rotation()), {1, 2, 0.5f});
    const Aabb b = box.Bounds();
    for (int corner = 0; corner < 8; ++corner) {
      // The three low bits of the index pick the signs: corner 5 is binary 101 and gives (1, -1,
      // 1).
      const vec3 sign(corner & 1 ? 1 : -1, corner & 2 ? 1 : -1, corner & 4 ? 1 : -1);
      const vec3 p = box.center + box.axes * (sign * box.half);
      EXPECT_TRUE(b.Expanded(1e-4f).Overlaps(Aabb{p, p})) << "corner " << corner;
    }
    // Tight: each face of the bounds is touched by a corner.
    vec3 lo(INFINITY), hi(-INFINITY);
    for (int corner = 0; corner < 8; ++corner) {
      const vec3 sign(corner & 1 ? 1 : -1, corner & 2 ? 1 : -1, corner & 4 ? 1 : -1);
      const vec3 p = box.center + box.axes * (sign * box.half);
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    EXPECT_NEAR(glm::length(lo - b.min) + glm::length(hi - b.max), 0, 1e-4f);
  }
}

}  // namespace
}  // namespace eh::physics

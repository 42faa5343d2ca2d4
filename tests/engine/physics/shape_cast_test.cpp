/*
 * Tests the swept cast of one shape against another in two ways. Random pairs of ball, capsule and
 * box are compared with a slow search that needs nothing but the overlap test, and a few rays onto
 * a box and a sphere are compared with values worked out by hand. A cast reports the share t of
 * the motion at the first touch, so 0 is the start and 1 the end. A ray is a sphere of radius 0.
 */
#include "engine/physics/shape_cast.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/random.h"

namespace eh::physics {
namespace {

WorldShape Translated(WorldShape s, vec3 d) {
  s.Translate(d);
  return s;
}

// The first share of the motion at which the two overlap, by fine sampling and then halving;
// a negative value when no sample overlaps.
float FirstOverlapBySampling(const WorldShape& mover, vec3 motion, const WorldShape& target) {
  // Neighbouring samples are 1/4000 of the motion apart, 2.5 mm on a way of 10 m, so a graze
  // shorter than that can slip between two of them.
  constexpr int kSamples = 4000;
  float before = 0;
  for (int i = 0; i <= kSamples; ++i) {
    const float t = static_cast<float>(i) / kSamples;
    if (!Overlap(Translated(mover, motion * t), target)) {
      before = t;
      continue;
    }
    // Returned as an exact 0, which the caller compares with to tell a start inside the target.
    if (i == 0) return 0;
    // The mover is free at lo and overlaps at hi, and each halving keeps it so; thirty of them go
    // down to the precision of a float.
    float lo = before, hi = t;
    for (int k = 0; k < 30; ++k) {
      const float mid = 0.5f * (lo + hi);
      (Overlap(Translated(mover, motion * mid), target) ? hi : lo) = mid;
    }
    return hi;
  }
  return -1;
}

WorldShape RandomShape(Random& r, int kind) {
  const vec3 c(r.Range(-1.5f, 1.5f), r.Range(-1.5f, 1.5f), r.Range(-1.5f, 1.5f));
  switch (kind) {
    case 0:
      return WorldShape::Sphere(c, r.Range(0.0f, 0.8f));  // radius 0: a ray
    case 1: {
      const vec3 half = r.OnUnitSphere() * r.Range(0.2f, 1.2f);
      return WorldShape::Capsule(c - half, c + half, r.Range(0.05f, 0.6f));
    }
    default:
      return WorldShape::Box(c, glm::mat3_cast(r.Rotation()),
                             vec3(r.Range(0.05f, 1.0f), r.Range(0.05f, 1.0f), r.Range(0.05f, 1.0f)));
  }
}

// Every pair of kinds, in random poses, against a brute-force search: the same first touch
// (to a millimetre of the way), misses where nothing overlaps, and a touch point on the
// target's surface.
TEST(ShapeCast, FirstTouchMatchesASampledSearchForEveryPairOfKinds) {
  const char* names[] = {"ball", "capsule", "box"};
  Random r(77);
  for (int moverKind = 0; moverKind < 3; ++moverKind) {
    for (int targetKind = 0; targetKind < 3; ++targetKind) {
      int hits = 0, misses = 0;
      for (int n = 0; n < 150; ++n) {
        WorldShape target = RandomShape(r, targetKind);
        if (target.round() && target.radius == 0) target.radius = 0.3f;
        WorldShape mover = RandomShape(r, moverKind);
        const vec3 start = r.OnUnitSphere() * r.Range(3.0f, 5.0f);
        mover.Translate(start - mover.center);
        // Aimed near the target's middle, so that both hits and near misses come up.
        const vec3 aim = target.center + r.InsideUnitSphere() * 1.5f;
        // The factor is at least 1, so the motion reaches the aimed point or passes it; a miss
        // comes from the aim and not from stopping early.
        const vec3 motion = (aim - mover.center) * r.Range(1.0f, 2.5f);
        const std::string what = std::string(names[moverKind]) + " at " + names[targetKind] + " #" + std::to_string(n);

        const float expected = FirstOverlapBySampling(mover, motion, target);
        CastHit hit;
        const bool met = Cast(mover, motion, target, hit);
        if (expected < 0) {
          // A graze thinner than the sampling may still be met; then it truly touches there.
          if (met) {
            vec3 push;
            // Holds when the shapes don't overlap at hit.t, or when a push of at most 2 mm would
            // part them.
            EXPECT_FALSE(Penetration(Translated(mover, motion * hit.t), target, push) && glm::length(push) > 2e-3f)
                << what;
          }
          ++misses;
          continue;
        }
        ++hits;
        ASSERT_TRUE(met) << what;
        // Shares are turned into metres, so the tolerance is 2 mm whatever the length of the
        // motion.
        EXPECT_NEAR(hit.t * glm::length(motion), expected * glm::length(motion), 2e-3f) << what;
        EXPECT_NEAR(glm::length(hit.normal), 1, 1e-4f) << what;
        EXPECT_LT(glm::length(ClosestPoint(target, hit.point) - hit.point), 1e-3f) << what << ": point on the target";
        EXPECT_EQ(hit.startedInside, expected == 0) << what;
        if (!hit.startedInside) {
          EXPECT_LE(glm::dot(hit.normal, motion), 1e-3f) << what << ": the normal faces the mover";
        }
      }
      // Guards the test itself: with too few hits or misses for a pair of kinds, the checks above
      // would prove little.
      EXPECT_GT(hits, 20) << names[moverKind] << " at " << names[targetKind];
      EXPECT_GT(misses, 10) << names[moverKind] << " at " << names[targetKind];
    }
  }
}

TEST(ShapeCast, RayOntoTheFacesOfABoxAndIntoASphereHeadOn) {
  struct Case {
    const char* name;
    WorldShape target;
    vec3 from, motion;
    float t;
    vec3 normal;
  };
  // The sizes are half extents, so the faces are at x = 1, y = 2 and z = 3 on either side. From x
  // = 5 with a motion of -10, the face at 1 is met after 4 of the 10, t = 0.4; from y = -6 it is 4
  // of 8, t = 0.5.
  const WorldShape box = WorldShape::Box({0, 0, 0}, glm::mat3(1), vec3(1, 2, 3));
  const std::vector<Case> cases = {
      {"box from +x", box, {5, 0.5f, 0.5f}, {-10, 0, 0}, 0.4f, {1, 0, 0}},
      {"box from -y", box, {0.5f, -6, 0.5f}, {0, 8, 0}, 0.5f, {0, -1, 0}},
      {"box from +z", box, {0, 0, 7}, {0, 0, -8}, 0.5f, {0, 0, 1}},
      {"sphere head on", WorldShape::Sphere({0, 0, 0}, 1), {0, 0, -3}, {0, 0, 4}, 0.5f, {0, 0, -1}},
  };
  for (const Case& c : cases) {
    CastHit hit;
    ASSERT_TRUE(Cast(WorldShape::Sphere(c.from, 0), c.motion, c.target, hit)) << c.name;
    EXPECT_NEAR(hit.t, c.t, 1e-5f) << c.name;
    EXPECT_NEAR(glm::dot(hit.normal, c.normal), 1, 1e-5f) << c.name;
    EXPECT_FALSE(hit.startedInside) << c.name;
  }
  CastHit inside;
  ASSERT_TRUE(Cast(WorldShape::Sphere({0, 0, 0}, 0), {5, 0, 0}, box, inside));
  EXPECT_TRUE(inside.startedInside);
  EXPECT_EQ(inside.t, 0);
  // Both rays start 4 m from the face at x = 1; the second covers 3.9 m and ends at 1.1.
  CastHit none;
  EXPECT_FALSE(Cast(WorldShape::Sphere({5, 0, 0}, 0), {3, 0, 0}, box, none)) << "heading away";
  EXPECT_FALSE(Cast(WorldShape::Sphere({5, 0, 0}, 0), {-3.9f, 0, 0}, box, none)) << "stops short";
}

}  // namespace
}  // namespace eh::physics

/*
 * Checks StringPull, which turns a row of portals into the corner points of the shortest line
 * through them. One test runs random queries on cluttered levels and holds the result against
 * Detour's findStraightPath for the same corridor, with PortalsOf translating Detour's polygon
 * refs into portals from the graph. The other feeds small hand-made funnels whose corners can be
 * worked out on paper.
 */
#include "engine/nav/funnel.h"

#include <gtest/gtest.h>

#include "engine/nav/nav_fixture.h"
#include "engine/nav/nav_mesh_impl.h"

namespace eh::nav {
namespace {

// The portals of a Detour corridor, as the graph holds them.
bool PortalsOf(const NavGraph& g, const dtPolyRef* corridor, int size, std::vector<vec3>& left,
               std::vector<vec3>& right) {
  // A corridor of n polygons has n - 1 portals, so one of a single polygon leaves both lists empty
  // and still succeeds.
  for (int i = 0; i + 1 < size; ++i) {
    const int from = g.IndexOf(corridor[i]);
    const int to = g.IndexOf(corridor[i + 1]);
    if (from < 0 || to < 0) return false;
    int edge = -1;
    // Looks through the edges leaving `from` and stops at the first that leads to `to`. Finding
    // none means the graph and Detour disagree about which polygons touch, which fails the test.
    for (int e = g.EdgesBegin(from); e < g.EdgesEnd(from) && edge < 0; ++e) {
      if (g.EdgeTo(e) == to) edge = e;
    }
    if (edge < 0) return false;
    left.push_back(g.PortalLeft(edge));
    right.push_back(g.PortalRight(edge));
  }
  return true;
}

TEST(StringPull, GivesDetoursStraightPathForTheSameCorridor) {
  for (uint64_t seed : {1u, 2u}) {
    auto mesh = test::MustBuild(test::Cluttered(seed));
    NavMesh::Impl& m = mesh->impl();
    dtNavMeshQuery& q = *m.query;
    const dtQueryFilter filter;
    // A generator of its own, so the queries do not repeat the numbers that placed the obstacles.
    Random random(seed + 100);
    int compared = 0;
    for (int i = 0; i < 200; ++i) {
      const vec3 a{random.Range(-19.0f, 19.0f), 0, random.Range(-19.0f, 19.0f)};
      const vec3 b{random.Range(-19.0f, 19.0f), 0, random.Range(-19.0f, 19.0f)};
      dtPolyRef startRef = 0, endRef = 0;
      vec3 s, e;
      // Moves the point onto the navmesh. Both methods must start from the moved points s and e,
      // or their end points would differ. The ref stays 0 if no polygon is within reach.
      q.findNearestPoly(&a.x, &m.settings.searchExtents.x, &filter, &startRef, &s.x);
      q.findNearestPoly(&b.x, &m.settings.searchExtents.x, &filter, &endRef, &e.x);
      if (!startRef || !endRef) continue;
      dtPolyRef corridor[512];
      int size = 0;
      q.findPath(startRef, endRef, &s.x, &e.x, &filter, corridor, &size, 512);
      // A corridor that ends elsewhere is a partial one, and e would not lie in its last polygon.
      if (size == 0 || corridor[size - 1] != endRef) continue;
      float straight[256 * 3];
      int count = 0;
      q.findStraightPath(&s.x, &e.x, corridor, size, straight, nullptr, nullptr, &count, 256);

      std::vector<vec3> left, right, ours;
      ASSERT_TRUE(PortalsOf(m.graph, corridor, size, left, right));
      StringPull(s, e, left.data(), right.data(), static_cast<int>(left.size()), ours);
      ASSERT_EQ(static_cast<int>(ours.size()), count) << "query " << i;
      for (int k = 0; k < count; ++k) {
        EXPECT_LT(glm::distance(ours[static_cast<size_t>(k)],
                                vec3(straight[k * 3], straight[k * 3 + 1], straight[k * 3 + 2])),
                  1e-4f)
            << "query " << i << " point " << k;
      }
      ++compared;
    }
    // Keeps the test from passing on skipped queries alone: more than 150 of the 200 must have
    // been compared.
    EXPECT_GT(compared, 150);
  }
}

struct Funnel {
  const char* name;
  vec3 start, end;
  // Parallel lists: entry i of each is one end of portal i.
  std::vector<vec3> left, right;
  std::vector<vec3> expected;
};

class StringPullCorners : public ::testing::TestWithParam<Funnel> {};

// In CornerOnTheRight the direct line from (0, 0) to (4, 4) in x and z crosses z = 2 at x = 2,
// past the portal's right end at x = 0, so the line bends there. In StartOnTheFirstPortal the
// start lies on the portal itself, which must not add a corner; the bend comes at the second
// portal, where the direct line would pass z = 3 at x = 2 but the right end is at x = 1.
TEST_P(StringPullCorners, AreTheCornersOfTheTautLine) {
  const Funnel& f = GetParam();
  std::vector<vec3> out;
  StringPull(f.start, f.end, f.left.data(), f.right.data(), static_cast<int>(f.left.size()), out);
  ASSERT_EQ(out.size(), f.expected.size());
  for (size_t i = 0; i < out.size(); ++i) EXPECT_LT(glm::distance(out[i], f.expected[i]), 1e-5f) << i;
}

// Portals as Detour gives them: for a walker heading along +z, the right end is the one at
// larger x.
INSTANTIATE_TEST_SUITE_P(
    Cases, StringPullCorners,
    ::testing::Values(
        Funnel{"NoPortal", {0, 0, 0}, {3, 0, 4}, {}, {}, {{0, 0, 0}, {3, 0, 4}}},
        Funnel{"WidePortalsCostNothing",
               {0, 0, 0},
               {0, 0, 6},
               {{-2, 0, 2}, {-2, 0, 4}},
               {{2, 0, 2}, {2, 0, 4}},
               {{0, 0, 0}, {0, 0, 6}}},
        Funnel{"CornerOnTheRight", {0, 0, 0}, {4, 0, 4}, {{-2, 0, 2}}, {{0, 0, 2}}, {{0, 0, 0}, {0, 0, 2}, {4, 0, 4}}},
        Funnel{"CornerOnTheLeft", {0, 0, 0}, {-4, 0, 4}, {{0, 0, 2}}, {{2, 0, 2}}, {{0, 0, 0}, {0, 0, 2}, {-4, 0, 4}}},
        Funnel{"ZigZag",
               {0, 0, 0},
               {0, 0, 6},
               {{1, 0, 2}, {-3, 0, 4}},
               {{3, 0, 2}, {-1, 0, 4}},
               {{0, 0, 0}, {1, 0, 2}, {-1, 0, 4}, {0, 0, 6}}},
        Funnel{"StartOnTheFirstPortal",
               {0, 0, 2},
               {4, 0, 4},
               {{-1, 0, 2}, {-1, 0, 3}},
               {{1, 0, 2}, {1, 0, 3}},
               {{0, 0, 2}, {1, 0, 3}, {4, 0, 4}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace eh::nav

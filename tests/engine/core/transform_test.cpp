/*
 * Checks a transform hierarchy, then the rotation, vector and random helpers it relies on. The
 * hierarchy tests build objects in a Runner's scene, change local or world values, and read world
 * values back through the parent chain, which shows whether cached results were refreshed. Two
 * counters are checked as well: a transform's version, which must differ after a change to itself
 * or an ancestor, and the scene's hierarchy version, which counts real parent changes. No frame is
 * stepped, so these effects have to appear as soon as the call returns.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/runner.h"

namespace eh {
namespace {

// Compares each component with an absolute tolerance. A failure is reported at the lines in here,
// so the text in what is the way to tell which call went wrong.
void ExpectNear(vec3 a, vec3 b, const char* what, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

TEST(Transform, WorldValuesComeThroughTheParentChain) {
  Runner runner;
  Scene& s = runner.scene();
  Transform& parent = s.CreateObject("P").transform();
  Transform& child = s.CreateObject("C", &parent).transform();
  parent.SetLocalPosition({10, 0, 0});
  parent.SetLocalRotation(EulerDegrees(0, 90, 0));
  parent.SetLocalScale(2);
  child.SetLocalPosition({0, 0, 1});

  // Scale comes first, then rotation, then translation: (0, 0, 1) doubles to (0, 0, 2), the 90
  // degree yaw turns it to (2, 0, 0), and the parent's position brings it to (12, 0, 0).
  ExpectNear(child.position(), {12, 0, 0}, "forward of a yawed, doubled parent");
  ExpectNear(child.forward(), {1, 0, 0}, "child forward");
  ExpectNear(child.lossyScale(), {2, 2, 2}, "scale");
  ExpectNear(parent.InverseTransformPoint(child.position()), {0, 0, 1}, "inverse point");

  // The setter has to undo the parent: (10, 5, 0) less (10, 0, 0) is (0, 5, 0), the yaw leaves the
  // y axis alone, and halving gives a local y of 2.5.
  child.SetPosition({10, 5, 0});
  ExpectNear(child.localPosition(), {0, 2.5f, 0}, "world set through the parent");
  // The child is not written here, yet its world position was already computed. A stale cache
  // would still say (10, 5, 0) instead of 2 * 2.5 = 5 above the origin.
  parent.SetLocalPosition({0, 0, 0});
  ExpectNear(child.position(), {0, 5, 0}, "cache refreshed after the parent moved");
}

TEST(Transform, SetParentKeepsWorldPlacementOrLocalValues) {
  Runner runner;
  Scene& s = runner.scene();
  Transform& a = s.CreateObject("A").transform();
  Transform& b = s.CreateObject("B").transform();
  a.SetPosition({5, 0, 0});
  a.SetRotation(EulerDegrees(0, 45, 0));
  b.SetPosition({1, 2, 3});
  // With true, the local values are recomputed against the moved and turned parent so that the
  // world position holds. With false, below, the local values stay and the world position changes
  // instead.
  b.SetParent(&a, true);
  ExpectNear(b.position(), {1, 2, 3}, "kept");
  b.SetParent(nullptr, true);
  ExpectNear(b.position(), {1, 2, 3}, "back to root");
  b.SetParent(&a, false);
  ExpectNear(b.localPosition(), {1, 2, 3}, "local kept");
  EXPECT_EQ(a.childCount(), 1u);
  // Only A is left as a root, because B must leave the root list when it gets a parent.
  EXPECT_EQ(s.roots().size(), 1u);
}

TEST(Transform, ReparentingUnderAnInactiveObjectDisablesTheChild) {
  Runner runner;
  Scene& s = runner.scene();
  GameObject& hidden = s.CreateObject("Hidden");
  hidden.SetActive(false);
  GameObject& o = s.CreateObject("O");
  struct Flag : Component {
    bool on = false;
    void OnEnable() override { on = true; }
    void OnDisable() override { on = false; }
  };
  // OnEnable has to run inside AddComponent, as the flag is checked with no frame in between.
  auto& flag = o.AddComponent<Flag>();
  EXPECT_TRUE(flag.on);
  // O itself is not deactivated. It becomes inactive through its new parent, and the move must
  // deliver OnDisable at once.
  o.transform().SetParent(&hidden.transform());
  EXPECT_FALSE(flag.on);
  EXPECT_FALSE(o.activeInHierarchy());
}

TEST(Transform, SiblingOrderAndFind) {
  Runner runner;
  Scene& s = runner.scene();
  Transform& root = s.CreateObject("Root").transform();
  for (const char* n : {"a", "b", "c"}) s.CreateObject(n, &root);
  // Moving the last child to the front shifts the others up by one: a, b, c becomes c, a, b, so a
  // now has index 1.
  root.GetChild(2).SetSiblingIndex(0);
  EXPECT_EQ(root.GetChild(0).gameObject().name(), "c");
  EXPECT_EQ(root.GetChild(1).GetSiblingIndex(), 1u);
  // Find takes a path and follows it one level per name, so "b/deep" is found while "a/deep" gives
  // null although an object called deep exists under the same root.
  s.CreateObject("deep", root.Find("b"));
  EXPECT_NE(root.Find("b/deep"), nullptr);
  EXPECT_EQ(root.Find("a/deep"), nullptr);
}

// A mirror of world placements (physics) reads the world values, keeps the version and must
// see every later change through it, however the change reaches the transform.
TEST(Transform, VersionChangesWithEveryMoveOfItselfOrAbove) {
  Runner runner;
  Scene& s = runner.scene();
  Transform& root = s.CreateObject("Root").transform();
  Transform& mid = s.CreateObject("Mid", &root).transform();
  Transform& leaf = s.CreateObject("Leaf", &mid).transform();
  Transform& sibling = s.CreateObject("Sibling", &mid).transform();
  Transform& other = s.CreateObject("Other").transform();

  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  // The changes run in this order on the same objects and build on each other. The last one
  // reaches the leaf only because the step before it puts the leaf back under mid.
  const std::vector<Change> changes = {
      {"own position", [&] { leaf.SetLocalPosition({1, 2, 3}); }},
      {"own rotation", [&] { leaf.SetLocalRotation(EulerDegrees(0, 30, 0)); }},
      {"own scale", [&] { leaf.SetLocalScale(2); }},
      {"world position", [&] { leaf.SetPosition({4, 0, 0}); }},
      {"parent moved", [&] { mid.SetLocalPosition({0, 1, 0}); }},
      {"grandparent scaled", [&] { root.SetLocalScale(0.1f); }},
      {"grandparent moved twice", [&] {
         // The second move arrives while the leaf is still unread since the first. The pair must
         // not bring the version back to its kept value, as a two-state flag would.
         root.SetLocalPosition({5, 0, 0});
         root.SetLocalPosition({6, 0, 0});
       }},
      {"reparented keeping world placement", [&] { leaf.SetParent(&other); }},
      {"reparented keeping local values", [&] { leaf.SetParent(&mid, false); }},
      {"new parent moved", [&] { mid.SetLocalRotation(EulerDegrees(10, 0, 0)); }},
  };
  for (const Change& c : changes) {
    (void)leaf.localToWorldMatrix();  // the mirror reads, then keeps the version
    const uint32_t kept = leaf.version();
    c.apply();
    EXPECT_NE(leaf.version(), kept) << c.what;
  }

  // A sibling that nobody read stays dirty; moving the shared parent still reaches the leaf.
  (void)leaf.position();
  const uint32_t kept = leaf.version();
  sibling.SetLocalPosition({0, 0, 1});
  EXPECT_EQ(leaf.version(), kept) << "a sibling's move is not ours";
  // The leaf is under mid again after the loop, and the sibling's own move must not block this one
  // from reaching it.
  mid.SetLocalPosition({0, 2, 0});
  EXPECT_NE(leaf.version(), kept);

  (void)leaf.position();
  const uint32_t still = leaf.version();
  // The leaf was a child of this object for one step of the loop, so a link left behind by the
  // reparenting would show up here as a changed version.
  other.SetLocalPosition({9, 9, 9});
  (void)leaf.rotation();
  EXPECT_EQ(leaf.version(), still) << "reading and unrelated moves leave it alone";
}

TEST(Scene, HierarchyVersionCountsReparenting) {
  Runner runner;
  Scene& s = runner.scene();
  Transform& a = s.CreateObject("A").transform();
  Transform& b = s.CreateObject("B").transform();
  // Taken after A and B exist, so the test depends on differences and not on the starting value.
  const uint32_t start = s.hierarchyVersion();
  s.CreateObject("C", &a);
  EXPECT_EQ(s.hierarchyVersion(), start) << "creating under a parent is not a reparent";
  b.SetParent(&a);
  EXPECT_EQ(s.hierarchyVersion(), start + 1);
  b.SetParent(&a);
  EXPECT_EQ(s.hierarchyVersion(), start + 1) << "same parent again changes nothing";
  b.SetParent(nullptr);
  // Detaching to the root counts as a parent change too.
  EXPECT_EQ(s.hierarchyVersion(), start + 2);
}

TEST(Transform, LookAtAndRotationHelpers) {
  Runner runner;
  Transform& t = runner.scene().CreateObject("T").transform();
  t.LookAt({0, 0, -5});
  ExpectNear(t.forward(), {0, 0, -1}, "look behind");
  ExpectNear(t.up(), {0, 1, 0}, "up kept");

  // A 50 degree pitch looks down.
  ExpectNear(EulerDegrees(50, 0, 0) * kForward, {0, -std::sin(glm::radians(50.0f)), std::cos(glm::radians(50.0f))},
             "pitch");
  // The yaw must come back as 200. The equal angle of -160 describes the same rotation but would
  // fail here.
  const vec3 angles = ToEulerDegrees(EulerDegrees(30, 200, 10));
  ExpectNear(angles, {30, 200, 10}, "euler round trip", 1e-3f);

  // The last two arguments limit the angle in radians and the change of length. With 30 degrees
  // and 0, the result has length 2 and z = 2 * cos(30), so acos(z / 2) gives the angle back.
  const vec3 turned = RotateTowards({0, 0, 2}, {1, 0, 0}, glm::radians(30.0f), 0);
  EXPECT_NEAR(glm::length(turned), 2, 1e-5) << "length kept";
  EXPECT_NEAR(glm::degrees(std::acos(turned.z / 2)), 30, 1e-3) << "turned by the limit";
  // A limit of 10 radians is far more than the 90 degrees between the two, so the turn must stop
  // at the target.
  ExpectNear(RotateTowards({0, 0, 1}, {1, 0, 0}, 10, 0), {1, 0, 0}, "reaches the target");
  // Opposite vectors have a zero cross product and so define no turning axis. Half of the 180
  // degrees about up takes +z to +x.
  ExpectNear(RotateTowards({0, 0, 1}, {0, 0, -1}, glm::radians(90.0f), 0), {1, 0, 0}, "opposite turns about up");
  ExpectNear(LookRotation({0, 0, 0}) * kForward, kForward, "zero forward gives identity");
  // Looking along the up axis leaves no sideways direction from a cross product with up, so this
  // input needs its own handling to avoid NaN.
  ExpectNear(LookRotation({0, 1, 0}) * kForward, {0, 1, 0}, "straight up");
}

TEST(Math, MoveTowardsNeverOvershoots) {
  ExpectNear(MoveTowards(vec3(0), vec3(1, 0, 0), 0.25f), {0.25f, 0, 0}, "step");
  ExpectNear(MoveTowards(vec3(0), vec3(1, 0, 0), 5), {1, 0, 0}, "lands");
  // A length of 1e-6 counts as zero and gives exactly zero, while 0.051 below is short but still
  // normalized.
  EXPECT_EQ(Normalized(vec3(1e-6f, 0, 0)), vec3(0));
  EXPECT_NEAR(glm::length(Normalized(vec2(0.051f, 0))), 1, 1e-6);
}

TEST(Random, SameSeedSameSequenceAndRangesHold) {
  Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 1000; ++i) {
    const float x = a.Range(1.0f, 2.0f);
    EXPECT_EQ(x, b.Range(1.0f, 2.0f));
    differs |= x != c.Range(1.0f, 2.0f);
    EXPECT_GE(x, 1.0f);
    EXPECT_LE(x, 2.0f);
    const int k = a.Range(0, 3);
    // Each draw from a is repeated on b, since one skipped draw would put the two sequences out of
    // step and break the equality at the top of the next round.
    b.Range(0, 3);
    // The integer range leaves out its upper bound, giving 0, 1 or 2, whereas the float range
    // above may return it.
    EXPECT_TRUE(k >= 0 && k < 3);
    EXPECT_LE(glm::length(a.InsideUnitSphere()), 1.0f);
    b.InsideUnitSphere();
    EXPECT_NEAR(glm::length(a.OnUnitSphere()), 1.0f, 1e-5);
    b.OnUnitSphere();
    EXPECT_NEAR(glm::length(a.Rotation()), 1.0f, 1e-5);
    b.Rotation();
  }
  EXPECT_TRUE(differs);
  // An empty integer range returns its lower bound.
  EXPECT_EQ(a.Range(5, 5), 5);
}

}  // namespace
}  // namespace eh

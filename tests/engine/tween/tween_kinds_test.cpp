// Every kind of tween, through one table: it moves on the way, is still playing one frame
// before its end, and writes its end value exactly at the end of its duration (punch and
// shake: exactly the value they began from).
#include <functional>

#include "tween_test_support.h"

namespace eh::test {
namespace {

using tween::Tween;

// World builds a fresh scene for one case. The member order matters: C++ initialises members in
// the order they are declared, so runner must come first because the references are taken from its
// scene, and rig must precede child because child is created under it.
struct World {
  Runner runner;
  Transform& root;
  Transform& rig;
  Transform& child;
  Paint& paint;
  // Belongs to no component, so the tween on it is bound to the scene and reaches it through
  // lambdas that hold the World by reference.
  float plain = 5;

  World()
      : root(runner.scene().CreateObject("Root").transform()),
        rig(runner.scene().CreateObject("Rig").transform()),
        child(runner.scene().CreateObject("Child", &rig).transform()),
        paint(root.gameObject().AddComponent<Paint>()) {
    root.SetLocalPosition({1, 2, 3});
    root.SetLocalEulerAngles({10, 20, 30});
    root.SetLocalScale({1, 2, 3});
    // Rig is moved, turned and scaled so that world and local values of child differ. Child's
    // local (0, 1, 1) is scaled to (0, 2, 2), turned 90 degrees about Y to (2, 2, 0) and shifted
    // to (7, 2, 0) in the world. The MoveZ case under a parent therefore expects x and y to stay
    // at 7 and 2.
    rig.SetLocalPosition({5, 0, 0});
    rig.SetLocalEulerAngles({0, 90, 0});
    rig.SetLocalScale(2);
    child.SetLocalPosition({0, 1, 1});
  }
};

// Exact uses ==. Near allows 1e-5 per component, for world positions that are converted through a
// parent and pick up rounding. Rotation allows 1e-6 per component and accepts either sign of the
// quaternion.
enum class Check { Exact, Near, Rotation };

// A row holds functions that take the World instead of pointers into one, so the table can be
// static while each row runs on a World of its own. The read function widens its value to a vec4,
// which lets floats, vectors and rotations share one comparison.
struct KindCase {
  const char* name;
  std::function<Tween(World&)> start;
  std::function<vec4(World&)> read;
  vec4 end;  // unused when the tween returns to its start
  Check check = Check::Exact;
  // When set, the expected end is what read returned before the tween was made, and the end field
  // is ignored.
  bool returnsToStart = false;
};

// The fourth component is padded with 0, so the ends in the table must carry a 0 there too.
vec4 Position(const Transform& t) { return vec4(t.position(), 0); }
vec4 LocalPosition(const Transform& t) { return vec4(t.localPosition(), 0); }
vec4 LocalScale(const Transform& t) { return vec4(t.localScale(), 0); }
// Unpacks in the order x, y, z, w, the same as Quat below, so that the two can be compared
// component by component.
vec4 LocalRotation(const Transform& t) {
  const quat q = t.localRotation();
  return {q.x, q.y, q.z, q.w};
}
// Normalises first, because products of Euler rotations can drift slightly from unit length and
// the comparison tolerance is only 1e-6.
vec4 Quat(quat q) {
  q = glm::normalize(q);
  return {q.x, q.y, q.z, q.w};
}

constexpr float kDuration = 0.5f;  // 25 frames of 0.02 s

const KindCase kCases[] = {
    {"Move (root)",
     [](World& w) {
       return tween::Move(w.root, {4, -2, 7}, kDuration);
     },
     [](World& w) { return Position(w.root); },
     {4, -2, 7, 0}},
    {"Move (under a turned, scaled parent)",
     [](World& w) {
       // The target is a world position although child sits under rig, so reading it back passes
       // through rig's turn and scale. That is why this row uses Near, while the same move on root
       // is Exact.
       return tween::Move(w.child, {4, -2, 7}, kDuration);
     },
     [](World& w) { return Position(w.child); },
     {4, -2, 7, 0},
     Check::Near},
    {"MoveX",
     [](World& w) { return tween::MoveX(w.root, -3, kDuration); },
     [](World& w) { return Position(w.root); },
     {-3, 2, 3, 0}},
    {"MoveY",
     [](World& w) { return tween::MoveY(w.root, 9, kDuration); },
     [](World& w) { return Position(w.root); },
     {1, 9, 3, 0}},
    {"MoveZ (under a parent)",
     [](World& w) { return tween::MoveZ(w.child, 0.5f, kDuration); },
     [](World& w) { return Position(w.child); },
     {7, 2, 0.5f, 0},
     Check::Near},
    {"LocalMove",
     [](World& w) {
       // Target and reading are both in rig's space, so its turn and scale play no part and the
       // end can be compared with ==.
       return tween::LocalMove(w.child, {1, 2, -3}, kDuration);
     },
     [](World& w) { return LocalPosition(w.child); },
     {1, 2, -3, 0}},
    {"LocalMoveX",
     [](World& w) { return tween::LocalMoveX(w.child, 3, kDuration); },
     [](World& w) { return LocalPosition(w.child); },
     {3, 1, 1, 0}},
    {"LocalMoveY",
     [](World& w) { return tween::LocalMoveY(w.child, -5, kDuration); },
     [](World& w) { return LocalPosition(w.child); },
     {0, -5, 1, 0}},
    {"LocalMoveZ",
     [](World& w) { return tween::LocalMoveZ(w.child, 0.3f, kDuration); },
     [](World& w) { return LocalPosition(w.child); },
     {0, 1, 0.3f, 0}},
    {"Scale uniform",
     [](World& w) { return tween::Scale(w.root, 1.3f, kDuration); },
     [](World& w) { return LocalScale(w.root); },
     {1.3f, 1.3f, 1.3f, 0}},
    {"Scale vector",
     [](World& w) { return tween::Scale(w.root, vec3(0.013f, 0.01f, 1), kDuration); },
     [](World& w) { return LocalScale(w.root); },
     {0.013f, 0.01f, 1, 0}},
    {"ScaleX",
     [](World& w) { return tween::ScaleX(w.root, 7, kDuration); },
     [](World& w) { return LocalScale(w.root); },
     {7, 2, 3, 0}},
    {"ScaleY",
     [](World& w) { return tween::ScaleY(w.root, 0.1f, kDuration); },
     [](World& w) { return LocalScale(w.root); },
     {1, 0.1f, 3, 0}},
    {"ScaleZ",
     [](World& w) { return tween::ScaleZ(w.root, 7, kDuration); },
     [](World& w) { return LocalScale(w.root); },
     {1, 2, 7, 0}},
    {"LocalRotate shortest",
     [](World& w) {
       return tween::LocalRotate(w.root, {50, 0, 0}, kDuration);
     },
     [](World& w) { return LocalRotation(w.root); }, Quat(EulerDegrees(50, 0, 0)), Check::Rotation},
    {"LocalRotate full way",
     [](World& w) {
       // 450 is one whole turn plus 90 degrees, so the resting rotation equals 90 degrees about X,
       // which is what the row expects.
       return tween::LocalRotate(w.root, {450, 0, 0}, kDuration, tween::RotateMode::FullWay);
     },
     [](World& w) { return LocalRotation(w.root); }, Quat(EulerDegrees(90, 0, 0)), Check::Rotation},
    {"LocalRotate add",
     [](World& w) {
       // The expected end multiplies the added turn on the right of the starting rotation, so the
       // 90 degrees are about the object's own Z axis and not its parent's.
       return tween::LocalRotate(w.root, {0, 0, 90}, kDuration, tween::RotateMode::Add);
     },
     [](World& w) { return LocalRotation(w.root); }, Quat(EulerDegrees(10, 20, 30) * EulerDegrees(0, 0, 90)),
     Check::Rotation},
    {"PunchScale",
     [](World& w) { return tween::PunchScale(w.root, vec3(0.3f), kDuration, 3, 1); },
     [](World& w) { return LocalScale(w.root); },
     {},
     Check::Exact,
     true},
    {"ShakeScale",
     [](World& w) { return tween::ShakeScale(w.root, kDuration, 0.3f, 4, 90); },
     [](World& w) { return LocalScale(w.root); },
     {},
     Check::Exact,
     true},
    {"ShakeRotation",
     [](World& w) { return tween::ShakeRotation(w.root, kDuration, 20.0f, 10, 90); },
     [](World& w) { return LocalRotation(w.root); },
     {},
     Check::Rotation,
     true},
    {"Jump",
     [](World& w) {
       return tween::Jump(w.root, {4.3f, 0.5f, -1}, 2, 1, kDuration);
     },
     [](World& w) { return Position(w.root); },
     {4.3f, 0.5f, -1, 0}},
    {"Jump with snapping",
     [](World& w) {
       // The end has fractions on purpose: even with the snapping flag on, the last write must be
       // 4.3 and 0.5, not rounded values.
       return tween::Jump(w.root, {4.3f, 0.5f, -1}, 2, 3, kDuration, true);
     },
     [](World& w) { return Position(w.root); },
     {4.3f, 0.5f, -1, 0}},
    {"To: colour through getter and setter",
     [](World& w) { return tween::To(w.paint, &Paint::color, &Paint::SetColor, vec4(1, 1, 1, 0), kDuration); },
     [](World& w) { return w.paint.colour; },
     {1, 1, 1, 0}},
    {"To: float field", [](World& w) { return tween::To(w.paint, &Paint::opacity, 0.2f, kDuration); },
     [](World& w) { return vec4(w.paint.opacity); }, vec4(0.2f)},
    {"To: vec2 through lambdas",
     [](World& w) {
       // The end keeps Paint's starting height of 42, so only the width travels, from 100 to 310.
       return tween::To(
           w.paint, [](Paint& p) { return p.size; }, [](Paint& p, vec2 s) { p.size = s; }, vec2(310, 42), kDuration);
     },
     [](World& w) { return vec4(w.paint.size, 0, 0); },
     {310, 42, 0, 0}},
    {"To: one axis of a vec2",
     [](World& w) {
       // The getter returns a single float, so the end is a float as well. The expected 42 in y
       // shows that the setter left the other axis alone.
       return tween::To(
           w.paint, [](Paint& p) { return p.size.x; }, [](Paint& p, float x) { p.size.x = x; }, -7.0f, kDuration);
     },
     [](World& w) { return vec4(w.paint.size, 0, 0); },
     {-7, 42, 0, 0}},
    {"To: plain float without a target",
     [](World& w) {
       // The scene stands where other rows pass a component. The lambdas refer to w, which
       // outlives the frames run on it in the loop below.
       return tween::To(
           w.runner.scene(), [&w] { return w.plain; }, [&w](float v) { w.plain = v; }, 30.0f, kDuration);
     },
     [](World& w) { return vec4(w.plain); }, vec4(30)},
    {"Punch: vec2 through a getter and setter",
     [](World& w) {
       return tween::Punch(
           w.paint, [](Paint& p) { return p.size; }, [](Paint& p, vec2 s) { p.size = s; }, vec2(20, 5), kDuration, 2,
           0.5f);
     },
     [](World& w) { return vec4(w.paint.size, 0, 0); },
     {},
     Check::Exact,
     true},
    {"Shake: vec3 through a getter and setter",
     [](World& w) { return tween::Shake(w.paint, &Paint::offset, &Paint::offset, kDuration, vec3(1, 0, 1)); },
     [](World& w) { return vec4(w.paint.offset, 0); },
     {},
     Check::Exact,
     true},
    {"Jump: vec3 through a getter and setter",
     [](World& w) { return tween::Jump(w.paint, &Paint::offset, &Paint::offset, vec3(2, 0, 2), 1, 1, kDuration); },
     [](World& w) { return vec4(w.paint.offset, 0); },
     {2, 0, 2, 0}},
};

// Both labels go into the failure message, because one test covers the whole table and the row
// would otherwise be unknown.
void ExpectValue(vec4 actual, vec4 expected, Check check, const char* name, const char* what) {
  switch (check) {
    case Check::Exact:
      EXPECT_EQ(actual, expected) << name << ": " << what;
      break;
    case Check::Near:
      for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << name << ": " << what << " [" << i << "]";
      break;
    case Check::Rotation: {
      // q and -q are the same rotation.
      const float sign = glm::dot(actual, expected) < 0 ? -1.0f : 1.0f;
      for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(actual[i], sign * expected[i], 1e-6f) << name << ": " << what << " [" << i << "]";
      }
      break;
    }
  }
}

// The 25 frames of a tween are split into 24 in the loop, where it must move and stay active, and
// a last one that must finish it.
TEST(TweenKinds, MoveOnTheWayAndLandExactlyOnTheirEndAtTheEndOfTheDuration) {
  for (const KindCase& c : kCases) {
    World w;
    // Has to be read before the tween is made, since for punches and shakes this value is also the
    // expected end.
    const vec4 start = c.read(w);
    const vec4 end = c.returnsToStart ? start : c.end;
    Tween t = c.start(w);
    EXPECT_NEAR(t.Duration(), kDuration, 1e-6) << c.name;

    // Rounds instead of truncating: a floating-point quotient just under 25 would otherwise become
    // 24 and shift the check of the last frame.
    const int frames = static_cast<int>(std::lround(kDuration / w.runner.frameTime()));
    bool moved = false;
    for (int i = 1; i < frames; ++i) {
      w.runner.Frame();
      const vec4 v = c.read(w);
      // One frame away from both start and end is enough. A tween that held its start and then
      // jumped to its end would never set this.
      if (glm::length(v - start) > 1e-3f && glm::length(v - end) > 1e-3f) moved = true;
    }
    EXPECT_TRUE(moved) << c.name << ": the value never left its start and end on the way";
    EXPECT_TRUE(t.IsActive()) << c.name << ": over a frame before its end";

    w.runner.Frame();
    EXPECT_FALSE(t.IsActive()) << c.name << ": still playing after its duration";
    ExpectValue(c.read(w), end, c.check, c.name, "at the end of the duration");

    // Further frames show that nothing writes to the value once the tween is over.
    w.runner.Frames(3);
    ExpectValue(c.read(w), end, c.check, c.name, "after the end");
  }
}

// Zero-length tweens stand for "set at once" in game code: made in Update, their value must be
// there for LateUpdate and rendering of the same frame.
struct SnapInUpdate : Component {
  std::function<void()> make;
  std::function<void()> late;
  void Update() override {
    // The member is emptied before the function runs, so it runs in the first Update only, while
    // the temporary keeps the function alive during the call.
    if (make) std::exchange(make, nullptr)();
  }
  void LateUpdate() override {
    if (late) std::exchange(late, nullptr)();
  }
};

TEST(TweenKinds, ZeroDurationSetsTheEndBeforeLateUpdateOfTheSameFrame) {
  World w;
  auto& snap = w.runner.scene().CreateObject("Snap").AddComponent<SnapInUpdate>();
  snap.make = [&] {
    tween::Scale(w.root, 1.3f, 0);
    tween::LocalMoveZ(w.child, 0.3f, 0);
    tween::LocalRotate(w.root, {0, 0, -90}, 0);
    tween::To(w.paint, &Paint::opacity, 0.0f, 0);
    tween::Jump(w.root, {2, 2, 2}, 1, 1, 0);
  };
  // The expectations sit in a callback, so without this flag the test would pass even if
  // LateUpdate never ran.
  bool checked = false;
  snap.late = [&] {
    checked = true;
    EXPECT_EQ(w.root.localScale(), vec3(1.3f));
    // Only z was tweened, so x and y must still hold the 0 and 1 set by World.
    EXPECT_EQ(w.child.localPosition(), vec3(0, 1, 0.3f));
    ExpectValue(LocalRotation(w.root), Quat(EulerDegrees(0, 0, -90)), Check::Rotation, "LocalRotate", "zero length");
    EXPECT_EQ(w.paint.opacity, 0.0f);
    EXPECT_EQ(w.root.position(), vec3(2, 2, 2));
  };
  w.runner.Frame();
  EXPECT_TRUE(checked);
  // Finished zero-length tweens must also leave the system, not just write their values.
  EXPECT_EQ(tween::TweenSystem::Of(w.runner.scene()).playingCount(), 0u);
}

}  // namespace
}  // namespace eh::test

/*
 * Checks how a camera turns world points into pixels and back, and how the render world orders its
 * cameras. The screen size belongs to the engine and is read through the camera, so each scenario
 * makes its own Runner and no size carries over to the next. Projection is tested against
 * hand-worked points, against a camera made afresh with the same settings, and against its own
 * inverse.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/runner.h"
#include "engine/render/camera.h"
#include "engine/render/render_world.h"
#include "engine/render/screen.h"

namespace eh::render {
namespace {

void ExpectNear(vec3 got, vec3 want, float tolerance, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, tolerance) << what;
  EXPECT_NEAR(got.y, want.y, tolerance) << what;
  EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

TEST(Camera, WorldToScreenOfKnownPoints) {
  // With a field of view of 90 degrees, half the view's height at depth 10 is 10, so on a 100 by
  // 100 screen x = 10 lands at 50 + 50 * 10 / 10 = 100. At 53.13 degrees that half height is 5,
  // and x = 2.5 lands at 75. On a 200 by 100 screen the height still sets the scale, so x = 10
  // gives 100 + 50 = 150. A viewport over the right half covers pixels 50 to 100 and has its
  // centre at 75.
  struct Case {
    const char* what;
    glm::ivec2 screen;
    vec3 position;
    vec3 euler;  // degrees
    float fieldOfView;
    glm::vec4 viewport;
    vec3 world;
    vec3 expected;  // pixels from the bottom-left, metres in front
  };
  // Length of the view ray from a camera 13 above the ground and pitched 50 degrees down, about
  // 16.97. The ray lands 13 / tan(50), about 10.91, ahead of the camera, which gives the world
  // point of that case.
  const float groundDistance = 13.0f / std::sin(glm::radians(50.0f));
  // clang-format off
  const Case cases[] = {
      {"straight ahead is the centre", {100, 100}, vec3(0), vec3(0), 90, {0, 0, 1, 1}, {0, 0, 10}, {50, 50, 10}},
      {"+x is the right edge at 45 degrees", {100, 100}, vec3(0), vec3(0), 90, {0, 0, 1, 1}, {10, 0, 10}, {100, 50, 10}},
      {"+y is the top edge", {100, 100}, vec3(0), vec3(0), 90, {0, 0, 1, 1}, {0, 10, 10}, {50, 100, 10}},
      {"down-left quarter", {100, 100}, vec3(0), vec3(0), 90, {0, 0, 1, 1}, {-5, -5, 10}, {25, 25, 10}},
      {"the field of view is vertical", {200, 100}, vec3(0), vec3(0), 90, {0, 0, 1, 1}, {10, 0, 10}, {150, 50, 10}},
      {"a narrower view spreads points", {100, 100}, vec3(0), vec3(0), 53.130102f, {0, 0, 1, 1}, {2.5f, 0, 10},
       {75, 50, 10}},
      {"behind the camera has negative depth", {100, 100}, vec3(0), vec3(0), 90, {0, 0, 1, 1}, {0, 0, -10},
       {50, 50, -10}},
      {"moved camera", {100, 100}, {3, 4, 5}, vec3(0), 90, {0, 0, 1, 1}, {3, 4, 15}, {50, 50, 10}},
      {"turned right: +x ahead", {100, 100}, vec3(0), {0, 90, 0}, 90, {0, 0, 1, 1}, {10, 0, 0}, {50, 50, 10}},
      {"turned right: its right is -z", {100, 100}, vec3(0), {0, 90, 0}, 90, {0, 0, 1, 1}, {10, 0, -10},
       {100, 50, 10}},
      {"pitched down 50 like the game's rig", {540, 960}, {0, 13, -10.9f}, {50, 0, 0}, 60, {0, 0, 1, 1},
       {0, 0, 13.0f / std::tan(glm::radians(50.0f)) - 10.9f}, {270, 480, groundDistance}},
      {"a viewport on the right half", {100, 100}, vec3(0), vec3(0), 90, {0.5f, 0, 0.5f, 1}, {0, 0, 10},
       {75, 50, 10}},
  };
  // clang-format on
  for (const Case& c : cases) {
    Runner runner;
    SetScreen(runner.engine(), {c.screen});
    GameObject& o = runner.scene().CreateObject("Camera");
    o.transform().SetPosition(c.position);
    o.transform().SetLocalEulerAngles(c.euler);
    auto& camera = o.AddComponent<Camera>();
    camera.SetFieldOfView(c.fieldOfView);
    camera.viewport = c.viewport;
    ExpectNear(camera.WorldToScreenPoint(c.world), c.expected, 0.02f, c.what);
  }
}

TEST(Camera, FollowsItsParentRig) {
  Runner runner;
  SetScreen(runner.engine(), {{100, 100}});
  GameObject& rig = runner.scene().CreateObject("Rig");
  GameObject& o = runner.scene().CreateObject("Camera", &rig.transform());
  o.transform().SetLocalPosition({0, 0, -10});
  auto& camera = o.AddComponent<Camera>();
  camera.SetFieldOfView(90);
  rig.transform().SetPosition({0, 5, 0});
  // The camera now stands at (0, 5, -10), so the rig's own position is 10 ahead of it.
  ExpectNear(camera.WorldToScreenPoint({0, 5, 0}), {50, 50, 10}, 0.02f, "the rig moved the camera");
  rig.transform().SetLocalEulerAngles({0, 180, 0});  // now at (0, 5, 10) looking along -z
  ExpectNear(camera.WorldToScreenPoint({-10, 5, 0}), {100, 50, 10}, 0.02f, "turned round, -x is on the right");
}

// A camera keeps its matrices between projections; whatever they are made from may change
// between two of them, and the next one must see it.
TEST(Camera, ProjectsWithWhatChangedSinceItsLastProjection) {
  struct Case {
    const char* what;
    std::function<void(Camera&, Engine&)> change;
  };
  const Case cases[] = {
      {"moved", [](Camera& c, Engine&) { c.transform().SetPosition({1, 2, -3}); }},
      {"turned", [](Camera& c, Engine&) { c.transform().SetLocalEulerAngles({10, 20, 0}); }},
      {"field of view", [](Camera& c, Engine&) { c.SetFieldOfView(40); }},
      {"far plane", [](Camera& c, Engine&) { c.farClip = 20; }},
      {"viewport", [](Camera& c, Engine&) { c.viewport = {0.25f, 0, 0.5f, 1}; }},
      {"screen", [](Camera&, Engine& e) { SetScreen(e, {{300, 200}}); }},
  };
  const vec3 point{2, 1, 9};
  for (const Case& c : cases) {
    Runner runner;
    SetScreen(runner.engine(), {{100, 100}});
    auto& camera = runner.scene().CreateObject("Camera").AddComponent<Camera>();
    (void)camera.WorldToScreenPoint(point);
    (void)camera.projectionMatrix();
    // The two projections above fill what the camera keeps. Without them the change would come
    // before the first calculation, and stale matrices could not show.
    c.change(camera, runner.engine());
    const vec3 seen = camera.WorldToScreenPoint(point);
    // The same camera made afresh after the change.
    Runner fresh;
    // The screen size is copied from the changed engine, so the case that alters the screen
    // compares like with like.
    SetScreen(fresh.engine(), GetScreen(runner.engine()));
    GameObject& o = fresh.scene().CreateObject("Camera");
    o.transform().SetPosition(camera.transform().position());
    o.transform().SetRotation(camera.transform().rotation());
    auto& same = o.AddComponent<Camera>();
    same.SetFieldOfView(camera.fieldOfView());
    same.farClip = camera.farClip;
    same.viewport = camera.viewport;
    ExpectNear(seen, same.WorldToScreenPoint(point), 1e-3f, c.what);
    // Equal settings go through the same arithmetic, so the matrices are compared exactly. This
    // check is also the one that catches a stale far plane, because pixels and depth in metres do
    // not depend on it.
    EXPECT_EQ(camera.projectionMatrix(), same.projectionMatrix()) << c.what;
    ExpectNear(camera.ScreenToWorldPoint(seen), point, 1e-3f, c.what);
  }
}

TEST(Camera, ScreenToWorldUndoesWorldToScreen) {
  Runner runner;
  SetScreen(runner.engine(), {{540, 960}});
  GameObject& o = runner.scene().CreateObject("Camera");
  o.transform().SetPosition({1, 13, -10.9f});
  o.transform().SetLocalEulerAngles({50, 12, 0});
  auto& camera = o.AddComponent<Camera>();
  for (vec3 p : {vec3(0), vec3(4, 1, 3), vec3(-6, 0, 20), vec3(2, 3, -4)}) {
    const vec3 s = camera.WorldToScreenPoint(p);
    // The z of the screen point carries the depth in metres, without which a pixel would stand for
    // a whole line of points.
    ExpectNear(camera.ScreenToWorldPoint(s), p, 1e-3f, "round trip");
    const Ray ray = camera.ScreenPointToRay(vec2(s));
    // The dot product is the distance along the ray to the place nearest p, so that place equals p
    // only if the ray really passes through it.
    const vec3 onRay = ray.GetPoint(glm::dot(p - ray.origin, ray.direction));
    ExpectNear(onRay, p, 1e-3f, "the ray through a point's pixel passes the point");
  }
}

TEST(Camera, FieldOfViewStaysInRange) {
  struct Case {
    float set, expected;
  };
  // Finite values are clamped to 1 to 179 degrees, while NaN and infinity fall back to 60.
  // Infinity is therefore not treated as a very large angle, which would give 179.
  const Case cases[] = {{95, 95}, {0, 1}, {-30, 1}, {200, 179}, {NAN, 60}, {INFINITY, 60}};
  Runner runner;
  auto& camera = runner.scene().CreateObject("Camera").AddComponent<Camera>();
  for (const Case& c : cases) {
    camera.SetFieldOfView(c.set);
    EXPECT_EQ(camera.fieldOfView(), c.expected) << c.set;
    const glm::mat4 p = camera.projectionMatrix();
    // The projection scales by 1 / tan of half the angle, which would be infinite at 0 degrees.
    EXPECT_TRUE(std::isfinite(p[0][0]) && std::isfinite(p[1][1])) << c.set;
  }
}

TEST(Camera, HeadlessScreenIsPhoneShapedUntilSet) {
  Runner runner;
  auto& camera = runner.scene().CreateObject("Camera").AddComponent<Camera>();
  EXPECT_EQ(camera.screenSize(), glm::ivec2(540, 960));
  SetScreen(runner.engine(), {{1080, 1920}, 2});
  EXPECT_EQ(camera.screenSize(), glm::ivec2(1080, 1920));
  EXPECT_FLOAT_EQ(camera.aspect(), 0.5625f);
  // Each side is raised to at least 1, which keeps the aspect ratio from dividing by zero.
  SetScreen(runner.engine(), {{0, -5}});
  EXPECT_EQ(camera.screenSize(), glm::ivec2(1, 1)) << "a collapsed window still gives a usable size";
}

TEST(Camera, DrawOrderFollowsDepthThenEnabling) {
  Runner runner;
  auto make = [&](const char* name, float depth) -> Camera& {
    auto& c = runner.scene().CreateObject(name).AddComponent<Camera>();
    c.depth = depth;
    return c;
  };
  // The camera with the highest depth is made first, so creation order alone would put it in the
  // wrong place.
  Camera& ui = make("Ui", 1);
  Camera& first = make("First", 0);
  Camera& second = make("Second", 0);
  RenderWorld& world = RenderWorld::Of(runner.scene());
  EXPECT_EQ(world.CamerasInOrder(), (std::vector<Camera*>{&first, &second, &ui}));
  // Without a tag the first camera in drawing order is the main one; the tag set next overrides
  // that order.
  EXPECT_EQ(world.MainCamera(), &first);
  second.gameObject().SetTag("MainCamera");
  EXPECT_EQ(world.MainCamera(), &second);
  first.SetEnabled(false);
  first.SetEnabled(true);  // enabled again: now after the other one of its depth
  EXPECT_EQ(world.CamerasInOrder(), (std::vector<Camera*>{&second, &first, &ui}));
  ui.gameObject().SetActive(false);
  EXPECT_EQ(world.CamerasInOrder(), (std::vector<Camera*>{&second, &first}));
}

}  // namespace
}  // namespace eh::render

// A zone's label near the edge of the view slides back inside the screen, and goes home once
// its place is in view again.
#include <gtest/gtest.h>

#include <limits>

#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/level_fixture.h"

namespace eh::game {
namespace {

// Places a zone under chosen screen points and checks where its world-space label ends up. The
// fixture writes a small level with a tilted camera and a zone whose child canvas carries
// KeepOnScreen, then starts it. The test moves the zone with GroundAt, runs a frame so that the
// component can act, and measures the label through OnScreen. The zone is the canvas's parent, so
// a slide shows up as a change in the canvas's local position.
struct KeepOnScreenTest : ::testing::Test, test::LevelFixture {
  KeepOnScreenTest() {
    std::string level = test::SmallLevel("", R"({"name": "Cam", "position": [0, 15, -12], "rotation": [50, 0, 0],
        "components": [{"type": "Camera", "fieldOfView": 60}]},
      {"name": "Zone", "children": [{"name": "Canvas", "position": [0, 0.9, -1.6], "rotation": [50, 0, 0], "components": [
        {"type": "Canvas", "renderMode": "World", "worldUnitsPerUnit": 0.008},
        {"type": "RectTransform", "sizeDelta": [600, 100]}, {"type": "KeepOnScreen", "margin": 0.05}],
        "children": [{"name": "Label", "components": [{"type": "RectTransform", "sizeDelta": [200, 80]},
                                                      {"type": "Image"}]}]}]})");
    const std::string registry = R"("buildingSlots": "Slots",)";
    // Splices the camera into the level's registry behind an entry that has to be there: if find
    // misses, replace throws std::out_of_range.
    level.replace(level.find(registry), registry.size(), registry + R"( "mainCamera": "Cam",)");
    WriteLevel(1, level);
    Start(1);
    EXPECT_TRUE(levelErrors().empty()) << levelErrors().front();
  }
  GameObject& zone() { return *scene().Find("Zone"); }
  GameObject& canvas() { return *scene().Find("Zone/Canvas"); }
  // The point of the ground seen at `screen` [px].
  vec3 GroundAt(vec2 screen) {
    const render::Ray ray = gameData().mainCamera->ScreenPointToRay(screen);
    // Solves origin.y + t * direction.y = 0 for t, so the ray must not run parallel to the ground.
    return ray.GetPoint(-ray.origin.y / ray.direction.y);
  }
  // The label's drawn rectangle on the screen [px]: lower-left and upper-right.
  std::pair<vec2, vec2> OnScreen() {
    const auto* c = canvas().GetComponent<ui::Canvas>();
    const auto* camera = gameData().mainCamera.get();
    // Starting from +infinity and -infinity lets the first corner set both bounds.
    vec2 lo(std::numeric_limits<float>::infinity()), hi(-lo);
    for (glm::vec2 corner : scene().Find("Zone/Canvas/Label")->GetComponent<ui::RectTransform>()->GetCanvasCorners()) {
      const vec3 s = camera->WorldToScreenPoint(vec3(c->ModelMatrix() * glm::vec4(corner, 0, 1)));
      lo = glm::min(lo, vec2(s));
      hi = glm::max(hi, vec2(s));
    }
    return {lo, hi};
  }
};

TEST_F(KeepOnScreenTest, ALabelPastAnEdgeComesInsideAndGoesHomeAwayFromIt) {
  const float edge = 0.05f * 540;
  const vec3 home(0, 0.9f, -1.6f);
  struct Case {
    const char* what;
    vec2 zoneOnScreen;  // [px] where the zone's centre is seen
  };
  // On a 540 by 960 screen the margin is 27 px, so x may run from 27 to 513. Each zone centre lies
  // beyond its limit: 530 > 513, 8 < 27 and 12 < 27.
  const Case cases[] = {{"right", {530, 480}}, {"left", {8, 600}}, {"bottom", {270, 12}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zone().transform().SetPosition(GroundAt(c.zoneOnScreen));
    runner().Frame();
    const auto [lo, hi] = OnScreen();
    EXPECT_GE(lo.x, edge - 0.5f);
    EXPECT_LE(hi.x, 540 - edge + 0.5f);
    EXPECT_GE(lo.y, edge - 0.5f);
    EXPECT_LE(hi.y, 960 - edge + 0.5f);
    EXPECT_GT(glm::distance(canvas().transform().localPosition(), home), 0.1f) << "it had to move";
  }
  zone().transform().SetPosition(GroundAt({270, 480}));
  runner().Frame();
  EXPECT_EQ(canvas().transform().localPosition(), home) << "in view: at its own place";
  zone().transform().SetPosition(GroundAt({-60, 480}));
  runner().Frame();
  EXPECT_EQ(canvas().transform().localPosition(), home) << "a zone out of view keeps its label with it";
}

}  // namespace
}  // namespace eh::game

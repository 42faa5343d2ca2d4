/*
 * Fits a shadow map to a tilted camera's view and projects world points into it, to check coverage
 * and stability. The first test samples the view volume; the second moves the camera and measures
 * how a fixed point shifts in the map.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/runner.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/render/shadow_fit.h"

namespace eh::render {
namespace {

// A tall screen with a camera 13 m up, pitched by 50 degrees. The runner owns the camera, so the
// pointer is good for as long as the rig.
struct Rig {
  Runner runner;
  Camera* camera;
  Rig() {
    SetScreen(runner.engine(), {{540, 960}});
    GameObject& o = runner.scene().CreateObject("Camera");
    o.transform().SetPosition({0, 13, -10.9f});
    o.transform().SetLocalEulerAngles({50, 0, 0});
    camera = &o.AddComponent<Camera>();
  }
};

// Turns clip space from -1..1 into 0..1. There is no divide by w, so this suits only a projection
// that leaves w at 1.
glm::vec3 InMap(const ShadowFit& fit, glm::vec3 world) {
  const glm::vec4 clip = fit.projection * fit.view * glm::vec4(world, 1);
  return glm::vec3(clip) * 0.5f + 0.5f;
}

TEST(ShadowFit, HoldsEverythingTheCameraSeesUpToTheShadowDistance) {
  Rig rig;
  const quat light = LookRotation({-0.55f, -0.75f, 0.36f});
  const float distance = 40;
  const ShadowFit fit = FitShadowMap(*rig.camera, light, distance, 2048);
  const glm::vec2 size = rig.camera->pixelSize();
  for (float fx : {0.0f, 0.5f, 1.0f}) {
    for (float fy : {0.0f, 0.3f, 1.0f}) {
      // Depths run up to the shadow distance itself, and the screen positions include the edges,
      // where a fit that is too tight would fail first.
      for (float z : {1.0f, 15.0f, distance}) {
        const glm::vec3 p = rig.camera->ScreenToWorldPoint({fx * size.x, fy * size.y, z});
        const glm::vec3 m = InMap(fit, p);
        EXPECT_TRUE(m.x >= 0 && m.x <= 1 && m.y >= 0 && m.y <= 1 && m.z >= 0 && m.z <= 1)
            << fx << "," << fy << " at " << z << " m lands at " << m.x << "," << m.y << "," << m.z;
      }
    }
  }
  // A tall caster up the light's way from the view still lands in the map.
  const glm::vec3 treeTop = rig.camera->ScreenToWorldPoint({size.x / 2, size.y / 2, 20}) - (light * kForward) * 15.0f;
  EXPECT_TRUE(ShadowBoxHolds(fit, treeTop, 1));
  EXPECT_FALSE(ShadowBoxHolds(fit, {0, 0, 400}, 1));
}

TEST(ShadowFit, MovesInWholeTexelsSoShadowsDoNotCrawl) {
  Rig rig;
  const quat light = LookRotation({-0.55f, -0.75f, 0.36f});
  const glm::vec3 post{1, 0, 4};
  const ShadowFit before = FitShadowMap(*rig.camera, light, 40, 1024);
  for (float step : {0.013f, 0.21f, 1.7f}) {
    // The moves add up: after the second step x has shifted by 0.013 + 0.21 = 0.223 from `before`.
    rig.camera->transform().Translate({step, 0, step * 0.5f});
    const ShadowFit after = FitShadowMap(*rig.camera, light, 40, 1024);
    // Shifts can be counted in texels only if the texel size has not changed.
    ASSERT_FLOAT_EQ(after.texel, before.texel);
    // Times the map's 1024 texels, so a whole number means the grid stayed put on the ground.
    const glm::vec2 shift = (glm::vec2(InMap(after, post)) - glm::vec2(InMap(before, post))) * 1024.0f;
    EXPECT_NEAR(shift.x, std::round(shift.x), 0.02f) << step;
    EXPECT_NEAR(shift.y, std::round(shift.y), 0.02f) << step;
  }
}

}  // namespace
}  // namespace eh::render

// The renderer's demo scene, drawn by the real executable with software OpenGL: the picture must
// hold what the scene and its UI draw list say it holds. Where things are is worked out from the
// same scene built headless, through the cameras' world-to-screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "app/support/run_command.h"
#include "app/render_demo.h"
#include "engine/core/runner.h"
#include "engine/render/camera.h"
#include "engine/render/color.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/point_light.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_resources.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace eh::app {
namespace {

using glm::vec3;

struct Shot {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  // Mean colour (0..1) of the pixels within `radius` of a screen point (pixels from the
  // bottom-left, as the engine counts them).
  vec3 At(glm::vec2 screen, int radius = 1) const {
    const int cx = static_cast<int>(screen.x), cy = height - 1 - static_cast<int>(screen.y);
    vec3 sum(0);
    int n = 0;
    for (int y = cy - radius; y <= cy + radius; ++y) {
      for (int x = cx - radius; x <= cx + radius; ++x) {
        if (x < 0 || y < 0 || x >= width || y >= height) continue;
        const uint8_t* p = rgba.data() + (static_cast<size_t>(y) * width + x) * 4;
        sum += vec3(p[0], p[1], p[2]) / 255.0f;
        ++n;
      }
    }
    return n ? sum / static_cast<float>(n) : vec3(-1);
  }
};

float Luminance(vec3 c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

std::string Describe(vec3 c) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%.3f, %.3f, %.3f)", c.r, c.g, c.b);
  return buf;
}

// Runs the demo for `seconds` and reads its screenshot; `output` gets what it printed.
int TakeShot(double seconds, Shot& shot, std::string& output) {
  const std::string path = (std::filesystem::temp_directory_path() / "eh_render_demo_shot.png").string();
  std::remove(path.c_str());
  // Under the sanitizers, the system bus library SDL loads and the GL driver keep a few
  // allocations until the process ends (the driver is unloaded by then, so they cannot be
  // suppressed by name): leak checks are off for this one child, address checks stay on.
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string env = "ASAN_OPTIONS='" + std::string(asan ? asan : "") + ":detect_leaks=0' ";
  const std::string cmd =
      env + EH_EXECUTABLE + " --demo render --screenshot " + path + " --seconds " + std::to_string(seconds) + " 2>&1";
  const test::CommandRun run = test::RunCommand(cmd);
  output = run.out;
  const int status = run.status;
  int channels = 0;
  if (unsigned char* pixels = stbi_load(path.c_str(), &shot.width, &shot.height, &channels, 4)) {
    shot.rgba.assign(pixels, pixels + static_cast<size_t>(shot.width) * shot.height * 4);
    stbi_image_free(pixels);
  }
  std::remove(path.c_str());
  return status;
}

class RenderDemoShot : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!std::getenv("DISPLAY") || runner_) return;
    if (status_ == -1) status_ = TakeShot(1.0, shot_, output_);

    // The same scene, headless, one second in like the screenshot.
    runner_ = std::make_unique<Runner>();
    render::SetScreen(runner_->engine(), {{shot_.width, shot_.height}});
    BuildRenderDemo(runner_->scene());
    runner_->Advance(1.0);
  }
  static void TearDownTestSuite() { runner_.reset(); }

  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: run under xvfb-run -a";
    ASSERT_EQ(status_, 0) << output_;
    ASSERT_EQ(shot_.width, 540) << output_;
    ASSERT_EQ(shot_.height, 960) << output_;
  }

  static Scene& scene() { return runner_->scene(); }
  static GameObject& Find(const char* path) {
    GameObject* o = scene().Find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  static const render::Camera& MainCamera() { return *Find("CameraRig/MainCamera").GetComponent<render::Camera>(); }
  static const render::Light& Sun() { return *Find("Sun").GetComponent<render::Light>(); }
  static glm::vec2 OnScreen(vec3 world) {
    const vec3 s = MainCamera().WorldToScreenPoint(world);
    EXPECT_GT(s.z, 0) << "in front of the camera";
    EXPECT_TRUE(s.x >= 0 && s.y >= 0 && s.x < shot_.width && s.y < shot_.height) << Describe(s);
    return glm::vec2(s);
  }

  static inline Shot shot_;
  static inline std::string output_;
  static inline int status_ = -1;
  static inline std::unique_ptr<Runner> runner_;
};

TEST_F(RenderDemoShot, IsWrittenAndNotBlank) {
  EXPECT_NE(output_.find("screenshot: "), std::string::npos) << output_;
  std::set<uint32_t> colours;
  double sum = 0, sumSq = 0;
  for (size_t i = 0; i < shot_.rgba.size(); i += 4) {
    colours.insert(uint32_t{shot_.rgba[i]} >> 3 << 10 | uint32_t{shot_.rgba[i + 1]} >> 3 << 5 | shot_.rgba[i + 2] >> 3);
    const double l = Luminance(vec3(shot_.rgba[i], shot_.rgba[i + 1], shot_.rgba[i + 2]) / 255.0f);
    sum += l;
    sumSq += l * l;
  }
  const double n = static_cast<double>(shot_.rgba.size() / 4);
  const double spread = std::sqrt(sumSq / n - (sum / n) * (sum / n));
  EXPECT_GT(colours.size(), 300u) << "a scene, not a cleared screen";
  EXPECT_GT(spread, 0.05) << "light and shade across the picture";
}

TEST_F(RenderDemoShot, LitFaceShowsTheLightColour) {
  const GameObject& crate = Find("Crate");
  const auto* r = crate.GetComponent<render::MeshRenderer>();
  ASSERT_NE(r, nullptr);
  const vec3 top = crate.transform().TransformPoint({0, r->mesh->boundsMax().y, 0});
  const vec3 seen = shot_.At(OnScreen(top), 2);

  // Its own colour under the sky's ambient light and the sun at its angle, added up linear.
  const render::Light& sun = Sun();
  const vec3 albedo = render::ToLinear(vec3(r->mesh->vertices()[0].color * r->color()));
  const float facing = glm::max(glm::dot(vec3(0, 1, 0), -sun.direction()), 0.0f);
  ASSERT_GT(facing, 0.3f) << "the crate's top faces the sun";
  auto expected = [&](vec3 lightColour) {
    return render::ToDisplay(
        albedo * (render::ToLinear(vec3(sun.ambientSky)) + render::ToLinear(lightColour) * sun.intensity * facing));
  };
  const vec3 want = expected(vec3(sun.color()));
  for (int k = 0; k < 3; ++k)
    EXPECT_NEAR(seen[k], want[k], 0.035f) << "seen " << Describe(seen) << ", want " << Describe(want);
  // And it is the sun's colour that shows: under white light the face would look otherwise.
  const vec3 underWhite = expected(vec3(1));
  EXPECT_GT(glm::length(underWhite - seen), 0.06f) << Describe(underWhite) << " vs " << Describe(seen);
}

TEST_F(RenderDemoShot, ShadowIsDarkerThanTheLitGround) {
  // The oak's canopy throws its shadow down the light's way; the ground the other side of the
  // trunk is open to the sun.
  const vec3 canopy = Find("Oak/Canopy").transform().position();
  const vec3 base = Find("Oak").transform().position();
  const vec3 light = Sun().direction();
  ASSERT_LT(light.y, -0.3f);
  vec3 shade = canopy + light * (canopy.y / -light.y);
  shade.y = 0;
  vec3 open = base - (shade - base);
  open.y = 0;
  const vec3 inShadow = shot_.At(OnScreen(shade), 2);
  const vec3 inSun = shot_.At(OnScreen(open), 2);
  // Displayed values squeeze light ratios (about 0.5 in light is 0.73 on screen); the ground's
  // tint alone varies by less than 0.94 / 1.05.
  EXPECT_LT(Luminance(inShadow), 0.85f * Luminance(inSun)) << Describe(inShadow) << " vs " << Describe(inSun);
  EXPECT_GT(inShadow.g, inShadow.r) << "still grass in the shade, not black";
}

TEST_F(RenderDemoShot, LabelIconIsWhereTheLayoutPutsIt) {
  render::UiDrawList ui;
  const render::Screen screen = render::GetScreen(runner_->engine());
  BuildRenderDemoUi(scene(), screen, ui);  // lays the HUD out for this screen
  auto& label = *Find("Hud/Panel/Label").GetComponent<ui::Text>();
  const auto& rect = *label.gameObject().GetComponent<ui::RectTransform>();
  const float scale = label.gameObject().GetComponentInParent<ui::Canvas>()->ScaleFactor(glm::vec2(screen.size));
  const auto corners = rect.GetCanvasCorners();
  const ui::TextLayout& layout = label.Layout(corners[2] - corners[0]);
  const ui::TextQuad* icon = nullptr;
  for (const ui::TextQuad& q : layout.quads) {
    if (q.icon) icon = &q;
  }
  ASSERT_NE(icon, nullptr) << "the label holds the wood icon";
  // A spot inside the log's face, and the same spot of the icon's picture in the atlas.
  const glm::vec2 at(0.55f, 0.5f);
  const glm::vec2 onScreen = (corners[0] + icon->box.min + at * icon->box.size()) * scale;
  const render::Image& atlas = *ui::UiResources::Of(runner_->engine()).texture();
  const int tx = icon->pixels.x + static_cast<int>(at.x * static_cast<float>(icon->pixels.w));
  const int ty = icon->pixels.y + static_cast<int>((1 - at.y) * static_cast<float>(icon->pixels.h));
  const uint8_t* texel = atlas.rgba.data() + (static_cast<size_t>(ty) * atlas.width + tx) * 4;
  ASSERT_GT(texel[3], 250) << "a solid spot of the picture";
  const vec3 want = vec3(texel[0], texel[1], texel[2]) / 255.0f;
  const vec3 seen = shot_.At(onScreen, 1);
  for (int k = 0; k < 3; ++k)
    EXPECT_NEAR(seen[k], want[k], 0.06f) << "seen " << Describe(seen) << ", want " << Describe(want);
  // Beside the icon, off the label, the pill's dark panel shows instead.
  const vec3 panel = shot_.At((corners[0] + glm::vec2(8, 8)) * scale, 1);
  EXPECT_LT(Luminance(panel), 0.35f) << Describe(panel);
}

TEST_F(RenderDemoShot, WorldUiIsWhereTheCameraProjectsIt) {
  render::UiDrawList ui;
  BuildRenderDemoUi(scene(), render::GetScreen(runner_->engine()), ui);
  ASSERT_FALSE(ui.layers.empty());
  const render::UiLayer& bar = ui.layers.front();
  ASSERT_EQ(bar.space, render::UiLayer::Space::World);
  ASSERT_GE(bar.commands.size(), 2u);
  const render::UiDrawCommand& fill = bar.commands.back();
  glm::vec2 lo(1e9f), hi(-1e9f);
  for (uint32_t i = fill.firstIndex; i < fill.firstIndex + fill.indexCount; ++i) {
    lo = glm::min(lo, bar.vertices[bar.indices[i]].position);
    hi = glm::max(hi, bar.vertices[bar.indices[i]].position);
  }
  const glm::vec2 middle = 0.5f * (lo + hi);
  const vec3 world = vec3(bar.model * glm::vec4(middle, 0, 1));
  const auto& uiCamera = *Find("CameraRig/UiCamera").GetComponent<render::Camera>();
  const vec3 s = uiCamera.WorldToScreenPoint(world);
  const vec3 seen = shot_.At(glm::vec2(s), 1);
  const vec3 want = vec3(bar.vertices[bar.indices[fill.firstIndex]].color);
  for (int k = 0; k < 3; ++k)
    EXPECT_NEAR(seen[k], want[k], 0.03f) << "seen " << Describe(seen) << ", want " << Describe(want);
}

// 1.6 s in, night has fallen on the demo: the campfire's light must carry the camp.
class NightShot : public RenderDemoShot {
 protected:
  static void SetUpTestSuite() {
    RenderDemoShot::SetUpTestSuite();
    if (!std::getenv("DISPLAY")) return;
    nightStatus_ = TakeShot(1.6, night_, nightOutput_);
  }
  void SetUp() override {
    RenderDemoShot::SetUp();
    if (IsSkipped()) return;
    ASSERT_EQ(nightStatus_, 0) << nightOutput_;
    ASSERT_EQ(night_.width, shot_.width);
  }
  // Grass seen at night at a world point on the ground.
  static vec3 Night(vec3 world) { return night_.At(OnScreen(world), 2); }

  static inline Shot night_;
  static inline std::string nightOutput_;
  static inline int nightStatus_ = -1;
};

TEST_F(NightShot, TheCampfireLightsTheGrassAroundItWarmAndTheNightIsDarkButNotBlack) {
  const GameObject& glow = Find("Campfire/Glow");
  const auto* light = glow.GetComponent<render::PointLight>();
  ASSERT_NE(light, nullptr);
  vec3 fire = glow.transform().position();
  fire.y = 0;
  // Open grass on the camera's side of the fire, off the path: within the light's reach, and
  // beyond it.
  const vec3 nearSpot = fire + vec3(0.3f, 0, -1.3f), outsideSpot{-0.5f, 0, -3.5f};
  ASSERT_LT(glm::distance(nearSpot, fire), 0.5f * light->range);
  ASSERT_GT(glm::distance(outsideSpot, fire), light->range);
  const vec3 near = Night(nearSpot), outside = Night(outsideSpot);
  EXPECT_GT(Luminance(near), 2.5f * Luminance(outside)) << Describe(near) << " vs " << Describe(outside);
  EXPECT_GT(near.r, near.b + 0.1f) << "the fire's warm light: " << Describe(near);
  EXPECT_GT(Luminance(outside), 0.03f) << "a dark tint, not a black screen: " << Describe(outside);
  // By day the same grass is lit by the sun far more than by the fire at night.
  EXPECT_GT(Luminance(shot_.At(OnScreen(outsideSpot), 2)), 3 * Luminance(outside));
  double sum = 0;
  for (size_t i = 0; i < night_.rgba.size(); i += 4) {
    sum += Luminance(vec3(night_.rgba[i], night_.rgba[i + 1], night_.rgba[i + 2]) / 255.0f);
  }
  EXPECT_GT(sum / static_cast<double>(night_.rgba.size() / 4), 0.05) << "the picture as a whole still reads";
}

}  // namespace
}  // namespace eh::app

// The GL backend's pictures, drawn with Mesa's software OpenGL (CTest runs these under a virtual
// X display as engine_render_gl; without a display they skip).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/core/random.h"
#include "engine/core/runner.h"
#include "engine/render/camera.h"
#include "engine/render/color.h"
#include "engine/render/frame_builder.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/light.h"
#include "engine/render/merged_model.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/point_light.h"
#include "engine/render/screen.h"
#include "engine/render/shapes.h"
#include "engine/render/window.h"

namespace eh::render {
namespace {

// Shares one window and one renderer among all tests, while each test gets its own scene, builder
// and frame. Both stay null when there is no display or when opening fails; SetUp turns the first
// case into a skip and the second into a failure that shows the stored message.
class GlPicture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!std::getenv("DISPLAY")) return;
    std::string error;
    window_ = Window::Open({.title = "test", .size = glm::ivec2(256, 256), .vsync = false}, error);
    // The renderer needs the window's GL context, so it is created only once the window is open.
    if (window_) renderer_ = GlRenderer::Create(error);
    error_ = error;
  }
  static void TearDownTestSuite() {
    // Goes before the window, because GL objects have to be freed while their context still
    // exists.
    renderer_.reset();
    window_.reset();
  }

  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: run under xvfb-run -a";
    // A fatal failure here keeps the test body from running, so the tests can use renderer_
    // without checking it.
    ASSERT_TRUE(renderer_) << error_;
    // Takes the real size in pixels, which may differ from the 256 asked for, so that projected
    // points match the picture read back.
    SetScreen(runner.engine(), {window_->drawableSize(), window_->pixelsPerPoint()});
    GameObject& rig = runner.scene().CreateObject("Camera");
    // Nine up and eight back, pitched down by 45 degrees: the middle of the view meets the ground
    // at z = 1.
    rig.transform().SetPosition({0, 9, -8});
    rig.transform().SetLocalEulerAngles({45, 0, 0});
    camera = &rig.AddComponent<Camera>();
    camera->backgroundColor = Hex(0x203040);
  }

  // Rebuilds the frame each time round, so whatever needs several frames to settle can do so; only
  // the last picture is read back.
  Image Draw(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      builder.Build(RenderWorld::Of(runner.scene()), ui, frame);
      renderer_->Draw(frame);
    }
    return renderer_->ReadPixels();
  }

  // Display colour (0..1) at a world point, as the camera shows it.
  static vec3 At(const Image& shot, const Camera& camera, vec3 world) {
    const vec3 s = camera.WorldToScreenPoint(world);
    // Screen y counts from the bottom and image rows from the top: in a picture 256 high, y 0 is
    // row 255.
    const int x = static_cast<int>(s.x), y = shot.height - 1 - static_cast<int>(s.y);
    vec3 sum(0);
    // Averages a 3x3 block to even out single pixels. Nothing is clamped, so the point has to
    // project at least one pixel inside the border.
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        const uint8_t* p = shot.rgba.data() + (static_cast<size_t>(y + dy) * shot.width + (x + dx)) * 4;
        sum += vec3(p[0], p[1], p[2]) / 255.0f;
      }
    }
    return sum / 9.0f;
  }

  Light& AddSun(glm::vec4 color, glm::vec4 sky, glm::vec4 ground) {
    GameObject& o = runner.scene().CreateObject("Sun");
    o.transform().SetRotation(LookRotation({-0.5f, -0.8f, 0.3f}));
    Light& sun = o.AddComponent<Light>();
    sun.SetColor(color);
    sun.ambientSky = sky;
    sun.ambientGround = ground;
    return sun;
  }

  static inline std::unique_ptr<Window> window_;
  static inline std::unique_ptr<GlRenderer> renderer_;
  static inline std::string error_;
  Runner runner;
  Camera* camera = nullptr;
  FrameBuilder builder;
  RenderFrame frame;
  UiDrawList ui;
};

// Draws one scene with merging and static batching off, then on, and compares the two pictures.
// Props, nested walkers and a see-through pane are all in view, so transforms, colours and
// blending must survive the batching.
TEST_F(GlPicture, BatchedDrawingShowsTheSamePictureAsDrawingEachRendererAlone) {
  Scene& scene = runner.scene();
  AddSun(Hex(0xFFF1DC), Hex(0x8EA3C2), Hex(0x6B5E4C));
  RenderWorld& world = RenderWorld::Of(scene);
  world.staticBatching.enabled = false;
  world.staticBatching.settleFrames = 2;
  world.staticBatching.cellSize = 10;  // several areas in view
  scene.CreateObject("Ground").AddComponent<MeshRenderer>(shapes::Plane({40, 40}, {8, 8}, Hex(0x93C25E))).castShadows =
      false;
  // A level's props: a dozen models, a few copies of each.
  std::vector<std::shared_ptr<const Mesh>> props;
  for (int i = 0; i < 12; ++i) {
    const float k = static_cast<float>(i);
    props.push_back(i % 2 ? shapes::Box(vec3(0.5f + 0.05f * k), Hex(0xC8A27A))
                          : shapes::Cone(0.4f + 0.03f * k, 1.6f, 5 + i / 2, Hex(0x4F9A5C)));
  }
  Random random(3);
  for (int i = 0; i < 40; ++i) {
    // Forty props over twelve meshes give three or four copies of each, so instancing alone still
    // needs many calls.
    auto& r = scene.CreateObject("Prop").AddComponent<MeshRenderer>(props[static_cast<size_t>(i % 12)]);
    r.transform().SetPosition({random.Range(-7.0f, 7.0f), 0.5f, random.Range(-2.0f, 10.0f)});
    r.transform().SetLocalEulerAngles({0, random.Range(0.0f, 360.0f), 0});
    r.SetColor(glm::vec4(vec3(random.Range(0.7f, 1.0f)), 1));
  }
  std::vector<MergedModel*> models;
  const auto body = shapes::Box({0.4f, 0.8f, 0.3f});
  const auto head = shapes::Icosphere(0.2f, 1);
  for (int i = 0; i < 8; ++i) {
    GameObject& root = scene.CreateObject("Walker");
    root.transform().SetPosition({-5.0f + 1.4f * static_cast<float>(i), 0, 2});
    models.push_back(&root.AddComponent<MergedModel>());
    auto& bodyPart = scene.CreateObject("Body", &root.transform()).AddComponent<MeshRenderer>(body);
    bodyPart.transform().SetLocalPosition({0, 0.9f, 0});
    // The odd one out shows whether a merged model keeps the colours of its parts.
    bodyPart.SetColor(i == 3 ? glm::vec4(1) : Hex(0x6A5D8C));  // one flashing white
    // Hangs from the body, not from the root, so merging has to follow a chain of transforms: the
    // head ends up 1.5 above the ground.
    auto& headPart = scene.CreateObject("Head", &bodyPart.transform()).AddComponent<MeshRenderer>(head);
    headPart.transform().SetLocalPosition({0, 0.6f, 0});
    headPart.transform().SetLocalEulerAngles({0, 0, 20.0f * static_cast<float>(i)});
    headPart.SetColor(Hex(0x8DB36B));
  }
  auto& glass = scene.CreateObject("Glass").AddComponent<MeshRenderer>(shapes::Box({2, 1, 0.1f}));
  glass.transform().SetPosition({0, 1, 0});
  glass.SetColor({0.6f, 0.8f, 1, 0.4f});

  for (MergedModel* m : models) m->SetEnabled(false);
  const Image alone = Draw();  // the first frame: everything made and uploaded on the way
  const size_t aloneCalls = renderer_->stats().drawCalls;

  for (MergedModel* m : models) m->SetEnabled(true);
  world.staticBatching.enabled = true;
  // Four frames outlast the two that settleFrames asks for, so both the picture and the call count
  // come from the batched state.
  const Image batched = Draw(4);
  const size_t batchedCalls = renderer_->stats().drawCalls;
  // Makes sure batching really took place; without it, two equal pictures would prove nothing.
  ASSERT_GT(world.staticBatcher().memberCount(), 30u);
  ASSERT_TRUE(models[0]->drawnMerged());
  EXPECT_LT(batchedCalls * 2, aloneCalls) << batchedCalls << " vs " << aloneCalls;

  ASSERT_EQ(alone.rgba.size(), batched.rgba.size());
  // At 256x256 there are 65536 pixels, and the limit below works out as 65, so at most 64 may
  // differ.
  size_t differing = 0;
  for (size_t i = 0; i < alone.rgba.size(); i += 4) {
    int d = 0;
    // Takes the largest difference of the three colour channels, leaving alpha out. The bytes are
    // widened to int before subtracting, so a negative result is fine.
    for (int k = 0; k < 3; ++k) d = std::max(d, std::abs(alone.rgba[i + k] - batched.rgba[i + k]));
    differing += d > 3;
  }
  // Edges where two surfaces meet may resolve a sample the other way when the draw order changes.
  EXPECT_LT(differing, alone.rgba.size() / 4 / 1000) << differing << " pixels differ";
}

TEST_F(GlPicture, APointLightLightsWhatIsInItsRangeAtNight) {
  Scene& scene = runner.scene();
  // Night colours: a dim blue sun and a dark sky.
  AddSun(Hex(0x1C2640), Hex(0x1A2233), Hex(0x101418)).shadows = false;
  scene.CreateObject("Ground").AddComponent<MeshRenderer>(shapes::Plane({40, 40}, {8, 8}, Hex(0xB0B0B0)));
  const vec3 fire(0, 0, 3);
  // Drawn before the point light exists, as the baseline for each comparison below.
  const Image dark = Draw();

  auto& glow = scene.CreateObject("Glow").AddComponent<PointLight>();
  // One above the ground, so ground 3 to the side is about 3.16 away and inside the range of 5,
  // while ground 6 to the side is about 6.08 away and outside it.
  glow.transform().SetPosition(fire + vec3(0, 1, 0));
  glow.color = Hex(0xFFB061);
  glow.intensity = 2;
  glow.range = 5;
  const Image lit = Draw();

  const vec3 near = At(lit, *camera, fire + vec3(0.3f, 0, 0));
  const vec3 middle = At(lit, *camera, fire + vec3(3, 0, 0));
  const vec3 beyond = At(lit, *camera, fire + vec3(6, 0, 0));
  EXPECT_GT(near.r, At(dark, *camera, fire + vec3(0.3f, 0, 0)).r + 0.3f) << "bright by the fire";
  EXPECT_GT(near.r, near.b + 0.15f) << "in the light's warm colour";
  EXPECT_GT(near.r, middle.r + 0.1f) << "fading with distance";
  EXPECT_GT(middle.r, At(dark, *camera, fire + vec3(3, 0, 0)).r + 0.02f) << "still some light within its range";
  const vec3 unlit = At(dark, *camera, fire + vec3(6, 0, 0));
  // Allows for rounding by one display step, but not for two.
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(beyond[k], unlit[k], 1.5f / 255) << "nothing beyond its range";
}

}  // namespace
}  // namespace eh::render

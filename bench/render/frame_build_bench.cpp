// A busy frame: 2,000 low-poly objects made of 20 distinct meshes, seen by the game's camera
// with the sun's shadow map, and 300 UI elements (panels, icons, text labels and world-space
// health bars). Measures the CPU time to build the frame's command lists and counts the draw
// calls they make (each batch is one call). Standing still (moving:0), the objects are merged
// into the still scenery's batches; moving every frame (moving:1), they are drawn instanced per
// mesh. The UI draw list is made once: building it is the
// UI toolkit's work, turning it into batches is the renderer's and is timed here.
#include <benchmark/benchmark.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/random.h"
#include "engine/core/runner.h"
#include "engine/render/camera.h"
#include "engine/render/frame_builder.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen.h"
#include "engine/render/shapes.h"

namespace {

using namespace eh;
using namespace eh::render;

std::vector<std::shared_ptr<const Mesh>> TwentyMeshes() {
  std::vector<std::shared_ptr<const Mesh>> meshes;
  for (int i = 0; i < 20; ++i) {
    MeshBuilder b;
    b.SetColor({0.5f + 0.02f * static_cast<float>(i), 0.6f, 0.4f, 1});
    switch (i % 5) {
      case 0:
        shapes::AddBox(b, {1, 1 + 0.1f * static_cast<float>(i), 1});
        break;
      case 1:
        shapes::AddCylinder(b, 0.4f, 1.5f, 6 + i % 4);
        break;
      case 2:
        shapes::AddCone(b, 0.8f, 2, 5 + i % 4);
        break;
      case 3:
        shapes::AddIcosphere(b, 0.6f, 1);
        break;
      default:
        shapes::AddCapsule(b, 0.35f, 1.6f, 8, 2);
        break;
    }
    b.Place({0, 1.2f, 0});
    shapes::AddCone(b, 0.5f, 0.8f, 6);  // a second part, like a roof or a head
    meshes.push_back(b.Build("Model"));
  }
  return meshes;
}

void AddQuad(UiLayer& layer, glm::vec4 rect, std::shared_ptr<const Image> texture) {
  const uint32_t base = static_cast<uint32_t>(layer.vertices.size());
  for (glm::vec2 p : {glm::vec2(rect.x, rect.y), glm::vec2(rect.x + rect.z, rect.y),
                      glm::vec2(rect.x + rect.z, rect.y + rect.w), glm::vec2(rect.x, rect.y + rect.w)}) {
    layer.vertices.push_back({p, {0, 0}, glm::vec4(1)});
  }
  const uint32_t first = static_cast<uint32_t>(layer.indices.size());
  layer.indices.insert(layer.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  layer.commands.push_back({std::move(texture), first, 6});
}

UiDrawList ThreeHundredElements() {
  auto image = [](int size) {
    auto i = std::make_shared<Image>();
    i->width = i->height = size;
    i->rgba.assign(static_cast<size_t>(size * size * 4), 255);
    return std::shared_ptr<const Image>(i);
  };
  const auto fontAtlas = image(512), iconSheet = image(256);
  UiDrawList ui;
  for (int bar = 0; bar < 25; ++bar) {  // 25 health bars of 2 elements
    UiLayer& l = ui.layers.emplace_back();
    l.space = UiLayer::Space::World;
    l.model = glm::translate(glm::mat4(1), glm::vec3(static_cast<float>(bar) - 12, 2, 10)) *
              glm::scale(glm::mat4(1), glm::vec3(0.01f));
    AddQuad(l, {0, 0, 100, 14}, nullptr);
    AddQuad(l, {2, 2, 60, 10}, nullptr);
  }
  UiLayer& hud = ui.layers.emplace_back();
  for (int widget = 0; widget < 50; ++widget) {  // 50 widgets of a panel, two icons and a label
    const float x = static_cast<float>(widget % 5) * 100, y = static_cast<float>(widget / 5) * 90;
    AddQuad(hud, {x, y, 96, 80}, nullptr);
    AddQuad(hud, {x + 4, y + 4, 30, 30}, iconSheet);
    AddQuad(hud, {x + 36, y + 4, 30, 30}, iconSheet);
    for (int glyph = 0; glyph < 8; ++glyph)
      AddQuad(hud, {x + 4 + 10 * static_cast<float>(glyph), y + 50, 9, 14}, fontAtlas);
  }
  UiLayer& more = ui.layers.emplace_back();  // 50 further panels and icons
  for (int i = 0; i < 25; ++i) {
    AddQuad(more, {static_cast<float>(i) * 20, 900, 18, 18}, nullptr);
    AddQuad(more, {static_cast<float>(i) * 20, 920, 18, 18}, iconSheet);
  }
  return ui;
}

void BM_BuildFrame(benchmark::State& state) {
  const bool moving = state.range(0) != 0;
  Runner runner;
  SetScreen(runner.engine(), {{1080, 1920}});
  Scene& scene = runner.scene();
  GameObject& rig = scene.CreateObject("CameraRig");
  rig.transform().SetPosition({0, 13, -10.9f});
  GameObject& cam = scene.CreateObject("MainCamera", &rig.transform());
  cam.transform().SetLocalEulerAngles({50, 0, 0});
  cam.AddComponent<Camera>();
  auto& uiCam = scene.CreateObject("UiCamera", &rig.transform()).AddComponent<Camera>();
  uiCam.transform().SetLocalEulerAngles({50, 0, 0});
  uiCam.depth = 1;
  uiCam.clear = Camera::Clear::Depth;
  uiCam.cullingMask = 0;
  uiCam.drawsWorldUi = true;
  GameObject& sun = scene.CreateObject("Sun");
  sun.transform().SetRotation(LookRotation({-0.55f, -0.75f, 0.36f}));
  sun.AddComponent<Light>();

  const auto meshes = TwentyMeshes();
  Random random(3);
  std::vector<Transform*> transforms;
  for (int i = 0; i < 2000; ++i) {
    auto& r = scene.CreateObject("Thing").AddComponent<MeshRenderer>(meshes[static_cast<size_t>(i % 20)]);
    r.transform().SetPosition({random.Range(-14.0f, 14.0f), 0, random.Range(-9.0f, 30.0f)});
    r.transform().SetLocalEulerAngles({0, random.Range(0.0f, 360.0f), 0});
    r.SetColor({random.Value(), random.Value(), random.Value(), 1});
    transforms.push_back(&r.transform());
  }
  const UiDrawList ui = ThreeHundredElements();
  RenderWorld& world = RenderWorld::Of(scene);
  FrameBuilder builder;
  RenderFrame frame;
  builder.Build(world, ui, frame);  // warm the scratch memory
  int tick = 0;
  for (auto _ : state) {
    if (moving) {
      // Moving them is the game's time; rebuilding their matrices happens inside Build.
      state.PauseTiming();
      ++tick;
      for (Transform* t : transforms) t->Translate({0.001f * static_cast<float>(tick % 2 ? 1 : -1), 0, 0});
      state.ResumeTiming();
    }
    builder.Build(world, ui, frame);
    benchmark::DoNotOptimize(frame.instances.data());
  }
  state.counters["draw_calls"] = static_cast<double>(frame.DrawCallCount());
  state.counters["shadow_calls"] = static_cast<double>(frame.shadowBatches.size());
  state.counters["mesh_calls"] = static_cast<double>(frame.batches.size());
  state.counters["ui_calls"] = static_cast<double>(frame.uiBatches.size());
  state.counters["instances"] = static_cast<double>(frame.instances.size());
  state.counters["casters"] = static_cast<double>(frame.shadowInstances.size());
}
BENCHMARK(BM_BuildFrame)->ArgName("moving")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

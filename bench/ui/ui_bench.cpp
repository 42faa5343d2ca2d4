// Building the frame's UI draw list for 300 elements: a HUD of images, labels with inline icons
// and masked bars on a screen canvas, and health bars on world canvases. Target: well under
// 1 ms per frame.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/runner.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_resources.h"
#include "engine/ui/ui_system.h"

namespace {

using namespace eh;
using namespace eh::ui;

struct UiScene {
  Runner runner;
  // Borrowed pointers into runner's scene, kept so the benchmarks can change these elements each
  // frame.
  std::vector<Text*> labels;
  std::vector<RectTransform*> masks;
  // 60 images, 100 labels, 20 bars of 3, 15 world bars of 4 and 20 rings make 300; the Hud root is
  // not counted.
  int elements = 0;

  RectTransform& Add(GameObject& parent, glm::vec2 min, glm::vec2 max, glm::vec2 pos, glm::vec2 size) {
    GameObject& o = runner.scene().CreateObject("e", &parent.transform());
    RectTransform& rt = o.AddComponent<RectTransform>();
    rt.SetAnchors(min, max);
    rt.SetAnchoredPosition(pos);
    rt.SetSizeDelta(size);
    ++elements;
    return rt;
  }

  // A mask over a full-width fill: two elements.
  void Bar(GameObject& parent, glm::vec2 pos, float width, float progress) {
    RectTransform& back = Add(parent, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, {width, 20});
    back.gameObject().AddComponent<Image>().SetColor({0.2f, 0.05f, 0.05f, 1});
    RectTransform& mask = Add(back.gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    mask.gameObject().AddComponent<Mask>().showMaskGraphic = false;
    mask.gameObject().AddComponent<Image>();
    // The mask stretches over the back, and its right edge is pulled in by the empty part:
    // progress 0.3 of width 240 gives -168, leaving 72 visible.
    mask.SetOffsetMax({-(1 - progress) * width, 0});
    masks.push_back(&mask);
    // Both x anchors sit on the mask's left edge and the width is fixed, so a narrower mask crops
    // the fill instead of squeezing it.
    RectTransform& fill = Add(mask.gameObject(), {0, 0}, {0, 1}, {width / 2, 0}, {width, 0});
    fill.gameObject().AddComponent<Image>().SetColor({0.3f, 0.9f, 0.3f, 1});
  }

  UiScene() {
    Scene& s = runner.scene();
    UiResources& res = UiResources::Of(runner.engine());
    GameObject& hud = s.CreateObject("Hud");
    hud.AddComponent<Canvas>();
    for (int i = 0; i < 60; ++i) {
      RectTransform& rt = Add(hud, {0, 0}, {0, 0}, {60.0f + (i % 10) * 100, 200.0f + (i / 10) * 100}, {80, 80});
      Image& image = rt.gameObject().AddComponent<Image>();
      // Odd i asks for sprites 1, 3, 5, 7 and 9, which the sheet must hold because the result is
      // dereferenced at once. Even images keep no sprite.
      if (i % 2) image.SetSprite(*res.sprites().Find(i % 10));
    }
    for (int i = 0; i < 100; ++i) {
      RectTransform& rt = Add(hud, {0, 1}, {0, 1}, {120.0f + (i % 5) * 200, -60.0f - (i / 5) * 50}, {190, 48});
      Text& t = rt.gameObject().AddComponent<Text>();
      // Label 7 reads icon 1 and then 149. The numbers run from 100 to 793, so each label starts
      // with three digits.
      t.SetText("<sprite index=" + std::to_string(i % 6) + "> " + std::to_string(100 + i * 7));
      t.SetFontSize(36);
      labels.push_back(&t);
    }
    // Three columns, with progress cycling from 0 to 0.9, so empty and partly filled bars are both
    // drawn.
    for (int i = 0; i < 20; ++i) Bar(hud, {-300.0f + (i % 3) * 300, -400.0f - (i / 3) * 40}, 240, 0.1f * (i % 10));
    for (int i = 0; i < 15; ++i) {
      GameObject& zombie = s.CreateObject("ZombieBar");
      Canvas& c = zombie.AddComponent<Canvas>();
      c.renderMode = Canvas::RenderMode::World;
      // At this scale the 160-unit bar is 1.6 world units wide.
      c.worldUnitsPerUnit = 0.01f;
      zombie.AddComponent<RectTransform>().SetSizeDelta({160, 20});
      zombie.transform().SetPosition({i * 1.5f, 2, 0});
      // The root is made without Add, so it is counted by hand; Bar counts its own three.
      ++elements;
      Bar(zombie, {0, 0}, 160, 0.05f * i);
    }
    for (int i = 0; i < 20; ++i) {
      RectTransform& rt = Add(hud, {1, 0}, {1, 0}, {-80.0f - (i % 5) * 120, 120.0f + (i / 5) * 120}, {100, 100});
      Image& ring = rt.gameObject().AddComponent<Image>();
      ring.SetType(Image::Type::Filled);
      ring.SetFillMethod(Image::FillMethod::Radial360);
      ring.SetFillAmount(0.05f * i);
    }
  }
};

// Describes only the list as the last frame left it: the sums are set once after the loop and are
// not averaged over frames.
void Report(benchmark::State& state, const UiScene& scene, const render::UiDrawList& list) {
  size_t vertices = 0, commands = 0;
  for (const render::UiLayer& l : list.layers) vertices += l.vertices.size(), commands += l.commands.size();
  state.counters["elements"] = scene.elements;
  state.counters["layers"] = static_cast<double>(list.layers.size());
  state.counters["draw_calls"] = static_cast<double>(commands);
  state.counters["vertices"] = static_cast<double>(vertices);
}

// A steady frame: bars move every frame, texts stay.
void BM_BuildDrawList300(benchmark::State& state) {
  UiScene scene;
  render::UiDrawList list;
  UiSystem& ui = UiSystem::Of(scene.runner.scene());
  // Built once before timing, so work needed only for the first build stays out of the result.
  ui.BuildDrawList({1080, 1920}, list);
  int frame = 0;
  for (auto _ : state) {
    // p climbs from 0.505 to 0.995, drops to 0.5 on frame 100 and repeats. It differs from the
    // frame before each time, so the mask offsets, between -50 and -0.5, do change.
    const float p = 0.5f + 0.5f * static_cast<float>((++frame % 100)) / 100;
    for (RectTransform* m : scene.masks) m->SetOffsetMax({-(1 - p) * 100, 0});
    ui.BuildDrawList({1080, 1920}, list);
    benchmark::DoNotOptimize(list.layers.data());
  }
  Report(state, scene, list);
}
BENCHMARK(BM_BuildDrawList300)->Unit(benchmark::kMicrosecond);

// The worst frame: every label shows a new number and lays out again.
void BM_BuildDrawList300AllTextsChange(benchmark::State& state) {
  UiScene scene;
  render::UiDrawList list;
  UiSystem& ui = UiSystem::Of(scene.runner.scene());
  ui.BuildDrawList({1080, 1920}, list);
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    for (size_t i = 0; i < scene.labels.size(); ++i) {
      // The number grows by one per frame, so a label never gets the text it already shows; the
      // icon stays the same. Building the string is inside the timed loop and is part of the
      // result.
      scene.labels[i]->SetText("<sprite index=" + std::to_string(i % 6) + "> " + std::to_string(frame + i));
    }
    ui.BuildDrawList({1080, 1920}, list);
    benchmark::DoNotOptimize(list.layers.data());
  }
  Report(state, scene, list);
}
BENCHMARK(BM_BuildDrawList300AllTextsChange)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

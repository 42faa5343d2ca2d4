#pragma once
// A scene with one screen canvas and helpers to hang UI elements under it. The UI resources
// (fonts, icons) are baked once per test program and shared, as they are in the game; the sheet
// holds two square test icons, "Round" (index 0) and "Square" (index 1).
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/runner.h"
#include "engine/render/ui_draw_list.h"
#include "engine/ui/canvas.h"
#include "engine/ui/icon_painter.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_resources.h"
#include "engine/ui/ui_system.h"

namespace eh::ui::testing {

inline std::shared_ptr<UiResources> SharedResources() {
  static const std::shared_ptr<UiResources> resources = [] {
    auto r = std::make_shared<UiResources>();
    IconPainter round(32), square(32);
    round.Circle({0.5f, 0.5f}, 0.45f, Paint::Gradient(Hex("#FFE27A"), Hex("#EE9F1C")));
    square.Box({0.1f, 0.1f}, {0.9f, 0.9f}, 0.1f, Paint::Solid(Hex("#A8672F")));
    r->sprites().AddIcon("Round", round.Finish());
    r->sprites().AddIcon("Square", square.Finish());
    return r;
  }();
  return resources;
}

struct Placement {
  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 position{0};
  glm::vec2 size{100, 100};
};

class UiFixture : public ::testing::Test {
 protected:
  UiFixture() {
    runner.engine().SetService(SharedResources());
    canvasObject = &scene().CreateObject("Canvas");
    canvas = &canvasObject->AddComponent<Canvas>();
    ui().SetScreenSize({1080, 1920});
  }

  Scene& scene() { return runner.scene(); }
  UiSystem& ui() { return UiSystem::Of(scene()); }
  UiResources& resources() { return *SharedResources(); }

  // An element with a RectTransform under `parent` (the canvas when null).
  GameObject& Element(const char* name, const Placement& p, GameObject* parent = nullptr) {
    GameObject& o = scene().CreateObject(name, &(parent ? parent : canvasObject)->transform());
    RectTransform& rt = o.AddComponent<RectTransform>();
    rt.SetAnchors(p.anchorMin, p.anchorMax);
    rt.SetPivot(p.pivot);
    rt.SetAnchoredPosition(p.position);
    rt.SetSizeDelta(p.size);
    return o;
  }

  const render::UiDrawList& Draw(glm::vec2 screen = {1080, 1920}) {
    ui().BuildDrawList(screen, drawList);
    return drawList;
  }

  Runner runner;
  GameObject* canvasObject = nullptr;
  Canvas* canvas = nullptr;
  render::UiDrawList drawList;
};

inline RectTransform& RectOf(GameObject& o) { return *o.GetComponent<RectTransform>(); }

}  // namespace eh::ui::testing

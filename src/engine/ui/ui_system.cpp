/*
 * Keeps the scene's registered canvases and turns them into draw layers. BuildDrawList stores the
 * screen size, collects and sorts the root canvases, then walks each one with a DrawVisitor that
 * passes every element's transform and clip to the mesh builder before its graphic adds geometry.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_walker.h"
#include "engine/ui/graphic.h"
#include "engine/ui/mask.h"
#include "engine/ui/ui_mesh_builder.h"
#include "engine/ui/ui_resources.h"

namespace eh::ui {

namespace {

struct DrawVisitor {
  DrawContext& context;

  bool Enter(const UiElement& e) {
    Graphic* g = e.parts.graphic;
    // A mask set to hide its own graphic skips only the drawing; Enter still returns true.
    if (g && !(e.parts.mask && !e.parts.mask->showMaskGraphic)) {
      context.mesh.SetTransform(e.toLayer);
      context.mesh.SetClip(e.clip);
      g->Populate(e.rect, context);
    }
    return true;
  }
  void Leave(const UiElement&) {}
};

bool HasCanvasAbove(const Canvas& canvas) {
  for (const Transform* t = canvas.transform().parent(); t; t = t->parent()) {
    if (t->gameObject().GetComponent<Canvas>()) return true;
  }
  return false;
}

}  // namespace

UiSystem& UiSystem::Of(Scene& scene) { return scene.GetOrAddSystem<UiSystem>(); }

void UiSystem::SetScreenSize(glm::vec2 pixels) {
  // Zero, negative, infinite or NaN sizes are ignored and the last good size stays, which is why
  // BuildDrawList reads screenSize_ and not its argument.
  if (std::isfinite(pixels.x) && std::isfinite(pixels.y) && pixels.x > 0 && pixels.y > 0) screenSize_ = pixels;
}

void UiSystem::AddCanvas(Canvas& canvas) {
  // Adding a canvas twice keeps one entry, so it is not drawn twice.
  if (std::find(canvases_.begin(), canvases_.end(), Ref<Canvas>(canvas)) == canvases_.end())
    canvases_.emplace_back(canvas);
}

void UiSystem::RemoveCanvas(Canvas& canvas) { std::erase(canvases_, Ref<Canvas>(canvas)); }

void UiSystem::RootCanvases(std::vector<Canvas*>& out) const {
  out.clear();
  for (const Ref<Canvas>& r : canvases_) {
    Canvas* c = r.get();
    if (c && c->isActiveAndEnabled() && !HasCanvasAbove(*c)) out.push_back(c);
  }
  // World canvases come first whatever their sortOrder: a world canvas at 5 precedes a screen
  // canvas at 0. Creation order settles ties.
  std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    const bool aWorld = a->renderMode == Canvas::RenderMode::World;
    const bool bWorld = b->renderMode == Canvas::RenderMode::World;
    if (aWorld != bWorld) return aWorld;
    if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
    return a->creationOrder() < b->creationOrder();
  });
}

void UiSystem::BuildDrawList(glm::vec2 screenSize, render::UiDrawList& out) {
  SetScreenSize(screenSize);
  RootCanvases(order_);
  UiResources& resources = UiResources::Of(scene().engine());
  size_t used = 0;
  for (Canvas* canvas : order_) {
    if (used == out.layers.size()) out.layers.emplace_back();
    render::UiLayer& layer = out.layers[used];
    layer.vertices.clear();
    layer.indices.clear();
    layer.commands.clear();
    const bool world = canvas->renderMode == Canvas::RenderMode::World;
    layer.space = world ? render::UiLayer::Space::World : render::UiLayer::Space::Screen;
    layer.model = world ? canvas->ModelMatrix() : glm::mat4(1);
    const float scale = canvas->ScaleFactor(screenSize_);
    UiMeshBuilder mesh(layer);
    DrawContext context{mesh, resources, world ? 0.0f : scale};
    DrawVisitor visitor{context};
    // A world canvas keeps its own units here, as layer.model places it; a screen canvas has its
    // scale applied to the vertices.
    WalkCanvas(*canvas, screenSize_, world ? Affine2D() : Affine2D::Scale(glm::vec2(scale)), visitor);
    // A canvas that drew nothing leaves its slot to the next: if the second of three is empty, the
    // third clears and fills layers[1].
    if (!layer.commands.empty()) ++used;
  }
  // Drops layers left over from an earlier call that needed more.
  out.layers.resize(used);
}

}  // namespace eh::ui

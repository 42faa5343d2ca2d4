/*
 * Registers a canvas with the scene's UI system while it is enabled, and works out the rectangle
 * and scale its tree is laid out in. RootRect divides the window by ScaleFactor for screen
 * canvases; world canvases take their size from a RectTransform and their placement from
 * ModelMatrix.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace eh::ui {

Canvas::Canvas() : UiComponent(Kind::Canvas) {
  static uint64_t created = 0;
  creationOrder_ = ++created;
}

void Canvas::OnEnable() { UiSystem::Of(scene()).AddCanvas(*this); }

void Canvas::OnDisable() {
  if (UiSystem* ui = scene().FindSystem<UiSystem>()) ui->RemoveCanvas(*this);
}

float Canvas::ScaleFactor(glm::vec2 screenSize) const {
  if (renderMode == RenderMode::World) return 1;
  const bool validReference = referenceResolution.x > 0 && referenceResolution.y > 0;
  const bool validScreen = screenSize.x > 0 && screenSize.y > 0;
  if (!validReference && !warned_) {
    LogError("canvas \"{}\": reference resolution {}x{} must be positive; drawn unscaled", gameObject().name(),
             referenceResolution.x, referenceResolution.y);
    warned_ = true;
  }
  // A window with no area would send log2 to minus infinity; returning 1 also keeps RootRect from
  // dividing by zero.
  if (!validReference || !validScreen) return 1;
  // Clamping does not remove NaN, so a non-finite match becomes 0.5 first.
  const float match = std::clamp(std::isfinite(matchWidthOrHeight) ? matchWidthOrHeight : 0.5f, 0.0f, 1.0f);
  const float logWidth = std::log2(screenSize.x / referenceResolution.x);
  const float logHeight = std::log2(screenSize.y / referenceResolution.y);
  // A 2160x1920 window on a 1080x1920 reference has logs 1 and 0; match 0.5 gives 2^0.5, about
  // 1.41.
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

Rect Canvas::RootRect(glm::vec2 screenSize) const {
  if (renderMode == RenderMode::Screen)
    return {glm::vec2(0), glm::max(screenSize, glm::vec2(0)) / ScaleFactor(screenSize)};
  const RectTransform* rt = gameObject().GetComponent<RectTransform>();
  if (!rt) return {};
  const glm::vec2 size = rt->sizeDelta();
  // A size of 160x20 with pivot (0.5, 0.5) runs from (-80, -10) to (80, 10).
  return {-rt->pivot() * size, (glm::vec2(1) - rt->pivot()) * size};
}

glm::mat4 Canvas::ModelMatrix() const {
  const float k = worldUnitsPerUnit > 0 && std::isfinite(worldUnitsPerUnit) ? worldUnitsPerUnit : 1.0f;
  return glm::scale(transform().localToWorldMatrix(), glm::vec3(k, k, k));
}

}  // namespace eh::ui

#include "game/defence/camera_view.h"

#include <array>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"

namespace eh::game {

void CameraView::LateUpdate() {
  const render::Camera* camera = GetComponent<render::Camera>();
  if (!camera) {
    LogError("'{}' has a CameraView but no Camera", gameObject().name());
    SetEnabled(false);
    return;
  }
  // The frustum's side and near planes from the rows of the view-projection matrix (the far
  // one lies far beyond the level).
  const glm::mat4 m = camera->viewProjectionMatrix();
  auto row = [&m](int r) { return glm::vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
  std::array<glm::vec4, 5> planes = {row(3) + row(0), row(3) - row(0), row(3) + row(1), row(3) - row(1),
                                     row(3) + row(2)};
  for (glm::vec4& p : planes) {
    const float length = glm::length(vec3(p));
    p = length > kEpsilon ? p / length : glm::vec4(0, 0, 0, 1);
    p.w += margin;
  }
  anim::AnimatorSystem::Of(scene()).SetView(planes);
}

void CameraView::OnDisable() { anim::AnimatorSystem::Of(scene()).SetView({}); }

}  // namespace eh::game

#pragma once
// Tells the animators what the main camera shows, once a frame, so that a crowd's animators
// (Animator::Culling::CullUpdateTransforms: the zombies') pose their parts only in sight; their
// states, clip times and blows go on everywhere. Sits on the camera it describes.
#include "engine/core/component.h"

namespace eh::game {

class CameraView : public Component {
 public:
  float margin = 1;  // [m] the view is widened by this, for the camera's move in the next frame [Limit: >= 0]

  // After the camera has moved for the frame: the next frame's animators see this view.
  void LateUpdate() override;
  // Without the camera everything counts as in view.
  void OnDisable() override;
};

}  // namespace eh::game

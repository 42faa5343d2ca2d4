/*
 * Resets a frame for refilling: lists empty together because batches index into them, light and
 * fog return to defaults, and screenSize stays.
 */
#include "engine/render/render_frame.h"

namespace eh::render {

void RenderFrame::Clear() {
  light = {};
  pointLights.clear();
  fog = {};
  parts.clear();
  instances.clear();
  batches.clear();
  shadowInstances.clear();
  shadowBatches.clear();
  particles.clear();
  particleBatches.clear();
  uiVertices.clear();
  uiIndices.clear();
  uiBatches.clear();
  cameras.clear();
  firstScreenUiBatch = screenUiBatchCount = 0;
}

}  // namespace eh::render

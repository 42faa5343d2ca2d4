#include "engine/render/render_frame.h"

namespace eh::render {

void RenderFrame::Clear() {
  light = {};
  fog = {};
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

#pragma once
// Turns a scene's render world and the frame's UI draw list into a RenderFrame: culls meshes to
// each camera and to the shadow map, groups renderers of one mesh into instanced batches,
// gathers particles, and packs the UI into as few draw calls as its textures allow. CPU only;
// it keeps its scratch memory between frames.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/render_frame.h"
#include "engine/render/render_world.h"
#include "engine/render/shadow_fit.h"
#include "engine/render/ui_draw_list.h"

namespace eh::render {

class FrameBuilder {
 public:
  // Fills `out` (cleared first) for the engine's screen (render/screen.h). World UI layers are
  // drawn by the first camera that draws world UI (none: they are not drawn); screen layers
  // over all cameras.
  void Build(const RenderWorld& world, const UiDrawList& ui, RenderFrame& out);

 private:
  struct Record {
    uint64_t hi, lo;  // sort key
    uint32_t renderer;
    uint32_t submesh;
  };
  void BuildLight(const RenderWorld& world, const Camera* shadowCamera, RenderFrame& out);
  void BuildShadowCasters(const RenderWorld& world, const Camera& camera, RenderFrame& out);
  void BuildCameraMeshes(const RenderWorld& world, const Camera& camera, RenderFrame& out, CameraPass& pass);
  void BuildParticles(const RenderWorld& world, const Camera& camera, RenderFrame& out, CameraPass& pass);
  void AddUiLayer(const UiLayer& layer, RenderFrame& out, bool& batchOpen);
  uint32_t MeshSlot(const std::shared_ptr<const Mesh>& mesh);
  uint32_t TextureSlot(const std::shared_ptr<const Image>& texture);

  std::vector<Record> records_;
  std::unordered_map<uint64_t, uint32_t> meshSlots_;
  std::vector<std::shared_ptr<const Mesh>> meshes_;
  std::unordered_map<const Image*, uint32_t> textureSlots_;
  std::vector<std::shared_ptr<const Image>> textures_;
  std::vector<std::pair<float, ParticleInstance>> sortedParticles_;
  ShadowFit shadowFit_;
};

}  // namespace eh::render

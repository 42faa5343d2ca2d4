#pragma once
// Turns a scene's render world and the frame's UI draw list into a RenderFrame: brings the
// world's batches up to date, culls what is drawn to each camera and to the shadow map, groups
// renderers of one mesh, copies of one merged model and the still scenery's cells into
// instanced batches, picks the point lights, gathers particles, and packs the UI into as few
// draw calls as its textures allow. CPU only; it keeps its scratch memory between frames.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/render_frame.h"
#include "engine/render/render_world.h"
#include "engine/render/shadow_fit.h"
#include "engine/render/ui_draw_list.h"

namespace eh::render {

class MergedModel;
class MeshRenderer;

class FrameBuilder {
 public:
  // Fills `out` (cleared first) for the engine's screen (render/screen.h). World UI layers are
  // drawn by the first camera that draws world UI (none: they are not drawn); screen layers
  // over all cameras. Point lights and the shadow map follow the first camera that draws meshes.
  void Build(RenderWorld& world, const UiDrawList& ui, RenderFrame& out);

 private:
  static constexpr uint32_t kNoPart = UINT32_MAX;
  // Something drawn as one instance: a renderer on its own, a copy of a merged model, or a cell
  // of still scenery. Its parts go into the frame's part table once, when first drawn.
  struct Drawable {
    const std::shared_ptr<const Mesh>* mesh = nullptr;
    const MeshRenderer* renderer = nullptr;                 // on its own
    const MergedModel* model = nullptr;                     // a merged model's copy
    const StaticBatcher::Cell* cell = nullptr;              // still scenery
    const std::shared_ptr<const Image>* texture = nullptr;  // merged: the parts' texture
    glm::vec3 center{0};
    float radius = 0;
    uint32_t meshSlot = 0;
    uint32_t firstPart = kNoPart;
    int layer = 0;
    bool castShadows = true;
    bool receiveShadows = true;
    bool unlit = false;  // merged: the parts' unlit flag
  };
  struct Record {
    uint64_t hi, lo;  // sort key
    uint32_t drawable;
    uint32_t submesh;
  };
  void Collect(const RenderWorld& world);
  void BuildLight(const RenderWorld& world, const Camera* shadowCamera, RenderFrame& out);
  void BuildPointLights(const RenderWorld& world, const Camera* camera, RenderFrame& out);
  void BuildShadowCasters(const Camera& camera, RenderFrame& out);
  void BuildCameraMeshes(const Camera& camera, RenderFrame& out, CameraPass& pass);
  void BuildParticles(const RenderWorld& world, const Camera& camera, RenderFrame& out, CameraPass& pass);
  void AddUiLayer(const UiLayer& layer, RenderFrame& out, bool& batchOpen);
  uint32_t PartsOf(Drawable& d, RenderFrame& out);
  uint32_t MeshSlot(const std::shared_ptr<const Mesh>& mesh);
  uint32_t TextureSlot(const std::shared_ptr<const Image>& texture);

  std::vector<Drawable> drawables_;
  std::vector<Record> records_;
  std::unordered_map<uint64_t, uint32_t> meshSlots_;
  std::vector<std::shared_ptr<const Mesh>> meshes_;
  std::unordered_map<const Image*, uint32_t> textureSlots_;
  std::vector<std::shared_ptr<const Image>> textures_;
  std::vector<std::pair<float, ParticleInstance>> sortedParticles_;
  std::vector<std::pair<float, PointLightState>> lights_;
  ShadowFit shadowFit_;
};

}  // namespace eh::render

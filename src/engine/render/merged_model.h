#pragma once
// Draws the mesh renderers on its object and below as one model. Their meshes are merged into
// one (merged_mesh.h) that every copy of the same model shares, so a crowd of copies (a wave of
// zombies, a row of turrets) draws in one instanced call per pass however many parts each has.
// The parts go on moving and animating on their own, and each keeps its own materials: a hit
// flash on one zombie's materials leaves the others', and the batch, alone.
//
// Pitfalls:
// - A copy is drawn merged only while its parts look alike (MergedLookOf): opaque, one texture,
//   one unlit flag, the same shadow flags and layer. Otherwise (a part fading out, a part lit
//   and another unlit) its renderers are drawn one by one, as without this component, until
//   they look alike again. The picture is the same either way.
// - Enabling, disabling, adding or destroying a renderer below it, or giving one another mesh,
//   gathers the parts again at the next frame (cheap; copies with the same parts go on sharing
//   one mesh). A renderer moved under another parent by SetParent stays a part until then.
// - A MergedModel below another takes its own subtree: a renderer belongs to the nearest one.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/merged_mesh.h"

namespace eh::render {

class MeshRenderer;
class RenderWorld;

class MergedModel : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;

  // Renderers it draws, as last gathered.
  size_t rendererCount() const { return renderers_.size(); }
  // Whether the last frame built drew it merged (false: its renderers one by one).
  bool drawnMerged() const { return drawnMerged_; }

 private:
  friend class RenderWorld;
  friend class FrameBuilder;

  // The drawn renderers on `o` and below, but not below another merged model.
  static void Collect(GameObject& o, bool root, std::vector<MeshRenderer*>& out);
  // Takes the renderers below (handing back those it had) and finds the merged mesh.
  void Gather(RenderWorld& world);
  // Hands every renderer back: they are drawn one by one.
  void Release();
  // `r` is going away (disabled or destroyed).
  void Forget(MeshRenderer& r);
  // Whether its parts still have their gathered meshes; sets `drawnMerged_` for this frame.
  bool Check();

  std::vector<MeshRenderer*> renderers_;  // in hierarchy order; nullptr once forgotten
  std::vector<const Mesh*> meshes_;       // each renderer's mesh when gathered
  std::shared_ptr<const Mesh> mesh_;      // part i of renderer k's submesh s: in order
  MergedLook look_;
  bool dirty_ = true;
  bool drawnMerged_ = false;
  int32_t slot_ = -1;
};

}  // namespace eh::render

/*
 * Gathers the renderers under a model, claims them through their model_ pointer and decides each
 * frame whether they can be drawn as one mesh. Gather, Release and Forget keep the claims and the
 * dirty flag in step, and Check compares the current state with what was gathered.
 */
#include "engine/render/merged_model.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_world.h"
#include "engine/render/static_batcher.h"

namespace eh::render {
void MergedModel::Collect(GameObject& o, bool root, std::vector<MeshRenderer*>& out) {
  for (const auto& c : o.components()) {
    if (!root) {
      // The nested model claims its whole subtree, so the walk stops before taking anything from
      // this object.
      if (auto* nested = dynamic_cast<MergedModel*>(c.get()); nested && nested->slot_ >= 0) return;
    }
  }
  for (const auto& c : o.components()) {
    if (auto* r = dynamic_cast<MeshRenderer*>(c.get()); r && r->slot_ >= 0 && r->mesh) out.push_back(r);
  }
  for (const Transform* child : o.transform().children()) Collect(child->gameObject(), false, out);
}

void MergedModel::OnEnable() { RenderWorld::Of(scene()).Add(*this); }
void MergedModel::OnDisable() { RenderWorld::Of(scene()).Remove(*this); }

void MergedModel::Gather(RenderWorld& world) {
  Release();
  // Release sets the flag, so it can be cleared only after that call.
  dirty_ = false;
  Collect(gameObject(), true, renderers_);
  std::vector<MeshPart> parts;
  std::vector<uint64_t> signature;
  for (MeshRenderer* r : renderers_) {
    // Has to come before the new claim, because Forget clears model_ and marks the old owner for
    // another gather.
    if (r->model_ && r->model_ != this) r->model_->Forget(*r);  // a nested model left
    r->model_ = this;
    if (r->cell_ >= 0) world.staticBatcher().Leave(*r);
    meshes_.push_back(r->mesh.get());
    signature.push_back(r->mesh->id());
    for (uint32_t s = 0; s < r->mesh->submeshes().size(); ++s) parts.push_back({r->mesh.get(), s});
  }
  if (renderers_.empty() || parts.size() > kMaxMeshParts) {
    mesh_.reset();
    return;
  }
  mesh_ = world.MergedMeshFor(signature, parts, gameObject().name());
}

void MergedModel::Release() {
  for (MeshRenderer* r : renderers_) {
    if (r && r->model_ == this) r->model_ = nullptr;
  }
  renderers_.clear();
  meshes_.clear();
  mesh_.reset();
  drawnMerged_ = false;
  dirty_ = true;
}

void MergedModel::Forget(MeshRenderer& r) {
  for (MeshRenderer*& p : renderers_) {
    // The entry is emptied, not erased, so the later ones still line up with meshes_.
    if (p == &r) p = nullptr;
  }
  if (r.model_ == this) r.model_ = nullptr;
  drawnMerged_ = false;
  dirty_ = true;
}

// False means the gathered parts are out of date. True with drawnMerged_ unset means they are
// current but must be drawn one by one.
bool MergedModel::Check() {
  drawnMerged_ = false;
  if (!mesh_) return true;
  for (size_t i = 0; i < renderers_.size(); ++i) {
    if (!renderers_[i] || renderers_[i]->mesh.get() != meshes_[i]) return false;
  }
  MergedLook look;
  for (size_t i = 0; i < renderers_.size(); ++i) {
    if (!MergedLookOf(*renderers_[i], i == 0 ? look_ : look)) return true;
    if (i > 0 && !(look == look_)) return true;
  }
  drawnMerged_ = true;
  return true;
}

}  // namespace eh::render

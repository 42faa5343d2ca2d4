/*
 * Keeps a scene's drawable components in lists of plain pointers and prepares merged meshes from
 * them. A component's slot_ is its index in its list, or -1 while it is out, so a second add or
 * remove leaves the list as it is. Adding or removing a renderer or merged model only marks the
 * affected model dirty_; the gathering waits for PrepareBatches, which handles the models first
 * and the still scenery after them.
 */
#include "engine/render/render_world.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/merged_model.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/point_light.h"

namespace eh::render {

RenderWorld& RenderWorld::Of(Scene& scene) { return scene.GetOrAddSystem<RenderWorld>(); }

template <class T>
void RenderWorld::Insert(std::vector<T*>& list, T& item) {
  if (item.slot_ >= 0) return;
  item.slot_ = static_cast<int32_t>(list.size());
  list.push_back(&item);
}

template <class T>
void RenderWorld::Erase(std::vector<T*>& list, T& item) {
  // Constant-time removal: the last item moves into the gap, so the list does not keep its order.
  // Removing slot 1 of 4 puts the item from slot 3 at slot 1. slot_ is cleared last because item
  // may itself be the last one.
  if (item.slot_ < 0) return;
  T* last = list.back();
  list[static_cast<size_t>(item.slot_)] = last;
  last->slot_ = item.slot_;
  list.pop_back();
  item.slot_ = -1;
}

std::vector<Camera*> RenderWorld::CamerasInOrder() const {
  std::vector<Camera*> out = cameras_;
  // The order_ tie-break is needed because Erase shuffles cameras_ and std::sort is not stable.
  std::sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
    return a->depth != b->depth ? a->depth < b->depth : a->order_ < b->order_;
  });
  return out;
}

Camera* RenderWorld::MainCamera() const {
  const std::vector<Camera*> ordered = CamerasInOrder();
  for (Camera* c : ordered) {
    if (c->gameObject().CompareTag("MainCamera")) return c;
  }
  return ordered.empty() ? nullptr : ordered.front();
}

void RenderWorld::Add(Camera& c) {
  c.order_ = nextCameraOrder_++;
  Insert(cameras_, c);
}
void RenderWorld::Remove(Camera& c) { Erase(cameras_, c); }

void RenderWorld::Add(Light& l) {
  if (l.slot_ >= 0) return;
  if (!lights_.empty()) {
    LogWarn("light '{}' is not drawn: the scene already has its light '{}'", l.gameObject().name(),
            lights_.front()->gameObject().name());
  }
  l.slot_ = 0;  // lights keep their order: the first one enabled is the one drawn
  lights_.push_back(&l);
}
void RenderWorld::Remove(Light& l) {
  // Lights are erased in place instead of through Erase, so the next one enabled moves to the
  // front.
  if (l.slot_ < 0) return;
  lights_.erase(std::find(lights_.begin(), lights_.end(), &l));
  l.slot_ = -1;
}

void RenderWorld::Add(MeshRenderer& r) {
  if (r.slot_ >= 0) return;
  Insert(renderers_, r);
  // Makes the batcher see a changed version on its next Update and start counting still frames
  // from zero.
  r.seenVersion_ = UINT32_MAX;
  r.stillFrames_ = 0;
  if (MergedModel* m = ModelAbove(r.gameObject())) m->dirty_ = true;
}

void RenderWorld::Remove(MeshRenderer& r) {
  if (r.slot_ < 0) return;
  Erase(renderers_, r);
  if (r.model_) r.model_->Forget(r);
  // The batcher's cell holds a plain pointer to the renderer, so it has to be dropped here too.
  staticBatcher_.Leave(r);
}

void RenderWorld::Add(ParticleSystem& p) { Insert(particles_, p); }
void RenderWorld::Remove(ParticleSystem& p) { Erase(particles_, p); }
void RenderWorld::Add(PointLight& l) { Insert(pointLights_, l); }
void RenderWorld::Remove(PointLight& l) { Erase(pointLights_, l); }

void RenderWorld::Add(MergedModel& m) {
  if (m.slot_ >= 0) return;
  Insert(models_, m);
  m.dirty_ = true;
  // An outer model hands over the renderers this one now takes.
  if (MergedModel* outer = ModelAbove(m.gameObject(), &m)) outer->dirty_ = true;
}

void RenderWorld::Remove(MergedModel& m) {
  if (m.slot_ < 0) return;
  Erase(models_, m);
  m.Release();
  if (MergedModel* outer = ModelAbove(m.gameObject(), &m)) outer->dirty_ = true;
}

MergedModel* RenderWorld::ModelAbove(const GameObject& o, const MergedModel* except) {
  // The walk starts at the object itself and passes over models that are not registered.
  for (const Transform* t = &o.transform(); t; t = t->parent()) {
    for (const auto& c : t->gameObject().components()) {
      auto* m = dynamic_cast<MergedModel*>(c.get());
      if (m && m != except && m->slot_ >= 0) return m;
    }
  }
  return nullptr;
}

void RenderWorld::PrepareBatches() {
  for (MergedModel* m : models_) {
    if (m->dirty_) m->Gather(*this);
    // A failed check gets one fresh gather and a second check within the same frame.
    if (!m->Check()) {
      m->Gather(*this);
      m->Check();
    }
  }
  staticBatcher_.Update(renderers_, staticBatching);
}

std::shared_ptr<const Mesh> RenderWorld::MergedMeshFor(const std::vector<uint64_t>& signature,
                                                       const std::vector<MeshPart>& parts, const std::string& name) {
  std::weak_ptr<const Mesh>& cached = mergedMeshes_[signature];
  if (auto mesh = cached.lock()) return mesh;
  // A new model: drop the entries nobody holds any more, so the cache stays as small as the
  // set of models in use.
  std::erase_if(mergedMeshes_, [](const auto& e) { return e.second.expired(); });
  auto mesh = MergeMeshParts(name, parts);
  mergedMeshes_[signature] = mesh;
  return mesh;
}

}  // namespace eh::render

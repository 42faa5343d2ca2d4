#include "engine/render/render_world.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"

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
  if (item.slot_ < 0) return;
  T* last = list.back();
  list[static_cast<size_t>(item.slot_)] = last;
  last->slot_ = item.slot_;
  list.pop_back();
  item.slot_ = -1;
}

std::vector<Camera*> RenderWorld::CamerasInOrder() const {
  std::vector<Camera*> out = cameras_;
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
  if (l.slot_ < 0) return;
  lights_.erase(std::find(lights_.begin(), lights_.end(), &l));
  l.slot_ = -1;
}

void RenderWorld::Add(MeshRenderer& r) { Insert(renderers_, r); }
void RenderWorld::Remove(MeshRenderer& r) { Erase(renderers_, r); }
void RenderWorld::Add(ParticleSystem& p) { Insert(particles_, p); }
void RenderWorld::Remove(ParticleSystem& p) { Erase(particles_, p); }

}  // namespace eh::render

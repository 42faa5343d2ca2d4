#pragma once
// The drawable side of a scene: every enabled and active camera, light, point light, mesh
// renderer, merged model and particle system registers here, and the scene's fog and the
// batches of its still scenery live here. The frame builder reads it; nothing in it touches GL,
// so it works the same headless.
#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_system.h"
#include "engine/render/merged_mesh.h"
#include "engine/render/static_batcher.h"

namespace eh {
class GameObject;
class Scene;
}  // namespace eh

namespace eh::render {

class Camera;
class Light;
class MergedModel;
class MeshRenderer;
class ParticleSystem;
class PointLight;

// Fog that closes in around the playing area: beyond `startRadius` from `center` (on the ground
// plane) surfaces fade into `color`, fully at `endRadius`, so the level's edge melts into the
// background. Give the cameras the same background colour.
struct Fog {
  bool enabled = false;
  glm::vec4 color{0.62f, 0.76f, 0.78f, 1};  // display colour
  glm::vec2 center{0, 0};                   // [m] world x, z
  float startRadius = 30;                   // [m]
  float endRadius = 60;                     // [m] [Limit: > startRadius]
};

class RenderWorld : public SceneSystem {
 public:
  explicit RenderWorld(Scene& scene) : SceneSystem(scene) {}
  // The scene's render world, made on first use.
  static RenderWorld& Of(Scene& scene);

  Fog fog;
  // How still scenery is merged; set before the first frame (a changed cell size applies to
  // renderers that join later).
  StaticBatching staticBatching;

  // Cameras in drawing order (ascending depth, then the order they were enabled).
  std::vector<Camera*> CamerasInOrder() const;
  // The camera tagged "MainCamera", else the first in drawing order; nullptr when none.
  Camera* MainCamera() const;
  // The light that is drawn: the first enabled one; nullptr when none.
  Light* MainLight() const { return lights_.empty() ? nullptr : lights_.front(); }
  const std::vector<MeshRenderer*>& renderers() const { return renderers_; }
  const std::vector<ParticleSystem*>& particleSystems() const { return particles_; }
  const std::vector<Light*>& lights() const { return lights_; }
  const std::vector<PointLight*>& pointLights() const { return pointLights_; }
  const std::vector<MergedModel*>& mergedModels() const { return models_; }
  StaticBatcher& staticBatcher() { return staticBatcher_; }
  const StaticBatcher& staticBatcher() const { return staticBatcher_; }

  // Gathers the merged models whose parts changed and brings the still scenery's batches up to
  // date; the frame builder calls it once a frame, before it reads the world.
  void PrepareBatches();
  // The merged mesh of these parts (`signature`: their meshes' ids, in order), shared by every
  // merged model with the same parts while one of them holds it.
  std::shared_ptr<const Mesh> MergedMeshFor(const std::vector<uint64_t>& signature, const std::vector<MeshPart>& parts,
                                            const std::string& name);

 private:
  // The components register themselves as they are enabled and disabled.
  friend class Camera;
  friend class Light;
  friend class MergedModel;
  friend class MeshRenderer;
  friend class ParticleSystem;
  friend class PointLight;
  void Add(Camera& c);
  void Remove(Camera& c);
  void Add(Light& l);
  void Remove(Light& l);
  void Add(MeshRenderer& r);
  void Remove(MeshRenderer& r);
  void Add(ParticleSystem& p);
  void Remove(ParticleSystem& p);
  void Add(PointLight& l);
  void Remove(PointLight& l);
  void Add(MergedModel& m);
  void Remove(MergedModel& m);
  // The merged model nearest above `o` (or on it), nullptr when none.
  static MergedModel* ModelAbove(const GameObject& o, const MergedModel* except = nullptr);

  template <class T>
  static void Insert(std::vector<T*>& list, T& item);
  template <class T>
  static void Erase(std::vector<T*>& list, T& item);

  std::vector<Camera*> cameras_;
  std::vector<Light*> lights_;  // in the order enabled: the first one is drawn
  std::vector<MeshRenderer*> renderers_;
  std::vector<ParticleSystem*> particles_;
  std::vector<PointLight*> pointLights_;
  std::vector<MergedModel*> models_;
  StaticBatcher staticBatcher_;
  std::map<std::vector<uint64_t>, std::weak_ptr<const Mesh>> mergedMeshes_;
  uint64_t nextCameraOrder_ = 0;
};

}  // namespace eh::render

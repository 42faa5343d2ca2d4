#pragma once
// The drawable side of a scene: every enabled and active camera, light, mesh renderer and
// particle system registers here, and the scene's fog lives here. The frame builder reads it;
// nothing in it touches GL, so it works the same headless.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/scene_system.h"

namespace eh {
class Scene;
}

namespace eh::render {

class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;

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

  // Cameras in drawing order (ascending depth, then the order they were enabled).
  std::vector<Camera*> CamerasInOrder() const;
  // The camera tagged "MainCamera", else the first in drawing order; nullptr when none.
  Camera* MainCamera() const;
  // The light that is drawn: the first enabled one; nullptr when none.
  Light* MainLight() const { return lights_.empty() ? nullptr : lights_.front(); }
  const std::vector<MeshRenderer*>& renderers() const { return renderers_; }
  const std::vector<ParticleSystem*>& particleSystems() const { return particles_; }
  const std::vector<Light*>& lights() const { return lights_; }

 private:
  // The components register themselves as they are enabled and disabled.
  friend class Camera;
  friend class Light;
  friend class MeshRenderer;
  friend class ParticleSystem;
  void Add(Camera& c);
  void Remove(Camera& c);
  void Add(Light& l);
  void Remove(Light& l);
  void Add(MeshRenderer& r);
  void Remove(MeshRenderer& r);
  void Add(ParticleSystem& p);
  void Remove(ParticleSystem& p);

  template <class T>
  static void Insert(std::vector<T*>& list, T& item);
  template <class T>
  static void Erase(std::vector<T*>& list, T& item);

  std::vector<Camera*> cameras_;
  std::vector<Light*> lights_;  // in the order enabled: the first one is drawn
  std::vector<MeshRenderer*> renderers_;
  std::vector<ParticleSystem*> particles_;
  uint64_t nextCameraOrder_ = 0;
};

}  // namespace eh::render

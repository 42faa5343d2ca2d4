#pragma once
// One frame's command lists, built on the CPU from a scene and a UI draw list (FrameBuilder) and
// drawn by a GPU backend (GlRenderer). Every batch below is exactly one draw call.
//
// Pass order: the shadow map, then each camera (its mesh batches, its particles, and the world
// UI if it draws it), then the screen UI over everything.
#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/image.h"
#include "engine/render/mesh.h"
#include "engine/render/particle_system.h"

namespace eh::render {

// One drawn part: where it is and how it is painted. Every part drawn in a frame has one entry of
// the frame's part table, read by the shadow map and every camera alike (a texture on the GPU).
// An ordinary renderer is one part per submesh (each with its material); a merged mesh
// (merged_mesh.h) is one part per source.
struct PartData {
  glm::mat4 model;        // model to world
  glm::vec4 color;        // material colour, display RGBA
  glm::vec4 uvTransform;  // texture offset (xy) and scale (zw)
};
static_assert(sizeof(PartData) == 6 * sizeof(glm::vec4), "the GPU reads a part as six texels");

// Instances of one submesh with one texture and one set of flags. Instance k draws its vertices
// of part p with part table entry instances[firstInstance + k] + p.
struct MeshBatch {
  std::shared_ptr<const Mesh> mesh;
  uint32_t submesh = 0;
  std::shared_ptr<const Image> texture;  // nullptr: white
  bool transparent = false;
  bool unlit = false;
  bool receiveShadows = true;
  uint32_t firstInstance = 0;  // into RenderFrame::instances
  uint32_t instanceCount = 0;
};

// Every instance of one mesh drawn into the shadow map (all its submeshes at once).
struct ShadowBatch {
  std::shared_ptr<const Mesh> mesh;
  uint32_t firstInstance = 0;  // into RenderFrame::shadowInstances
  uint32_t instanceCount = 0;
};

struct ParticleInstance {
  glm::vec4 positionSize;  // world position [m], size [m]
  glm::vec4 color;         // display RGBA
};

struct ParticleBatch {
  ParticleSystem::Blend blend = ParticleSystem::Blend::Alpha;
  uint32_t first = 0;  // into RenderFrame::particles
  uint32_t count = 0;
};

// UI vertices as drawn: world layers already placed in the world, screen layers in pixels.
struct UiDrawVertex {
  glm::vec3 position;
  glm::vec2 uv;
  glm::vec4 color;
  float textureSlot;  // index into the batch's textures; -1 for plain colour
};

// Up to this many textures are bound at once, so interleaved text, icons and panels still draw
// in one call.
inline constexpr size_t kUiTextureSlots = 8;

struct UiBatch {
  std::array<std::shared_ptr<const Image>, kUiTextureSlots> textures;
  uint32_t textureCount = 0;
  uint32_t firstIndex = 0;  // into RenderFrame::uiIndices, which point into uiVertices
  uint32_t indexCount = 0;
};

struct CameraPass {
  glm::mat4 view{1};
  glm::mat4 projection{1};
  glm::ivec4 viewport{0};  // [px] x, y from the bottom-left, width, height
  Camera::Clear clear = Camera::Clear::Color;
  glm::vec4 clearColor{0};                                  // display RGBA
  uint32_t firstBatch = 0, batchCount = 0;                  // RenderFrame::batches
  uint32_t firstParticleBatch = 0, particleBatchCount = 0;  // RenderFrame::particleBatches
  uint32_t firstUiBatch = 0, uiBatchCount = 0;              // world UI, RenderFrame::uiBatches
};

struct LightState {
  bool present = false;
  glm::vec3 direction{0, -1, 0};  // the way the light travels
  glm::vec3 color{0};             // linear, times intensity
  glm::vec3 ambientSky{1};        // linear
  glm::vec3 ambientGround{1};     // linear
  bool shadows = false;
  float shadowStrength = 0;
  int shadowResolution = 2048;
  glm::mat4 shadowViewProjection{1};  // world to the shadow map's clip space
  float shadowTexel = 0;              // [m] world size of one shadow map texel
};

// A point light as drawn: it lights what lies within `range`, fading smoothly to nothing there.
struct PointLightState {
  glm::vec3 position{0};  // [m] world
  float range = 1;        // [m]
  glm::vec3 color{0};     // linear, times intensity
};
inline constexpr size_t kMaxPointLights = 8;

struct FogState {
  bool enabled = false;
  glm::vec3 color{0};  // linear
  glm::vec2 center{0};
  float startRadius = 0;
  float endRadius = 1;
};

struct RenderFrame {
  glm::ivec2 screenSize{1};
  LightState light;
  std::vector<PointLightState> pointLights;  // at most kMaxPointLights
  FogState fog;
  std::vector<PartData> parts;
  std::vector<uint32_t> instances;  // the first part of each instance of a mesh batch
  std::vector<MeshBatch> batches;
  std::vector<uint32_t> shadowInstances;  // the first part of each instance of a shadow batch
  std::vector<ShadowBatch> shadowBatches;
  std::vector<ParticleInstance> particles;
  std::vector<ParticleBatch> particleBatches;
  std::vector<UiDrawVertex> uiVertices;
  std::vector<uint32_t> uiIndices;
  std::vector<UiBatch> uiBatches;
  std::vector<CameraPass> cameras;
  uint32_t firstScreenUiBatch = 0, screenUiBatchCount = 0;

  size_t DrawCallCount() const {
    return shadowBatches.size() + batches.size() + particleBatches.size() + uiBatches.size();
  }
  // The part instance `k` of mesh batch `b` starts at (k < b.instanceCount).
  const PartData& PartOf(const MeshBatch& b, uint32_t k) const { return parts[instances[b.firstInstance + k]]; }
  // Empties every list, keeping their memory for the next frame.
  void Clear();
};

}  // namespace eh::render

#include "engine/render/frame_builder.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/color.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen.h"
#include "engine/render/shadow_fit.h"

namespace eh::render {
namespace {

// The six planes of a view-projection matrix, pointing inwards (Gribb and Hartmann).
struct Frustum {
  glm::vec4 planes[6];

  explicit Frustum(const glm::mat4& m) {
    const glm::vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const glm::vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const glm::vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    const glm::vec4 raw[6] = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
    for (int i = 0; i < 6; ++i) planes[i] = raw[i] / glm::length(glm::vec3(raw[i]));
  }

  bool Sees(glm::vec3 c, float r) const {
    for (const glm::vec4& p : planes) {
      if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
    }
    return true;
  }
};

bool InMask(uint32_t mask, int layer) { return layer >= 0 && layer < 32 && ((mask >> layer) & 1u) != 0; }

float MaxScale(const glm::mat4& m) {
  const float s = std::max({glm::dot(glm::vec3(m[0]), glm::vec3(m[0])), glm::dot(glm::vec3(m[1]), glm::vec3(m[1])),
                            glm::dot(glm::vec3(m[2]), glm::vec3(m[2]))});
  return std::sqrt(s);
}

// World bounding sphere of a renderer's mesh.
void WorldSphere(const MeshRenderer& r, glm::vec3& center, float& radius) {
  const glm::mat4& m = r.transform().localToWorldMatrix();
  center = glm::vec3(m * glm::vec4(r.mesh->boundingCenter(), 1));
  radius = r.mesh->boundingRadius() * MaxScale(m);
}

// Far things first: a larger distance gives a smaller key.
uint64_t FarFirst(float distance) { return 0xFFFFFFFFull - std::bit_cast<uint32_t>(std::max(distance, 0.0f)); }

}  // namespace

uint32_t FrameBuilder::MeshSlot(const std::shared_ptr<const Mesh>& mesh) {
  assert(meshes_.size() < (1u << 24) && mesh->submeshes().size() <= (1u << 12) && "fits the batch key");
  auto [it, added] = meshSlots_.try_emplace(mesh->id(), static_cast<uint32_t>(meshes_.size()));
  if (added) meshes_.push_back(mesh);
  return it->second;
}

uint32_t FrameBuilder::TextureSlot(const std::shared_ptr<const Image>& texture) {
  if (!texture) return 0;
  assert(textures_.size() + 1 < (1u << 26) && "fits the batch key");
  auto [it, added] = textureSlots_.try_emplace(texture.get(), static_cast<uint32_t>(textures_.size() + 1));
  if (added) textures_.push_back(texture);
  return it->second;
}

void FrameBuilder::Build(const RenderWorld& world, const UiDrawList& ui, RenderFrame& out) {
  out.Clear();
  out.screenSize = GetScreen(world.scene().engine()).size;
  meshSlots_.clear();
  meshes_.clear();
  textureSlots_.clear();
  textures_.clear();

  const std::vector<Camera*> cameras = world.CamerasInOrder();
  const Camera* shadowCamera = nullptr;
  for (const Camera* c : cameras) {
    if (c->cullingMask != 0) {
      shadowCamera = c;
      break;
    }
  }
  BuildLight(world, shadowCamera, out);
  if (out.light.shadows) BuildShadowCasters(world, *shadowCamera, out);

  const Fog& fog = world.fog;
  out.fog.enabled = fog.enabled;
  out.fog.color = ToLinear(glm::vec3(fog.color));
  out.fog.center = fog.center;
  out.fog.startRadius = fog.startRadius;
  out.fog.endRadius = std::max(fog.endRadius, fog.startRadius + 0.01f);

  // World UI belongs to its camera: while that camera is off (the game hides it under open
  // panels), the world-space canvases are not drawn at all.
  const auto worldUiCamera =
      std::find_if(cameras.begin(), cameras.end(), [](const Camera* c) { return c->drawsWorldUi; });

  for (size_t i = 0; i < cameras.size(); ++i) {
    const Camera& camera = *cameras[i];
    CameraPass pass;
    pass.view = camera.viewMatrix();
    pass.projection = camera.projectionMatrix();
    pass.viewport = glm::ivec4(glm::round(camera.pixelRect()));
    pass.clear = camera.clear;
    pass.clearColor = camera.backgroundColor;
    pass.firstBatch = static_cast<uint32_t>(out.batches.size());
    pass.firstParticleBatch = static_cast<uint32_t>(out.particleBatches.size());
    if (camera.cullingMask != 0) {
      BuildCameraMeshes(world, camera, out, pass);
      BuildParticles(world, camera, out, pass);
    }
    pass.firstUiBatch = static_cast<uint32_t>(out.uiBatches.size());
    if (cameras.begin() + static_cast<std::ptrdiff_t>(i) == worldUiCamera) {
      bool open = false;
      for (const UiLayer& l : ui.layers) {
        if (l.space == UiLayer::Space::World) AddUiLayer(l, out, open);
      }
    }
    pass.uiBatchCount = static_cast<uint32_t>(out.uiBatches.size()) - pass.firstUiBatch;
    out.cameras.push_back(pass);
  }

  out.firstScreenUiBatch = static_cast<uint32_t>(out.uiBatches.size());
  bool open = false;
  for (const UiLayer& l : ui.layers) {
    if (l.space == UiLayer::Space::Screen) AddUiLayer(l, out, open);
  }
  out.screenUiBatchCount = static_cast<uint32_t>(out.uiBatches.size()) - out.firstScreenUiBatch;
}

void FrameBuilder::BuildLight(const RenderWorld& world, const Camera* shadowCamera, RenderFrame& out) {
  LightState& s = out.light;
  const Light* light = world.MainLight();
  if (!light) return;  // no light: everything shows its own colours (ambient 1)
  s.present = true;
  s.direction = light->direction();
  if (glm::dot(s.direction, s.direction) < 0.5f) s.direction = {0, -1, 0};
  s.color = ToLinear(glm::vec3(light->color())) * std::max(light->intensity, 0.0f);
  s.ambientSky = ToLinear(glm::vec3(light->ambientSky));
  s.ambientGround = ToLinear(glm::vec3(light->ambientGround));
  s.shadowStrength = std::clamp(light->shadowStrength, 0.0f, 1.0f);
  s.shadows = light->shadows && shadowCamera && s.shadowStrength > 0 && light->shadowDistance > 0;
  if (!s.shadows) return;
  s.shadowResolution = std::clamp(light->shadowResolution, 256, 8192);
  const ShadowFit fit =
      FitShadowMap(*shadowCamera, light->transform().rotation(), light->shadowDistance, s.shadowResolution);
  s.shadowViewProjection = fit.projection * fit.view;
  s.shadowTexel = fit.texel;
  shadowFit_ = fit;
}

void FrameBuilder::BuildShadowCasters(const RenderWorld& world, const Camera& camera, RenderFrame& out) {
  records_.clear();
  const auto& renderers = world.renderers();
  for (uint32_t i = 0; i < renderers.size(); ++i) {
    const MeshRenderer& r = *renderers[i];
    if (!r.mesh || !r.castShadows || !InMask(camera.cullingMask, r.gameObject().layer())) continue;
    if (r.MaterialFor(0).color.a <= 0) continue;  // faded out
    glm::vec3 c;
    float radius;
    WorldSphere(r, c, radius);
    if (!ShadowBoxHolds(shadowFit_, c, radius)) continue;
    records_.push_back({MeshSlot(r.mesh), 0, i, 0});
  }
  std::sort(records_.begin(), records_.end(),
            [](const Record& a, const Record& b) { return a.hi != b.hi ? a.hi < b.hi : a.renderer < b.renderer; });
  for (size_t i = 0; i < records_.size(); ++i) {
    const Record& rec = records_[i];
    if (i == 0 || rec.hi != records_[i - 1].hi) {
      out.shadowBatches.push_back({meshes_[rec.hi], static_cast<uint32_t>(out.shadowInstances.size()), 0});
    }
    out.shadowInstances.push_back(renderers[rec.renderer]->transform().localToWorldMatrix());
    ++out.shadowBatches.back().instanceCount;
  }
}

void FrameBuilder::BuildCameraMeshes(const RenderWorld& world, const Camera& camera, RenderFrame& out,
                                     CameraPass& pass) {
  records_.clear();
  const Frustum frustum(pass.projection * pass.view);
  const auto& renderers = world.renderers();
  for (uint32_t i = 0; i < renderers.size(); ++i) {
    const MeshRenderer& r = *renderers[i];
    if (!r.mesh || !InMask(camera.cullingMask, r.gameObject().layer())) continue;
    glm::vec3 c;
    float radius;
    WorldSphere(r, c, radius);
    if (!frustum.Sees(c, radius)) continue;
    const uint64_t mesh = MeshSlot(r.mesh);
    const auto& submeshes = r.mesh->submeshes();
    for (uint32_t s = 0; s < submeshes.size(); ++s) {
      if (submeshes[s].indexCount == 0) continue;
      const Material& m = r.MaterialFor(s);
      if (m.color.a <= 0) continue;  // faded out: nothing to draw
      // Key: mesh (24 bits), submesh (12), texture (26), flags (2); the slots are dense per frame.
      const uint64_t flags = (m.unlit ? 2u : 0u) | (r.receiveShadows ? 1u : 0u);
      const uint64_t lo = mesh << 40 | uint64_t{s} << 28 | uint64_t{TextureSlot(m.texture)} << 2 | flags;
      uint64_t hi = 0;
      if (m.transparent()) {
        const float distance = -(pass.view * glm::vec4(c, 1)).z;
        hi = 1ull << 63 | FarFirst(distance);
      }
      records_.push_back({hi, lo, i, s});
    }
  }
  std::sort(records_.begin(), records_.end(), [](const Record& a, const Record& b) {
    if (a.hi != b.hi) return a.hi < b.hi;
    if (a.lo != b.lo) return a.lo < b.lo;
    return a.renderer < b.renderer;
  });
  for (size_t i = 0; i < records_.size(); ++i) {
    const Record& rec = records_[i];
    const MeshRenderer& r = *renderers[rec.renderer];
    const Material& m = r.MaterialFor(rec.submesh);
    if (i == 0 || rec.hi != records_[i - 1].hi || rec.lo != records_[i - 1].lo) {
      MeshBatch b;
      b.mesh = meshes_[rec.lo >> 40];
      b.submesh = rec.submesh;
      b.texture = m.texture;
      b.transparent = m.transparent();
      b.unlit = m.unlit;
      b.receiveShadows = r.receiveShadows;
      b.firstInstance = static_cast<uint32_t>(out.instances.size());
      out.batches.push_back(std::move(b));
    }
    out.instances.push_back({r.transform().localToWorldMatrix(), m.color, glm::vec4(m.textureOffset, m.textureScale)});
    ++out.batches.back().instanceCount;
  }
  pass.batchCount = static_cast<uint32_t>(out.batches.size()) - pass.firstBatch;
}

void FrameBuilder::BuildParticles(const RenderWorld& world, const Camera& camera, RenderFrame& out, CameraPass& pass) {
  sortedParticles_.clear();
  const uint32_t additiveStart = static_cast<uint32_t>(out.particles.size());
  for (const ParticleSystem* ps : world.particleSystems()) {
    if (!InMask(camera.cullingMask, ps->gameObject().layer())) continue;
    for (const Particle& p : ps->particles()) {
      const ParticleInstance inst{glm::vec4(p.position, ps->SizeOf(p)), ps->ColorOf(p)};
      if (inst.color.a <= 0 || inst.positionSize.w <= 0) continue;
      if (ps->blend == ParticleSystem::Blend::Additive) {
        out.particles.push_back(inst);
      } else {
        sortedParticles_.push_back({-(pass.view * glm::vec4(p.position, 1)).z, inst});
      }
    }
  }
  const uint32_t additiveCount = static_cast<uint32_t>(out.particles.size()) - additiveStart;
  // Soft smoke goes under the glow of additive sparks, so the blended batch is drawn first.
  if (!sortedParticles_.empty()) {
    std::sort(sortedParticles_.begin(), sortedParticles_.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    const uint32_t first = static_cast<uint32_t>(out.particles.size());
    for (const auto& [depth, inst] : sortedParticles_) out.particles.push_back(inst);
    out.particleBatches.push_back(
        {ParticleSystem::Blend::Alpha, first, static_cast<uint32_t>(sortedParticles_.size())});
  }
  if (additiveCount > 0) {
    out.particleBatches.push_back({ParticleSystem::Blend::Additive, additiveStart, additiveCount});
  }
  pass.particleBatchCount = static_cast<uint32_t>(out.particleBatches.size()) - pass.firstParticleBatch;
}

void FrameBuilder::AddUiLayer(const UiLayer& layer, RenderFrame& out, bool& batchOpen) {
  const bool world = layer.space == UiLayer::Space::World;
  for (const UiDrawCommand& cmd : layer.commands) {
    if (cmd.indexCount == 0) continue;
    if (size_t{cmd.firstIndex} + cmd.indexCount > layer.indices.size()) {
      LogWarn("UI draw command skipped: indices {}..{} run past the layer's {}", cmd.firstIndex,
              cmd.firstIndex + cmd.indexCount, layer.indices.size());
      continue;
    }
    const uint32_t* idx = layer.indices.data() + cmd.firstIndex;
    const auto [lo, hi] = std::minmax_element(idx, idx + cmd.indexCount);
    if (*hi >= layer.vertices.size()) {
      LogWarn("UI draw command skipped: index {} past the layer's {} vertices", *hi, layer.vertices.size());
      continue;
    }
    UiBatch* batch = batchOpen ? &out.uiBatches.back() : nullptr;
    float slot = -1;
    if (cmd.texture) {
      uint32_t found = kUiTextureSlots;
      if (batch) {
        for (uint32_t t = 0; t < batch->textureCount; ++t) {
          if (batch->textures[t] == cmd.texture) found = t;
        }
      }
      if (found == kUiTextureSlots) {
        if (!batch || batch->textureCount == kUiTextureSlots) batch = nullptr;
        if (!batch) {
          out.uiBatches.push_back({});
          batch = &out.uiBatches.back();
          batch->firstIndex = static_cast<uint32_t>(out.uiIndices.size());
          batchOpen = true;
        }
        found = batch->textureCount++;
        batch->textures[found] = cmd.texture;
      }
      slot = static_cast<float>(found);
    } else if (!batch) {
      out.uiBatches.push_back({});
      batch = &out.uiBatches.back();
      batch->firstIndex = static_cast<uint32_t>(out.uiIndices.size());
      batchOpen = true;
    }
    const uint32_t base = static_cast<uint32_t>(out.uiVertices.size());
    for (uint32_t v = *lo; v <= *hi; ++v) {
      const UiVertex& src = layer.vertices[v];
      const glm::vec3 p = world ? glm::vec3(layer.model * glm::vec4(src.position, 0, 1)) : glm::vec3(src.position, 0);
      out.uiVertices.push_back({p, src.uv, src.color, slot});
    }
    for (uint32_t k = 0; k < cmd.indexCount; ++k) out.uiIndices.push_back(base + idx[k] - *lo);
    batch->indexCount += cmd.indexCount;
  }
}

}  // namespace eh::render

/*
 * Flattens a scene's render world and the UI draw lists into one RenderFrame of plain arrays and
 * batches. Build collects the drawables once, works out light and shadows from one camera, then
 * culls, sorts and batches for each camera in drawing order. Drawables, mesh slots and texture
 * slots live for a single Build, and the passes refer to them by index. Per-submesh data is
 * written to the frame when a drawable is first found visible, and later passes share it. Batches
 * are ranges in shared arrays, so whatever belongs to one batch has to be appended without a gap.
 */
#include "engine/render/frame_builder.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <limits>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/color.h"
#include "engine/render/light.h"
#include "engine/render/merged_model.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/point_light.h"
#include "engine/render/screen.h"
#include "engine/render/shadow_fit.h"

namespace eh::render {
namespace {

// The six planes of a view-projection matrix, pointing inwards (Gribb and Hartmann).
struct Frustum {
  // Unit normal in xyz and offset in w, so dot(xyz, p) + w is the signed distance of p, positive
  // inside.
  glm::vec4 planes[6];

  explicit Frustum(const glm::mat4& m) {
    // glm stores columns, so m[c][r] gathers a row. A point is inside when -w <= x, y, z <= w in
    // clip space; row3 + row0, for instance, is the test x + w >= 0.
    const glm::vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const glm::vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const glm::vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    const glm::vec4 raw[6] = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
    for (int i = 0; i < 6; ++i) planes[i] = raw[i] / glm::length(glm::vec3(raw[i]));
  }

  bool Sees(glm::vec3 c, float r) const {
    for (const glm::vec4& p : planes) {
      // Rejects only a sphere wholly behind one plane. One near a corner of the frustum may pass
      // while out of view, which costs a draw but loses nothing visible.
      if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
    }
    return true;
  }
};

// The range check comes first because shifting a 32-bit value by 32 or more, or by a negative
// count, is undefined; such a layer is in no mask.
bool InMask(uint32_t mask, int layer) { return layer >= 0 && layer < 32 && ((mask >> layer) & 1u) != 0; }

float MaxScale(const glm::mat4& m) {
  // Compares squared column lengths and takes a single root: a scale of (1, 3, 2) gives 1, 9 and
  // 4, hence 3.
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

// A box around spheres, and the sphere around that box: what a merged instance's parts cover.
struct Bounds {
  // Starts inside out, so the first sphere added sets both corners. The centre and radius mean
  // nothing until then, and callers must add at least one renderer.
  glm::vec3 lo{std::numeric_limits<float>::max()};
  glm::vec3 hi{-std::numeric_limits<float>::max()};
  void Add(const MeshRenderer& r) {
    glm::vec3 c;
    float radius;
    WorldSphere(r, c, radius);
    lo = glm::min(lo, c - radius);
    hi = glm::max(hi, c + radius);
  }
  glm::vec3 center() const { return 0.5f * (lo + hi); }
  // Half the box's diagonal, which is looser than the spheres inside: a single sphere of radius 1
  // comes back as about 1.73.
  float radius() const { return 0.5f * glm::length(hi - lo); }
};

// Far things first: a larger distance gives a smaller key.
uint64_t FarFirst(float distance) { return 0xFFFFFFFFull - std::bit_cast<uint32_t>(std::max(distance, 0.0f)); }

// The renderer's material that carries this texture (merged parts share it).
const std::shared_ptr<const Image>* TextureOf(const MeshRenderer& r, const Image* texture) {
  // Static because its address is returned: the caller keeps the pointer in a Drawable and reads
  // it later in the frame.
  static const std::shared_ptr<const Image> kNone;
  for (const Material& m : r.materials) {
    if (m.texture.get() == texture) return &m.texture;
  }
  return &kNone;
}

// Writes one entry per submesh, in submesh order; the caller must have made that much room at out.
// Adding a submesh index to a drawable's first part relies on this order.
void WriteParts(const MeshRenderer& r, PartData* out) {
  const glm::mat4& model = r.transform().localToWorldMatrix();
  const size_t n = r.mesh->submeshes().size();
  for (size_t s = 0; s < n; ++s) {
    const Material& m = r.MaterialFor(s);
    out[s] = {model, m.color, glm::vec4(m.textureOffset, m.textureScale)};
  }
}

}  // namespace

uint32_t FrameBuilder::MeshSlot(const std::shared_ptr<const Mesh>& mesh) {
  assert(meshes_.size() < (1u << 24) && mesh->submeshes().size() <= (1u << 12) && "fits the batch key");
  // The slot is the size before the push, so it is also the mesh's index in meshes_, where the
  // batches look it up again.
  auto [it, added] = meshSlots_.try_emplace(mesh->id(), static_cast<uint32_t>(meshes_.size()));
  if (added) meshes_.push_back(mesh);
  return it->second;
}

uint32_t FrameBuilder::TextureSlot(const std::shared_ptr<const Image>& texture) {
  if (!texture) return 0;
  assert(textures_.size() + 1 < (1u << 26) && "fits the batch key");
  // Slots start at 1 because 0 stands for no texture. The map is keyed by address; the reference
  // kept in textures_ holds the image alive, so that address can't pass to another image during
  // the frame.
  auto [it, added] = textureSlots_.try_emplace(texture.get(), static_cast<uint32_t>(textures_.size() + 1));
  if (added) textures_.push_back(texture);
  return it->second;
}

void FrameBuilder::Build(RenderWorld& world, const UiDrawList& ui, RenderFrame& out) {
  out.Clear();
  out.screenSize = GetScreen(world.scene().engine()).size;
  meshSlots_.clear();
  meshes_.clear();
  textureSlots_.clear();
  textures_.clear();
  // Must come before Collect, which reads the merged models and the static cells to decide who
  // draws what.
  world.PrepareBatches();
  Collect(world);

  const std::vector<Camera*> cameras = world.CamerasInOrder();
  const Camera* shadowCamera = nullptr;
  for (const Camera* c : cameras) {
    // The first camera in drawing order that draws any layer decides the shadow map and the point
    // lights for the whole frame. Cameras with an empty mask, such as one kept for UI alone, are
    // passed over.
    if (c->cullingMask != 0) {
      shadowCamera = c;
      break;
    }
  }
  BuildLight(world, shadowCamera, out);
  BuildPointLights(world, shadowCamera, out);
  // BuildLight sets shadows only when there is a shadow camera and after filling shadowFit_, so
  // both can be used here.
  if (out.light.shadows) BuildShadowCasters(*shadowCamera, out);

  const Fog& fog = world.fog;
  out.fog.enabled = fog.enabled;
  out.fog.color = ToLinear(glm::vec3(fog.color));
  out.fog.center = fog.center;
  out.fog.startRadius = fog.startRadius;
  // Keeps the end beyond the start: a start of 10 with an end of 5 gives 10.01.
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
    // The start of each range is noted before anything is appended, and its count is the growth
    // since. Another camera's batches must not be added in between.
    pass.firstBatch = static_cast<uint32_t>(out.batches.size());
    pass.firstParticleBatch = static_cast<uint32_t>(out.particleBatches.size());
    if (camera.cullingMask != 0) {
      BuildCameraMeshes(camera, out, pass);
      BuildParticles(world, camera, out, pass);
    }
    pass.firstUiBatch = static_cast<uint32_t>(out.uiBatches.size());
    // When several cameras ask for world UI, the first in drawing order gets it, so it is drawn
    // once.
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
  // Starts closed, so that screen UI opens a batch of its own instead of growing the last one of a
  // camera's pass.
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
  // A direction shorter than about 0.7, zero included, is replaced by straight down.
  if (glm::dot(s.direction, s.direction) < 0.5f) s.direction = {0, -1, 0};
  // Intensity scales the linear colour; applied before the conversion it would be bent by the
  // gamma curve.
  s.color = ToLinear(glm::vec3(light->color())) * std::max(light->intensity, 0.0f);
  s.ambientSky = ToLinear(glm::vec3(light->ambientSky));
  s.ambientGround = ToLinear(glm::vec3(light->ambientGround));
  s.shadowStrength = std::clamp(light->shadowStrength, 0.0f, 1.0f);
  s.shadows = light->shadows && shadowCamera && s.shadowStrength > 0 && light->shadowDistance > 0;
  // shadowFit_ keeps its old value on this path, so it may be read only while out.light.shadows is
  // set.
  if (!s.shadows) return;
  s.shadowResolution = std::clamp(light->shadowResolution, 256, 8192);
  const ShadowFit fit =
      FitShadowMap(*shadowCamera, light->transform().rotation(), light->shadowDistance, s.shadowResolution);
  s.shadowViewProjection = fit.projection * fit.view;
  s.shadowTexel = fit.texel;
  shadowFit_ = fit;
}

// Gathers merged models, static cells and single renderers into one list. Each entry points at its
// source, so the world's lists must stay unchanged until Build is done.
void FrameBuilder::Collect(const RenderWorld& world) {
  drawables_.clear();
  for (const MergedModel* m : world.mergedModels()) {
    if (!m->drawnMerged_) continue;
    Bounds bounds;
    for (const MeshRenderer* r : m->renderers_) bounds.Add(*r);
    Drawable& d = drawables_.emplace_back();
    d.mesh = &m->mesh_;
    d.model = m;
    // Reads the first renderer, so a model drawn merged must have at least one.
    d.texture = TextureOf(*m->renderers_.front(), m->look_.texture);
    d.center = bounds.center();
    d.radius = bounds.radius();
    d.layer = m->look_.layer;
    d.castShadows = m->look_.castShadows;
    d.receiveShadows = m->look_.receiveShadows;
    d.unlit = m->look_.unlit;
  }
  for (const StaticBatcher::Cell& c : world.staticBatcher().cells()) {
    // A cell whose members have all left is skipped, as its bounds would stay inside out.
    if (!c.mesh || c.left == c.members.size()) continue;
    Bounds bounds;
    for (const MeshRenderer* r : c.members) {
      if (r) bounds.Add(*r);
    }
    Drawable& d = drawables_.emplace_back();
    d.mesh = &c.mesh;
    d.cell = &c;
    d.texture = &c.texture;
    d.center = bounds.center();
    d.radius = bounds.radius();
    d.layer = c.look.layer;
    d.castShadows = c.look.castShadows;
    d.receiveShadows = c.look.receiveShadows;
    d.unlit = c.look.unlit;
  }
  for (const MeshRenderer* r : world.renderers()) {
    // Renderers in a cell or in a model drawn merged are represented above; taking them here as
    // well would draw them twice.
    if (!r->mesh || r->cell_ >= 0 || (r->model_ && r->model_->drawnMerged_)) continue;
    Drawable& d = drawables_.emplace_back();
    d.mesh = &r->mesh;
    d.renderer = r;
    WorldSphere(*r, d.center, d.radius);
    d.layer = r->gameObject().layer();
    d.castShadows = r->castShadows && r->MaterialFor(0).color.a > 0;  // faded out: no shadow either
    d.receiveShadows = r->receiveShadows;
  }
  for (Drawable& d : drawables_) d.meshSlot = MeshSlot(*d.mesh);
}

// Returns the index of the drawable's first PartData, writing the entries on the first call. The
// shadow pass and several cameras can then point at the same data. It is an index because
// out.parts moves in memory as it grows.
uint32_t FrameBuilder::PartsOf(Drawable& d, RenderFrame& out) {
  if (d.firstPart != kNoPart) return d.firstPart;
  size_t count = 0;
  if (d.renderer) {
    count = d.renderer->mesh->submeshes().size();
  } else if (d.model) {
    for (const MeshRenderer* r : d.model->renderers_) count += r->mesh->submeshes().size();
  } else {
    // firstPart has one entry more than there are members, the last being the total. Members with
    // 2, 1 and 3 submeshes give 0, 2, 3, 6.
    count = d.cell->firstPart.back();
  }
  d.firstPart = static_cast<uint32_t>(out.parts.size());
  out.parts.resize(out.parts.size() + count);
  // Taken after the resize, which may have moved the array.
  PartData* at = out.parts.data() + d.firstPart;
  if (d.renderer) {
    WriteParts(*d.renderer, at);
  } else if (d.model) {
    for (const MeshRenderer* r : d.model->renderers_) {
      WriteParts(*r, at);
      at += r->mesh->submeshes().size();
    }
  } else {
    const StaticBatcher::Cell& c = *d.cell;
    for (size_t i = 0; i < c.members.size(); ++i) {
      if (c.members[i]) {
        WriteParts(*c.members[i], at + c.firstPart[i]);
      } else {
        // It left: its triangles collapse to a point and draw nothing.
        glm::mat4 collapsed(0);
        // Keeps w at 1, so that the collapsed vertices land on the origin as valid points.
        collapsed[3][3] = 1;
        std::fill(at + c.firstPart[i], at + c.firstPart[i + 1], PartData{collapsed, glm::vec4(0), glm::vec4(0)});
      }
    }
  }
  return d.firstPart;
}

// Batches casters by mesh alone, since materials don't split them here; a whole mesh is one
// instance. With mesh slots 2, 0, 2 the sorted order is drawables 1, 0, 2, in batches of one and
// two instances.
void FrameBuilder::BuildShadowCasters(const Camera& camera, RenderFrame& out) {
  records_.clear();
  for (uint32_t i = 0; i < drawables_.size(); ++i) {
    const Drawable& d = drawables_[i];
    if (!d.castShadows || !InMask(camera.cullingMask, d.layer)) continue;
    if (!ShadowBoxHolds(shadowFit_, d.center, d.radius)) continue;
    records_.push_back({d.meshSlot, 0, i, 0});
  }
  std::sort(records_.begin(), records_.end(),
            [](const Record& a, const Record& b) { return a.hi != b.hi ? a.hi < b.hi : a.drawable < b.drawable; });
  for (size_t i = 0; i < records_.size(); ++i) {
    const Record& rec = records_[i];
    if (i == 0 || rec.hi != records_[i - 1].hi) {
      out.shadowBatches.push_back({meshes_[rec.hi], static_cast<uint32_t>(out.shadowInstances.size()), 0});
    }
    out.shadowInstances.push_back(PartsOf(drawables_[rec.drawable], out));
    ++out.shadowBatches.back().instanceCount;
  }
}

void FrameBuilder::BuildCameraMeshes(const Camera& camera, RenderFrame& out, CameraPass& pass) {
  records_.clear();
  const Frustum frustum(pass.projection * pass.view);
  for (uint32_t i = 0; i < drawables_.size(); ++i) {
    const Drawable& d = drawables_[i];
    if (!InMask(camera.cullingMask, d.layer) || !frustum.Sees(d.center, d.radius)) continue;
    const uint64_t mesh = d.meshSlot;
    // Key: mesh (24 bits), submesh (12), texture (26), flags (2); the slots are dense per frame.
    if (!d.renderer) {
      const uint64_t flags = (d.unlit ? 2u : 0u) | (d.receiveShadows ? 1u : 0u);
      // Merged geometry takes a single record with submesh 0 and sorts among the opaque ones. The
      // materials of its parts travel in PartData, and just the texture and flags are in the key.
      records_.push_back({0, mesh << 40 | uint64_t{TextureSlot(*d.texture)} << 2 | flags, i, 0});
      continue;
    }
    const MeshRenderer& r = *d.renderer;
    const auto& submeshes = r.mesh->submeshes();
    for (uint32_t s = 0; s < submeshes.size(); ++s) {
      if (submeshes[s].indexCount == 0) continue;
      const Material& m = r.MaterialFor(s);
      if (m.color.a <= 0) continue;  // faded out: nothing to draw
      const uint64_t flags = (m.unlit ? 2u : 0u) | (r.receiveShadows ? 1u : 0u);
      // Mesh 3, submesh 1, texture 5 with both flags gives 0x30010000017. The fields must not
      // overlap, which the asserts on the slots check in debug builds.
      const uint64_t lo = mesh << 40 | uint64_t{s} << 28 | uint64_t{TextureSlot(m.texture)} << 2 | flags;
      uint64_t hi = 0;
      if (m.transparent()) {
        const float distance = -(pass.view * glm::vec4(d.center, 1)).z;
        // Opaque records keep hi at 0, so the top bit puts transparent ones behind them, far to
        // near. The distance is that of the bounding centre, negated because view space looks
        // along -z.
        hi = 1ull << 63 | FarFirst(distance);
      }
      records_.push_back({hi, lo, i, s});
    }
  }
  // Equal keys end up side by side, which the batching below needs; the drawable index settles
  // ties so that the order is the same from run to run.
  std::sort(records_.begin(), records_.end(), [](const Record& a, const Record& b) {
    if (a.hi != b.hi) return a.hi < b.hi;
    if (a.lo != b.lo) return a.lo < b.lo;
    return a.drawable < b.drawable;
  });
  for (size_t i = 0; i < records_.size(); ++i) {
    const Record& rec = records_[i];
    Drawable& d = drawables_[rec.drawable];
    // Transparent records at different distances differ in hi, so they get separate batches even
    // with the same mesh and material. That is the price of keeping their order.
    if (i == 0 || rec.hi != records_[i - 1].hi || rec.lo != records_[i - 1].lo) {
      MeshBatch b;
      b.mesh = meshes_[rec.lo >> 40];
      b.submesh = rec.submesh;
      if (d.renderer) {
        // The first record can speak for its batch, because equal keys mean the same mesh,
        // submesh, texture and flags.
        const Material& m = d.renderer->MaterialFor(rec.submesh);
        b.texture = m.texture;
        b.transparent = m.transparent();
        b.unlit = m.unlit;
      } else {
        b.texture = *d.texture;
        b.unlit = d.unlit;
      }
      b.receiveShadows = d.receiveShadows;
      b.firstInstance = static_cast<uint32_t>(out.instances.size());
      out.batches.push_back(std::move(b));
    }
    // PartsOf gives the first entry of the drawable, and the submesh picks the one to draw with.
    out.instances.push_back(PartsOf(d, out) + rec.submesh);
    ++out.batches.back().instanceCount;
  }
  pass.batchCount = static_cast<uint32_t>(out.batches.size()) - pass.firstBatch;
}

void FrameBuilder::BuildPointLights(const RenderWorld& world, const Camera* camera, RenderFrame& out) {
  lights_.clear();
  if (!camera || world.pointLights().empty()) return;
  const Frustum frustum(camera->viewProjectionMatrix());
  const glm::vec3 eye = camera->transform().position();
  for (const PointLight* l : world.pointLights()) {
    // Written as negated comparisons so that a NaN range or intensity is dropped as well.
    if (!(l->range > 0) || !(l->intensity > 0)) continue;
    const glm::vec3 at = l->transform().position();
    if (!frustum.Sees(at, l->range)) continue;
    const glm::vec3 color = ToLinear(glm::vec3(l->color)) * l->intensity;
    lights_.push_back({glm::distance(at, eye), PointLightState{at, l->range, color}});
  }
  const size_t n = std::min(lights_.size(), kMaxPointLights);
  // Only the nearest n need to be in order; the lights past the limit are left unsorted and
  // unused.
  std::partial_sort(lights_.begin(), lights_.begin() + static_cast<std::ptrdiff_t>(n), lights_.end(),
                    [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < n; ++i) out.pointLights.push_back(lights_[i].second);
}

void FrameBuilder::BuildParticles(const RenderWorld& world, const Camera& camera, RenderFrame& out, CameraPass& pass) {
  sortedParticles_.clear();
  // Additive particles go straight into the frame, while blended ones wait in sortedParticles_
  // until all systems have been visited. That keeps each blend mode in one unbroken range, even
  // when systems of both kinds alternate.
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
  // Counted before the blended particles are appended behind them, or those would be included.
  const uint32_t additiveCount = static_cast<uint32_t>(out.particles.size()) - additiveStart;
  // Soft smoke goes under the glow of additive sparks, so the blended batch is drawn first.
  if (!sortedParticles_.empty()) {
    // Blending depends on order, so these are sorted far to near across all systems together.
    // Additive ones just add up and need no sorting.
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

// Appends the layer's commands in their given order, as later ones cover earlier ones. Commands
// share a batch until a new texture finds no free slot in it. batchOpen carries the open batch
// from layer to layer; the caller starts it at false for each separate range.
void FrameBuilder::AddUiLayer(const UiLayer& layer, RenderFrame& out, bool& batchOpen) {
  const bool world = layer.space == UiLayer::Space::World;
  for (const UiDrawCommand& cmd : layer.commands) {
    if (cmd.indexCount == 0) continue;
    // Widened to size_t, as the sum of two 32-bit values could wrap round and pass the check.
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
    // Stored in each vertex; -1 marks a command without a texture, which can join whatever batch
    // is open.
    float slot = -1;
    if (cmd.texture) {
      // kUiTextureSlots is one past the last slot and here means not found.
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
          // A batch's indices start where the array ends now and must follow without a gap.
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
    // Copies the whole span from the lowest to the highest index used, including vertices in
    // between that the command doesn't touch. The span was checked against the layer above.
    for (uint32_t v = *lo; v <= *hi; ++v) {
      const UiVertex& src = layer.vertices[v];
      // World layers are transformed here, so layers with different placements can share a batch.
      const glm::vec3 p = world ? glm::vec3(layer.model * glm::vec4(src.position, 0, 1)) : glm::vec3(src.position, 0);
      out.uiVertices.push_back({p, src.uv, src.color, slot});
    }
    // Moves indices from the layer's vertices to the copied span: with base 100 and lowest index
    // 40, index 42 becomes 102.
    for (uint32_t k = 0; k < cmd.indexCount; ++k) out.uiIndices.push_back(base + idx[k] - *lo);
    batch->indexCount += cmd.indexCount;
  }
}

}  // namespace eh::render

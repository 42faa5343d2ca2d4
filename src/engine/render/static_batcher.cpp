#include "engine/render/static_batcher.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/render/mesh_renderer.h"

namespace eh::render {
namespace {

glm::vec3 WorldCenter(const MeshRenderer& r) {
  return glm::vec3(r.transform().localToWorldMatrix() * glm::vec4(r.mesh->boundingCenter(), 1));
}

glm::ivec2 AreaOf(glm::vec3 p, float size) {
  return {static_cast<int>(std::floor(p.x / size)), static_cast<int>(std::floor(p.z / size))};
}

}  // namespace

StaticBatcher::~StaticBatcher() { Clear(); }

size_t StaticBatcher::memberCount() const {
  size_t n = 0;
  for (const Cell& c : cells_) n += c.members.size() - c.left;
  return n;
}

void StaticBatcher::Update(const std::vector<MeshRenderer*>& renderers, const StaticBatching& settings) {
  if (!settings.enabled || !(settings.cellSize > 0)) {
    Clear();
    return;
  }
  const uint32_t settle = std::max(settings.settleFrames, 1u);
  for (MeshRenderer* r : renderers) {
    if (r->model_) continue;  // its merged model draws it
    if (r->cell_ >= 0) {
      if (!Fits(*r, cells_[static_cast<size_t>(r->cell_)])) Leave(*r);
      continue;
    }
    if (!r->mesh) continue;
    (void)r->transform().localToWorldMatrix();  // a clean transform counts every later change
    const uint32_t version = r->transform().version();
    if (version != r->seenVersion_) {
      r->seenVersion_ = version;
      r->stillFrames_ = 0;
      continue;
    }
    if (r->stillFrames_ < settle) ++r->stillFrames_;
    if (r->stillFrames_ < settle) continue;
    MergedLook look;
    if (!MergedLookOf(*r, look)) continue;
    Join(*r, look, AreaOf(WorldCenter(*r), settings.cellSize), settings.cellSize);
  }
  for (uint32_t i = 0; i < cells_.size(); ++i) {
    Cell& c = cells_[i];
    if (c.joined > 0 || c.left * 2 > c.members.size()) Merge(c, i);
  }
}

bool StaticBatcher::Fits(const MeshRenderer& r, const Cell& cell) const {
  if (r.mesh.get() != cell.memberMeshes[r.member_]) return false;
  MergedLook look;
  if (!MergedLookOf(r, look) || !(look == cell.look)) return false;
  const glm::vec3 p = WorldCenter(r);
  const float half = cell.cellSize * 0.5f;
  const glm::vec2 lo = glm::vec2(cell.area) * cell.cellSize - half;
  const glm::vec2 hi = glm::vec2(cell.area + 1) * cell.cellSize + half;
  return p.x >= lo.x && p.z >= lo.y && p.x <= hi.x && p.z <= hi.y;
}

void StaticBatcher::Join(MeshRenderer& r, const MergedLook& look, glm::ivec2 area, float cellSize) {
  const Key key{area.x, area.y, look.texture, look.unlit, look.castShadows, look.receiveShadows, look.layer, cellSize};
  auto [it, added] = byKey_.try_emplace(key, static_cast<uint32_t>(cells_.size()));
  if (added) {
    Cell& c = cells_.emplace_back();
    c.area = area;
    c.cellSize = cellSize;
    c.look = look;
    for (const Material& m : r.materials) {
      if (m.texture.get() == look.texture) c.texture = m.texture;
    }
  }
  Cell& c = cells_[it->second];
  if (c.partsTaken + r.mesh->submeshes().size() > kMaxMeshParts) return;
  c.partsTaken += r.mesh->submeshes().size();
  r.cell_ = static_cast<int32_t>(it->second);
  r.member_ = static_cast<uint32_t>(c.members.size());
  c.members.push_back(&r);
  c.memberMeshes.push_back(r.mesh.get());
  ++c.joined;
}

void StaticBatcher::Leave(MeshRenderer& r) {
  if (r.cell_ < 0) return;
  Cell& c = cells_[static_cast<size_t>(r.cell_)];
  c.members[r.member_] = nullptr;
  ++c.left;
  r.cell_ = -1;
  r.stillFrames_ = 0;
  r.seenVersion_ = UINT32_MAX;
}

void StaticBatcher::Merge(Cell& c, uint32_t index) {
  size_t kept = 0;
  for (size_t i = 0; i < c.members.size(); ++i) {
    if (!c.members[i]) continue;
    c.members[kept] = c.members[i];
    c.memberMeshes[kept] = c.memberMeshes[i];
    c.members[kept]->member_ = static_cast<uint32_t>(kept);
    ++kept;
  }
  c.members.resize(kept);
  c.memberMeshes.resize(kept);
  c.joined = c.left = 0;
  c.firstPart.clear();
  c.partsTaken = 0;
  if (kept == 0) {
    c.mesh.reset();
    return;
  }
  std::vector<MeshPart> parts;
  for (size_t i = 0; i < kept; ++i) {
    c.firstPart.push_back(static_cast<uint32_t>(parts.size()));
    for (uint32_t s = 0; s < c.memberMeshes[i]->submeshes().size(); ++s) parts.push_back({c.memberMeshes[i], s});
  }
  c.firstPart.push_back(static_cast<uint32_t>(parts.size()));
  c.partsTaken = parts.size();
  c.mesh = MergeMeshParts(
      "Still scenery " + std::to_string(c.area.x) + "," + std::to_string(c.area.y) + " #" + std::to_string(index),
      parts);
}

void StaticBatcher::Clear() {
  for (Cell& c : cells_) {
    for (MeshRenderer* r : c.members) {
      if (!r) continue;
      r->cell_ = -1;
      r->stillFrames_ = 0;
      r->seenVersion_ = UINT32_MAX;
    }
  }
  cells_.clear();
  byKey_.clear();
}

}  // namespace eh::render

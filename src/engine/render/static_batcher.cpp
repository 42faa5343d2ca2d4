/*
 * Merges renderers that have stopped moving into shared meshes, one cell for each area and look.
 * Update first drops members that no longer fit and lets settled renderers join, then rebuilds the
 * cells that gained members or lost more than half. A renderer's cell_ and member_ point back into
 * cells_, so Add, Leave and Merge have to keep both sides in step. Once a cell has its mesh,
 * newcomers go to a late sibling cell, which is folded into the main one later.
 */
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
  // Floor, not truncation: with size 10, x = -1 belongs to area -1, while a plain cast would put
  // it in area 0 with x = 1.
  return {static_cast<int>(std::floor(p.x / size)), static_cast<int>(std::floor(p.z / size))};
}

}  // namespace

// Clear writes to the renderers still listed, so a renderer has to leave its cell before it is
// destroyed.
StaticBatcher::~StaticBatcher() { Clear(); }

size_t StaticBatcher::memberCount() const {
  size_t n = 0;
  // Members that left stay in the list as null entries until the next Merge, so they are
  // subtracted.
  for (const Cell& c : cells_) n += c.members.size() - c.left;
  return n;
}

void StaticBatcher::Update(const std::vector<MeshRenderer*>& renderers, const StaticBatching& settings) {
  // Written as a negated comparison so that a NaN cell size also turns batching off.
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
    // The first Update after a move only records the version. With 3 settle frames, the renderer
    // can join on the fourth Update.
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
    if (c.late) continue;  // merged along with its area's main mesh
    Cell* late = c.sibling >= 0 ? &cells_[static_cast<size_t>(c.sibling)] : nullptr;
    // With 10 entries the cell is remade once 6 have left, as 12 > 10; until then the gaps are
    // cheaper than a new merge.
    const bool remade = c.left * 2 > c.members.size();
    // The late ones move into the main mesh when it is remade anyway, or once they are a
    // quarter of its size (so a long game's regrown trees do not keep a large second mesh).
    if (late && !late->members.empty() && (remade || late->partsTaken * 4 > c.partsTaken)) {
      for (MeshRenderer* r : late->members) {
        // Add points the renderer at the main cell. If that is full, cell_ still names the late
        // one, so Leave has to run before the late list is cleared.
        if (r && !Add(*r, i)) Leave(*r);
      }
      late->members.clear();
      late->memberMeshes.clear();
      late->left = 0;
      late->joined = 1;  // merged below to nothing
    }
    if (c.joined > 0 || remade) Merge(c, i);
    if (late && (late->joined > 0 || late->left * 2 > late->members.size())) {
      Merge(*late, static_cast<uint32_t>(c.sibling));
    }
  }
}

bool StaticBatcher::Fits(const MeshRenderer& r, const Cell& cell) const {
  // This comes first because it also catches a renderer whose mesh was removed, before WorldCenter
  // reads through the pointer.
  if (r.mesh.get() != cell.memberMeshes[r.member_]) return false;
  MergedLook look;
  if (!MergedLookOf(r, look) || !(look == cell.look)) return false;
  const glm::vec3 p = WorldCenter(r);
  const float half = cell.cellSize * 0.5f;
  // The half-cell margin keeps a renderer near a border from switching cells for a small move:
  // area 1 with size 20 spans 20 to 40 but accepts 10 to 50.
  const glm::vec2 lo = glm::vec2(cell.area) * cell.cellSize - half;
  const glm::vec2 hi = glm::vec2(cell.area + 1) * cell.cellSize + half;
  return p.x >= lo.x && p.z >= lo.y && p.x <= hi.x && p.z <= hi.y;
}

uint32_t StaticBatcher::CellFor(const MeshRenderer& r, const MergedLook& look, glm::ivec2 area, float cellSize,
                                bool late) {
  // The cell size is part of the key, so cells made with different sizes never mix.
  const Key key{area.x,     area.y,   look.texture, look.unlit, look.castShadows, look.receiveShadows,
                look.layer, cellSize, late};
  auto [it, added] = byKey_.try_emplace(key, static_cast<uint32_t>(cells_.size()));
  if (!added) return it->second;
  Cell& c = cells_.emplace_back();
  c.area = area;
  c.cellSize = cellSize;
  c.look = look;
  c.late = late;
  for (const Material& m : r.materials) {
    if (m.texture.get() == look.texture) c.texture = m.texture;
  }
  return it->second;
}

void StaticBatcher::Join(MeshRenderer& r, const MergedLook& look, glm::ivec2 area, float cellSize) {
  uint32_t index = CellFor(r, look, area, cellSize, false);
  if (cells_[index].mesh) {
    // The area is merged already: a late joiner (a coin come to rest, a tree grown again) goes
    // to the area's small second mesh, so the big one is not remade for it.
    const uint32_t late = CellFor(r, look, area, cellSize, true);
    cells_[index].sibling = static_cast<int32_t>(late);
    index = late;
  }
  // When the cell is full the renderer stays out but keeps its still count, so it tries again on
  // the next Update.
  Add(r, index);
}

bool StaticBatcher::Add(MeshRenderer& r, uint32_t index) {
  Cell& c = cells_[index];
  // partsTaken still counts the parts of members that have left; Merge recounts it.
  if (c.partsTaken + r.mesh->submeshes().size() > kMaxMeshParts) return false;
  c.partsTaken += r.mesh->submeshes().size();
  r.cell_ = static_cast<int32_t>(index);
  r.member_ = static_cast<uint32_t>(c.members.size());
  c.members.push_back(&r);
  c.memberMeshes.push_back(r.mesh.get());
  ++c.joined;
  return true;
}

void StaticBatcher::Leave(MeshRenderer& r) {
  if (r.cell_ < 0) return;
  Cell& c = cells_[static_cast<size_t>(r.cell_)];
  // The entry is blanked, not erased, so the other members' member_ indices stay valid.
  c.members[r.member_] = nullptr;
  ++c.left;
  r.cell_ = -1;
  r.stillFrames_ = 0;
  r.seenVersion_ = UINT32_MAX;
}

void StaticBatcher::Merge(Cell& c, uint32_t index) {
  size_t kept = 0;
  // Closes the gaps in order and renumbers: [A, null, C] becomes [A, C], and C's member_ goes from
  // 2 to 1.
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
  // An emptied cell keeps its place in cells_, as other indices depend on it. Without a mesh it
  // takes new joiners directly again.
  if (kept == 0) {
    c.mesh.reset();
    return;
  }
  std::vector<MeshPart> parts;
  for (size_t i = 0; i < kept; ++i) {
    c.firstPart.push_back(static_cast<uint32_t>(parts.size()));
    for (uint32_t s = 0; s < c.memberMeshes[i]->submeshes().size(); ++s) parts.push_back({c.memberMeshes[i], s});
  }
  // The extra end entry lets member i's parts run from firstPart[i] up to firstPart[i + 1]: meshes
  // with 2 and 1 submeshes give 0, 2, 3.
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

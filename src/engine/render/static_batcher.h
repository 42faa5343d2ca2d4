#pragma once
// Merges a level's still scenery (ground, fences, rocks, trees, buildings) into a few meshes, one
// per square area of the ground and look (merged_mesh.h), so hundreds of props draw in a handful
// of calls, in the shadow map and in the cameras alike.
//
// Nothing has to be marked: a renderer joins once it has stood still for `settleFrames` drawn
// frames, so a level's scenery joins right after load while a walking zombie or a flying coin
// never does. Merged, it is still a part with its own placement and materials, so a tree that
// shakes under the axe or a rock that flashes stays in its batch. It leaves (and is drawn on its
// own at once, to join again once it has been still for a while) when it
// - is disabled, deactivated or destroyed (a felled tree's crown, a building's old level model),
// - gets another mesh, a see-through colour, another texture or unlit flag, other shadow flags
//   or another layer,
// - moves more than half an area away from its area,
// - becomes a part of a MergedModel.
// A renderer enabled again (a building's next level model) is new to it and joins once still.
// What joins an area that is merged already (a coin come to rest, a tree grown again) goes to the
// area's second, small mesh, remade as they join; it moves into the main mesh when that is remade
// (over half its parts have left) or once it has grown to a quarter of it.
#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "engine/render/merged_mesh.h"

namespace eh::render {

class MeshRenderer;

struct StaticBatching {
  bool enabled = true;
  float cellSize = 32;         // [m] side of the square areas scenery is merged by [Limit: > 0]
  uint32_t settleFrames = 30;  // drawn frames a renderer stays still before it joins [Limit: >= 1]
};

class StaticBatcher {
 public:
  struct Cell {
    glm::ivec2 area{0};   // in cells of the size it was made with, on the ground plane (x, z)
    float cellSize = 32;  // [m]
    MergedLook look;
    std::shared_ptr<const Image> texture;   // the look's texture, kept for its batches
    std::shared_ptr<const Mesh> mesh;       // the members as merged; nullptr while it has none
    std::vector<MeshRenderer*> members;     // nullptr: left since the merge (draws nothing)
    std::vector<const Mesh*> memberMeshes;  // the mesh each was merged with
    std::vector<uint32_t> firstPart;        // each member's first part in `mesh`, and the total
    uint32_t joined = 0, left = 0;          // since the last merge
    size_t partsTaken = 0;                  // by the members and those that left since the merge
    bool late = false;                      // an area's second mesh, of renderers that joined late
    int32_t sibling = -1;                   // the area's second cell, when this is its main one
  };

  StaticBatcher() = default;
  StaticBatcher(const StaticBatcher&) = delete;
  StaticBatcher& operator=(const StaticBatcher&) = delete;
  ~StaticBatcher();

  // Brings the cells up to date with the drawn `renderers`: leavers out, the newly still in, and
  // the cells that changed merged again. With batching off, every cell is emptied.
  void Update(const std::vector<MeshRenderer*>& renderers, const StaticBatching& settings);
  // Takes `r` out of its cell; nothing when it is in none.
  void Leave(MeshRenderer& r);

  const std::vector<Cell>& cells() const { return cells_; }
  size_t memberCount() const;

 private:
  using Key = std::tuple<int, int, const Image*, bool, bool, bool, int, float, bool>;
  bool Fits(const MeshRenderer& r, const Cell& cell) const;
  uint32_t CellFor(const MeshRenderer& r, const MergedLook& look, glm::ivec2 area, float cellSize, bool late);
  void Join(MeshRenderer& r, const MergedLook& look, glm::ivec2 area, float cellSize);
  bool Add(MeshRenderer& r, uint32_t index);
  void Merge(Cell& cell, uint32_t index);
  void Clear();

  std::vector<Cell> cells_;
  std::map<Key, uint32_t> byKey_;
};

}  // namespace eh::render

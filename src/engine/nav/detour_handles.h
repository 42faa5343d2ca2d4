#pragma once
// Owning handles for Detour's objects, freed through Detour's own functions.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <memory>

namespace eh::nav {

struct DetourFree {
  void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
  void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
};
using DetourMesh = std::unique_ptr<dtNavMesh, DetourFree>;
using DetourQuery = std::unique_ptr<dtNavMeshQuery, DetourFree>;

// A query object on `mesh` with room for `maxNodes` search nodes; nullptr if Detour refuses.
inline DetourQuery MakeQuery(const dtNavMesh& mesh, int maxNodes) {
  DetourQuery q(dtAllocNavMeshQuery());
  if (!q || dtStatusFailed(q->init(&mesh, maxNodes))) return nullptr;
  return q;
}

}  // namespace eh::nav

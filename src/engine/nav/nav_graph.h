#pragma once
// The navmesh's polygons as a flat graph, rebuilt after every change of the surface: polygons
// numbered densely from 0, with their neighbours, the portal (shared edge) to each and the
// connected area each belongs to. Searches and string pulling run on these arrays instead of
// chasing Detour's tile and link records.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

class dtNavMesh;

namespace eh::nav {

class NavGraph {
 public:
  // Reads every ground polygon of `mesh`.
  void Build(const dtNavMesh& mesh);

  int polygonCount() const { return static_cast<int>(refs_.size()); }
  // The dense index of a Detour polygon id, or -1 if the id is not a polygon of the graph.
  int IndexOf(uint32_t ref) const;
  uint32_t RefOf(int poly) const { return refs_[static_cast<size_t>(poly)]; }

  // Connected areas: two polygons are joined by a walk exactly when their areas are equal.
  int AreaOf(int poly) const { return area_[static_cast<size_t>(poly)]; }
  int areaCount() const { return areaCount_; }

  // Outgoing edges of `poly` are [EdgesBegin(poly), EdgesEnd(poly)).
  int EdgesBegin(int poly) const { return firstEdge_[static_cast<size_t>(poly)]; }
  int EdgesEnd(int poly) const { return firstEdge_[static_cast<size_t>(poly) + 1]; }
  int EdgeTo(int edge) const { return edgeTo_[static_cast<size_t>(edge)]; }
  // The same portal walked the other way, or -1 when the neighbour has no link back.
  int EdgeBack(int edge) const { return edgeBack_[static_cast<size_t>(edge)]; }
  // Portal ends as seen walking out through the edge: left, then right.
  vec3 PortalLeft(int edge) const { return portalLeft_[static_cast<size_t>(edge)]; }
  vec3 PortalRight(int edge) const { return portalRight_[static_cast<size_t>(edge)]; }

  // The polygon's outline, for point-in-polygon tests: [VertsBegin, VertsEnd) of Vert().
  int VertsBegin(int poly) const { return firstVert_[static_cast<size_t>(poly)]; }
  int VertsEnd(int poly) const { return firstVert_[static_cast<size_t>(poly) + 1]; }
  vec3 Vert(int i) const { return verts_[static_cast<size_t>(i)]; }
  // True when `p` lies over the polygon (x and z only, edges included).
  bool Contains(int poly, vec3 p) const;
  // Squared distance in x and z from `p` to the polygon's bounding rectangle (0 inside it).
  float BoundsDistanceSq(int poly, vec3 p) const;

 private:
  const dtNavMesh* mesh_ = nullptr;
  std::vector<int> tileBase_;  // per tile slot: dense index of its polygon 0, or -1
  std::vector<int> tilePolyCount_;
  std::vector<uint32_t> refs_;
  std::vector<int> area_;
  int areaCount_ = 0;
  std::vector<int> firstEdge_;
  std::vector<int> edgeTo_;
  std::vector<int> edgeBack_;
  std::vector<vec3> portalLeft_;
  std::vector<vec3> portalRight_;
  std::vector<int> firstVert_;
  std::vector<vec3> verts_;
  std::vector<vec2> boundsMin_;
  std::vector<vec2> boundsMax_;
};

}  // namespace eh::nav

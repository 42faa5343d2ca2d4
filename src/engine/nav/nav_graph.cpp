/*
 * Flattens a Detour mesh into dense arrays that searches can index directly. Build first numbers
 * the polygons of all tiles, then records outlines, bounds and outgoing edges, then pairs each
 * edge with its way back, and finally flood-fills connected areas; each pass reads what the ones
 * before it wrote. Edges and vertices are stored back to back, with an offset per polygon and one
 * closing offset. Dense indices hold only until the next Build, and the mesh pointer kept for
 * IndexOf must stay valid as long as lookups are made.
 */
#include "engine/nav/nav_graph.h"

#include <DetourNavMesh.h>

#include <algorithm>

namespace eh::nav {

namespace {

vec3 ToVec(const float* p) { return {p[0], p[1], p[2]}; }

// The ends of the shared edge that a link crosses, seen from the polygon that owns the link.
// A link across a tile border may cover only part of the edge (bmin..bmax of 255).
void PortalOf(const dtMeshTile& tile, const dtPoly& poly, const dtLink& link, vec3& left, vec3& right) {
  // The edge runs from vertex `edge` to the next one, and the modulo wraps the last edge back to
  // vertex 0.
  const int v0 = poly.verts[link.edge];
  const int v1 = poly.verts[(link.edge + 1) % poly.vertCount];
  left = ToVec(&tile.verts[v0 * 3]);
  right = ToVec(&tile.verts[v1 * 3]);
  // Side 0xff marks a link inside one tile, which always spans the whole edge. For a border link
  // with bmin 51 and bmax 204, an edge from x = 0 to x = 10 is cut to x = 2 to x = 8.
  if (link.side != 0xff && (link.bmin != 0 || link.bmax != 255)) {
    constexpr float s = 1.0f / 255.0f;
    const vec3 a = left;
    const vec3 b = right;
    left = a + (b - a) * (link.bmin * s);
    right = a + (b - a) * (link.bmax * s);
  }
}

}  // namespace

void NavGraph::Build(const dtNavMesh& mesh) {
  mesh_ = &mesh;
  const int maxTiles = mesh.getMaxTiles();
  tileBase_.assign(static_cast<size_t>(maxTiles), -1);
  tilePolyCount_.assign(static_cast<size_t>(maxTiles), 0);
  refs_.clear();
  firstEdge_.clear();
  edgeTo_.clear();
  portalLeft_.clear();
  portalRight_.clear();
  firstVert_.clear();
  verts_.clear();
  boundsMin_.clear();
  boundsMax_.clear();

  for (int t = 0; t < maxTiles; ++t) {
    const dtMeshTile* tile = mesh.getTile(t);
    // Empty tile slots have no header. They keep base -1, which IndexOf reads as "no polygon
    // here".
    if (!tile || !tile->header) continue;
    // Numbering is finished for every tile before any edge is read, because links may point into
    // tiles that come later in this loop.
    tileBase_[static_cast<size_t>(t)] = static_cast<int>(refs_.size());
    tilePolyCount_[static_cast<size_t>(t)] = tile->header->polyCount;
    const dtPolyRef base = mesh.getPolyRefBase(tile);
    for (int i = 0; i < tile->header->polyCount; ++i) refs_.push_back(base | static_cast<dtPolyRef>(i));
  }

  // Edges: the links of each polygon, in Detour's order.
  const size_t n = refs_.size();
  std::vector<int> neighbourRefs;
  for (size_t p = 0; p < n; ++p) {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    mesh.getTileAndPolyByRefUnsafe(refs_[p], &tile, &poly);
    // Offsets are pushed for every polygon, even one that ends up with no edges, so that entry p
    // always belongs to polygon p.
    firstEdge_.push_back(static_cast<int>(edgeTo_.size()));
    firstVert_.push_back(static_cast<int>(verts_.size()));
    vec2 lo{INFINITY}, hi{-INFINITY};
    for (int v = 0; v < poly->vertCount; ++v) {
      const vec3 q = ToVec(&tile->verts[poly->verts[v] * 3]);
      verts_.push_back(q);
      lo = glm::min(lo, vec2(q.x, q.z));
      hi = glm::max(hi, vec2(q.x, q.z));
    }
    boundsMin_.push_back(lo);
    boundsMax_.push_back(hi);
    // Other polygon types, such as off-mesh connections, keep their index and outline but get no
    // outgoing edges.
    if (poly->getType() != DT_POLYTYPE_GROUND) continue;
    for (unsigned int k = poly->firstLink; k != DT_NULL_LINK; k = tile->links[k].next) {
      const dtLink& link = tile->links[k];
      const int to = IndexOf(link.ref);
      if (to < 0) continue;
      vec3 left, right;
      PortalOf(*tile, *poly, link, left, right);
      edgeTo_.push_back(to);
      portalLeft_.push_back(left);
      portalRight_.push_back(right);
    }
  }
  // The closing offsets let EdgesEnd and VertsEnd read entry poly + 1 for the last polygon too.
  firstEdge_.push_back(static_cast<int>(edgeTo_.size()));
  firstVert_.push_back(static_cast<int>(verts_.size()));

  edgeBack_.assign(edgeTo_.size(), -1);
  for (size_t p = 0; p < n; ++p) {
    for (int e = firstEdge_[p]; e < firstEdge_[p + 1]; ++e) {
      const int q = edgeTo_[static_cast<size_t>(e)];
      // Looks for p among the neighbour's own edges. The entry stays -1 if there is none, which
      // makes the edge one-way.
      for (int b = EdgesBegin(q); b < EdgesEnd(q); ++b) {
        if (edgeTo_[static_cast<size_t>(b)] == static_cast<int>(p)) {
          edgeBack_[static_cast<size_t>(e)] = b;
          break;
        }
      }
    }
  }

  // Connected areas over the edges that can be walked both ways.
  area_.assign(n, -1);
  areaCount_ = 0;
  std::vector<int> stack;
  for (size_t start = 0; start < n; ++start) {
    if (area_[start] >= 0) continue;
    const int id = areaCount_++;
    area_[start] = id;
    stack.push_back(static_cast<int>(start));
    while (!stack.empty()) {
      const int p = stack.back();
      stack.pop_back();
      for (int e = EdgesBegin(p); e < EdgesEnd(p); ++e) {
        const int q = edgeTo_[static_cast<size_t>(e)];
        if (edgeBack_[static_cast<size_t>(e)] < 0 || area_[static_cast<size_t>(q)] >= 0) continue;
        // Labelled when pushed rather than when popped, so no polygon enters the stack twice.
        area_[static_cast<size_t>(q)] = id;
        stack.push_back(q);
      }
    }
  }
}

int NavGraph::IndexOf(uint32_t ref) const {
  if (!mesh_ || ref == 0) return -1;
  unsigned int salt = 0, it = 0, ip = 0;
  mesh_->decodePolyId(ref, salt, it, ip);
  if (it >= tileBase_.size()) return -1;
  const int base = tileBase_[it];
  if (base < 0 || static_cast<int>(ip) >= tilePolyCount_[it]) return -1;
  const int index = base + static_cast<int>(ip);
  // The position alone is not enough: Detour changes a tile's salt when it is removed, so an id
  // from before a rebuild can decode to a valid slot and still differ from the stored one. For
  // base 40 and polygon 3 the index is 43.
  return refs_[static_cast<size_t>(index)] == ref ? index : -1;
}

bool NavGraph::Contains(int poly, vec3 p) const {
  // Convex: inside when `p` is on the same side of every edge (either winding).
  const int begin = VertsBegin(poly);
  const int end = VertsEnd(poly);
  bool anyLeft = false;
  bool anyRight = false;
  // j trails i by one and starts at the last vertex, so the closing edge is tested first. A point
  // exactly on an edge's line gives cross 0 and sets neither flag, which is why edges count as
  // inside.
  for (int i = begin, j = end - 1; i < end; j = i++) {
    const vec3 a = verts_[static_cast<size_t>(j)];
    const vec3 b = verts_[static_cast<size_t>(i)];
    const float cross = (b.x - a.x) * (p.z - a.z) - (b.z - a.z) * (p.x - a.x);
    anyLeft |= cross > 0;
    anyRight |= cross < 0;
  }
  return !(anyLeft && anyRight);
}

float NavGraph::BoundsDistanceSq(int poly, vec3 p) const {
  const vec2 q{p.x, p.z};
  // On each axis at most one difference is positive, and inside both are clamped to 0. For bounds
  // (0, 0) to (2, 2) and a point at x 5, z 1 the result is 3 * 3 = 9. The rectangle encloses the
  // polygon, so this never exceeds the true squared distance.
  const vec2 d =
      glm::max(glm::max(boundsMin_[static_cast<size_t>(poly)] - q, q - boundsMax_[static_cast<size_t>(poly)]), vec2(0));
  return glm::dot(d, d);
}

}  // namespace eh::nav

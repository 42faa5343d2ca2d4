/*
 * Builds convex clip polygons and cuts UI geometry against them on the CPU. SetPoints turns
 * corners into counter-clockwise points with one inward plane per edge, and the later tests read
 * the sign of Side against those planes, zero or more being inside. Intersect and Clip cut by one
 * edge at a time and feed the result of each cut into the next. Unbounded and empty regions have
 * no planes to test, so the queries settle those two cases before their edge loops.
 */
#include "engine/ui/clip_region.h"

#include <algorithm>
#include <glm/glm.hpp>

namespace eh::ui {

namespace {

// Shoelace sum: the corners (0,0), (1,0), (1,1), (0,1) give +1 and the reverse order gives -1,
// which is how SetPoints learns the winding.
float SignedArea(const glm::vec2* p, int n) {
  float a = 0;
  for (int i = 0; i < n; ++i) {
    const glm::vec2 u = p[i];
    const glm::vec2 v = p[(i + 1) % n];
    a += u.x * v.y - v.x * u.y;
  }
  return a * 0.5f;
}

render::UiVertex LerpVertex(const render::UiVertex& a, const render::UiVertex& b, float t) {
  return {glm::mix(a.position, b.position, t), glm::mix(a.uv, b.uv, t), glm::mix(a.color, b.color, t)};
}

}  // namespace

ClipRegion ClipRegion::Quad(const std::array<glm::vec2, 4>& corners) {
  ClipRegion r;
  r.unbounded_ = false;
  r.SetPoints(corners.data(), 4);
  return r;
}

void ClipRegion::SetPoints(const glm::vec2* points, int count) {
  count_ = 0;
  // The test below is a negated "greater than" so that a NaN area also leaves the region empty.
  const float area = SignedArea(points, count);
  // A flattened mask (scale 0, zero width) lets nothing through.
  if (!(std::abs(area) > 1e-8f)) return;
  count_ = std::min(count, kMaxPoints);
  for (int i = 0; i < count_; ++i) points_[i] = area > 0 ? points[i] : points[count - 1 - i];
  for (int i = 0; i < count_; ++i) {
    const glm::vec2 a = points_[i];
    const glm::vec2 b = points_[(i + 1) % count_];
    glm::vec2 n(a.y - b.y, b.x - a.x);  // left of a->b is inside for counter-clockwise corners
    const float len = glm::length(n);
    // A repeated corner gets a zero normal, so its Side is 0 everywhere and that edge cuts
    // nothing.
    n = len > 0 ? n / len : glm::vec2(0);
    planes_[i] = glm::vec3(n, -glm::dot(n, a));
  }
}

ClipRegion ClipRegion::Intersect(const ClipRegion& other) const {
  if (unbounded_) return other;
  if (other.unbounded_) return *this;
  ClipRegion r;
  r.unbounded_ = false;
  if (empty() || other.empty()) return r;
  // Sutherland-Hodgman on the corners of `other` against each edge of this region.
  std::array<glm::vec2, 2 * kMaxPoints + 2> a{}, b{};
  int n = other.count_;
  std::copy_n(other.points_.begin(), n, a.begin());
  for (int e = 0; e < count_ && n > 0; ++e) {
    int m = 0;
    for (int i = 0; i < n; ++i) {
      const glm::vec2 p = a[i];
      const glm::vec2 q = a[(i + 1) % n];
      const float dp = Side(e, p);
      const float dq = Side(e, q);
      if (dp >= 0) b[m++] = p;
      // The signs differ here, so the divisor cannot be zero: dp = 3 and dq = -1 put the cut at t
      // = 0.75 from p to q.
      if ((dp >= 0) != (dq >= 0) && m < static_cast<int>(b.size())) b[m++] = glm::mix(p, q, dp / (dp - dq));
    }
    n = std::min(m, static_cast<int>(a.size()));
    std::copy_n(b.begin(), n, a.begin());
  }
  if (n >= 3) r.SetPoints(a.data(), std::min(n, kMaxPoints));
  return r;
}

bool ClipRegion::Contains(glm::vec2 p) const {
  if (unbounded_) return true;
  if (empty()) return false;
  for (int e = 0; e < count_; ++e) {
    if (Side(e, p) < 0) return false;
  }
  return true;
}

// Outside needs one edge with every vertex beyond it. A polygon that misses the region near a
// corner can still come back as Partial, and Clip then returns 0 for it.
ClipRegion::Relation ClipRegion::Classify(const render::UiVertex* vertices, int count) const {
  if (unbounded_) return Relation::Inside;
  if (empty()) return Relation::Outside;
  bool allInside = true;
  for (int e = 0; e < count_; ++e) {
    int outside = 0;
    for (int i = 0; i < count; ++i) outside += Side(e, vertices[i].position) < 0;
    if (outside == count) return Relation::Outside;
    allInside = allInside && outside == 0;
  }
  return allInside ? Relation::Inside : Relation::Partial;
}

int ClipRegion::Clip(const render::UiVertex* vertices, int count, render::UiVertex* out) const {
  if (empty()) return 0;
  std::array<render::UiVertex, kMaxClipOutput> scratch;
  std::copy_n(vertices, count, out);
  int n = count;
  if (unbounded_) return n;
  for (int e = 0; e < count_ && n > 0; ++e) {
    int m = 0;
    for (int i = 0; i < n; ++i) {
      const render::UiVertex& p = out[i];
      const render::UiVertex& q = out[(i + 1) % n];
      const float dp = Side(e, p.position);
      const float dq = Side(e, q.position);
      // Written to scratch because p and q are references into `out`, which has to stay intact
      // until this edge is finished.
      if (dp >= 0 && m < kMaxClipOutput) scratch[m++] = p;
      if ((dp >= 0) != (dq >= 0) && m < kMaxClipOutput) scratch[m++] = LerpVertex(p, q, dp / (dp - dq));
    }
    n = m;
    std::copy_n(scratch.begin(), n, out);
  }
  return n >= 3 ? n : 0;
}

}  // namespace eh::ui

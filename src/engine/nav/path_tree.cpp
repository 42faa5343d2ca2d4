#include "engine/nav/path_tree.h"

#include <algorithm>
#include <functional>

namespace eh::nav {

namespace {

vec3 Middle(const NavGraph& g, int edge) { return (g.PortalLeft(edge) + g.PortalRight(edge)) * 0.5f; }

}  // namespace

void PathTree::Build(const NavGraph& graph, Scratch& s) {
  const auto edges = static_cast<size_t>(graph.EdgesBegin(graph.polygonCount()));
  cost_.assign(edges, INFINITY);
  next_.assign(edges, -1);
  s.heap.clear();
  const auto later = std::greater<std::pair<float, int>>();
  auto push = [&](int edge, float cost, int next) {
    if (cost >= cost_[static_cast<size_t>(edge)]) return;
    cost_[static_cast<size_t>(edge)] = cost;
    next_[static_cast<size_t>(edge)] = next;
    s.heap.emplace_back(cost, edge);
    std::push_heap(s.heap.begin(), s.heap.end(), later);
  };

  // Seeds: every portal into the root, measured straight to the root point.
  for (int e = graph.EdgesBegin(root_); e < graph.EdgesEnd(root_); ++e) {
    const int in = graph.EdgeBack(e);
    if (in >= 0) push(in, glm::distance(Middle(graph, in), rootPoint_), -1);
  }
  while (!s.heap.empty()) {
    std::pop_heap(s.heap.begin(), s.heap.end(), later);
    const auto [cost, e] = s.heap.back();
    s.heap.pop_back();
    if (cost > cost_[static_cast<size_t>(e)]) continue;  // a stale entry
    // `e` enters polygon q from p: every portal into p (but back out of q) can lead on into e.
    const int q = graph.EdgeTo(e);
    const int back = graph.EdgeBack(e);
    if (back < 0) continue;
    const int p = graph.EdgeTo(back);
    if (p == root_) continue;  // walks that reach the root end there
    const vec3 mid = Middle(graph, e);
    for (int out = graph.EdgesBegin(p); out < graph.EdgesEnd(p); ++out) {
      if (graph.EdgeTo(out) == q) continue;
      const int in = graph.EdgeBack(out);
      if (in < 0) continue;
      push(in, cost + glm::distance(Middle(graph, in), mid), e);
    }
  }
}

int PathTree::FirstEdge(const NavGraph& graph, int start, vec3 from) const {
  if (start == root_) return -1;
  int best = -1;
  float bestCost = INFINITY;
  for (int e = graph.EdgesBegin(start); e < graph.EdgesEnd(start); ++e) {
    const float rest = cost_[static_cast<size_t>(e)];
    if (rest == INFINITY) continue;
    const float c = glm::distance(from, Middle(graph, e)) + rest;
    if (c < bestCost) {
      bestCost = c;
      best = e;
    }
  }
  return best;
}

}  // namespace eh::nav

#pragma once
// A value that changes over a 0..1 span (a particle's life): keys in ascending `t`, linear in
// between, held flat before the first and after the last key. With no keys it is `fallback`.
#include <algorithm>
#include <vector>

#include <glm/glm.hpp>

namespace eh::render {

template <class T>
struct Ramp {
  struct Key {
    float t;  // [0..1]
    T value;
  };
  std::vector<Key> keys;

  T Evaluate(float t, T fallback) const {
    if (keys.empty()) return fallback;
    if (t <= keys.front().t) return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i) {
      if (t <= keys[i].t) {
        const Key& a = keys[i - 1];
        const Key& b = keys[i];
        const float span = b.t - a.t;
        return span > 0 ? glm::mix(a.value, b.value, (t - a.t) / span) : b.value;
      }
    }
    return keys.back().value;
  }

  // Puts keys in ascending `t` (content may list them in any order).
  void Sort() {
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.t < b.t; });
  }
};

using Gradient = Ramp<glm::vec4>;  // colour over a span
using Curve = Ramp<float>;         // a multiplier over a span

}  // namespace eh::render

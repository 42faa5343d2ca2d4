#pragma once
// Which physics layers meet which: a symmetric 32x32 table that a level sets from its content.
// Layers are the scene objects' (GameObject::layer(), 0..31).
#include <array>
#include <cstdint>

namespace eh {

// A set of layers, bit i for layer i.
using LayerMask = uint32_t;
inline constexpr int kLayerCount = 32;
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;

// The mask of one layer; 0 for a number outside 0..31.
constexpr LayerMask LayerBit(int layer) {
  return layer >= 0 && layer < kLayerCount ? LayerMask{1} << layer : LayerMask{0};
}

class LayerMatrix {
 public:
  // Every layer meets every layer.
  LayerMatrix() { rows_.fill(kAllLayers); }

  // Layers outside 0..31 meet nothing.
  bool Collide(int a, int b) const { return (MaskOf(a) & LayerBit(b)) != 0; }
  // The layers that `layer` meets; 0 outside 0..31.
  LayerMask MaskOf(int layer) const { return layer >= 0 && layer < kLayerCount ? rows_[layer] : 0; }

  // Sets both (a, b) and (b, a). False, and nothing changed, when a layer is outside 0..31
  // (content gives layer numbers, so a wrong one is reported by the caller, not fatal).
  bool Set(int a, int b, bool collide);

  bool operator==(const LayerMatrix&) const = default;

 private:
  std::array<LayerMask, kLayerCount> rows_;
};

}  // namespace eh

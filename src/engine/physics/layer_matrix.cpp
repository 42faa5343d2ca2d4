/*
 * Writes both halves of the table together, so Collide answers the same for either order of
 * layers.
 */
#include "engine/physics/layer_matrix.h"

namespace eh {

bool LayerMatrix::Set(int a, int b, bool collide) {
  if (LayerBit(a) == 0 || LayerBit(b) == 0) return false;
  if (collide) {
    rows_[a] |= LayerBit(b);
    rows_[b] |= LayerBit(a);
  } else {
    rows_[a] &= ~LayerBit(b);
    rows_[b] &= ~LayerBit(a);
  }
  return true;
}

}  // namespace eh

#pragma once
// The physics settings of a level file, under "physics":
//   "physics": {"layers": [
//     {"layer": 3, "collidesWith": [0, 8, 9, 21]},   // meets exactly these layers
//     {"layer": 7, "ignores": [3, 8, 9, 21]}]}        // meets every layer but these
// Every layer meets every layer unless a rule says otherwise; rules apply in order, and each
// pair is symmetric (layer 3 ignoring 11 is layer 11 ignoring 3).
#include "content/read_context.h"
#include "engine/core/scene.h"
#include "engine/physics/layer_matrix.h"

namespace eh::content {

// A list of layer numbers as a mask: [11, 22]. Numbers outside 0..31 are errors.
bool ReadLayerMask(const Json& j, LayerMask& out, ReadContext& c);

// Reads `j` (the value of "physics") and applies it to the scene's physics world. Broken rules
// are reported in `c` and left out.
void ReadLevelPhysics(const Json& j, Scene& scene, ReadContext& c);

}  // namespace eh::content

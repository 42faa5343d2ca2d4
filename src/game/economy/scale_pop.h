#pragma once
// The scale pop of something that appears or levels up: at once to 0.1, out to 1.3 in 0.35 s,
// back to 1 in 0.1 s (0.45 s in all). The sequence dies with the object.
#include "engine/tween/sequence.h"

namespace eh {
class Transform;
}

namespace eh::game {

tween::Sequence ScalePop(Transform& transform);

}  // namespace eh::game

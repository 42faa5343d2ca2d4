#pragma once
#include <cstdint>

namespace eh {

// The solids a collider can be. A character controller is an upright capsule.
enum class ColliderShape : uint8_t { Sphere, Box, Capsule };

}  // namespace eh

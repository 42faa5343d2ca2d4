/*
 * Finds a hit's object through its collider, which must be set.
 */
#include "engine/physics/raycast_hit.h"

#include "engine/physics/collider.h"

namespace eh {

GameObject& RaycastHit::gameObject() const { return collider->gameObject(); }

}  // namespace eh

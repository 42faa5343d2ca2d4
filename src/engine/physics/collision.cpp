/*
 * Finds the object behind a touch through `collider`, which must be set.
 */
#include "engine/physics/collision.h"

#include "engine/physics/collider.h"

namespace eh {

GameObject& Collision::gameObject() const { return collider->gameObject(); }

}  // namespace eh

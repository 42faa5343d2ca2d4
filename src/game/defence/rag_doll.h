#pragma once
// A dead zombie falls as a rag doll: its bones are rigid bodies, each with its collider, held
// to its parent bone by a joint.
//
// While the zombie lives, its bones are kinematic bodies that are dormant while kinematic: they
// follow the animation and are out of the physics world with their colliders and joints, so a
// thousand live zombies cost no body simulation and no joint solving. Death makes every bone
// non-kinematic, which wakes the rag doll where the animation left it; the joints hold from the
// pose the bones were authored in.
#include <string>
#include <vector>

#include "engine/core/ref.h"

namespace eh {
class Rigidbody;
}

namespace eh::game {

// What keeps `bones` from being a rag doll held asleep (a bone missing, or one that is not a
// kinematic body dormant while kinematic), for the content check; "" when they are held.
std::string RagDollHeldProblem(const std::vector<Ref<Rigidbody>>& bones);

// Lets the rag doll fall: every bone made non-kinematic.
void ReleaseRagDoll(const std::vector<Ref<Rigidbody>>& bones);

}  // namespace eh::game

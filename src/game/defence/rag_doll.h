#pragma once
// A dead zombie falls as a rag doll: its bones are rigid bodies, each with its collider, held
// to its parent bone by a joint.
//
// While the zombie lives, its bones' bodies, colliders and joints are switched off (authored
// with "enabled": false), so they are out of the physics world: a thousand live zombies cost no
// body simulation and no joint solving. Death switches them on; each joint is then made from
// the pose the body has at that moment, which becomes its rest pose.
//
// Everything that knows how a rag doll is held asleep is in this file pair.
#include <string>
#include <vector>

#include "engine/core/ref.h"

namespace eh {
class Rigidbody;
}

namespace eh::game {

// What keeps `bones` from being a held rag doll (a bone missing, or a body, collider or joint
// of a bone switched on), for the content check; "" when they are held.
std::string RagDollHeldProblem(const std::vector<Ref<Rigidbody>>& bones);

// Lets the rag doll fall: every bone's colliders, its body (not kinematic) and its joints on.
void ReleaseRagDoll(const std::vector<Ref<Rigidbody>>& bones);

}  // namespace eh::game

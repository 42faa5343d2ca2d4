/*
 * Checks a list of bones, reporting only the first bad one by its index, and later frees those
 * same bones to fall.
 */
#include "game/defence/rag_doll.h"

#include "engine/core/game_object.h"
#include "engine/physics/rigidbody.h"

namespace eh::game {

std::string RagDollHeldProblem(const std::vector<Ref<Rigidbody>>& bones) {
  for (size_t i = 0; i < bones.size(); ++i) {
    const Rigidbody* bone = bones[i].get();
    const std::string which = "bone " + std::to_string(i);
    if (!bone) return which + " is missing";
    // Either flag alone is not enough: a kinematic body that isn't dormant stays in the physics
    // world.
    if (!bone->isKinematic() || !bone->dormantWhileKinematic()) {
      return which + " ('" + bone->gameObject().name() +
             "'): its Rigidbody must start kinematic and dormant while kinematic (\"isKinematic\": true, "
             "\"dormantWhileKinematic\": true)";
    }
  }
  // An empty list also ends here and passes.
  return "";
}

void ReleaseRagDoll(const std::vector<Ref<Rigidbody>>& bones) {
  for (const Ref<Rigidbody>& ref : bones) {
    if (Rigidbody* bone = ref.get()) bone->SetKinematic(false);
  }
}

}  // namespace eh::game

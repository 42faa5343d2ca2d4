#include "game/defence/rag_doll.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"

namespace eh::game {

std::string RagDollHeldProblem(const std::vector<Ref<Rigidbody>>& bones) {
  for (size_t i = 0; i < bones.size(); ++i) {
    const Rigidbody* bone = bones[i].get();
    const std::string which = "bone " + std::to_string(i);
    if (!bone) return which + " is missing";
    const GameObject& part = bone->gameObject();
    const std::string named = which + " ('" + part.name() + "')";
    if (bone->enabled()) return named + ": its Rigidbody must start switched off (\"enabled\": false)";
    for (const Collider* c : part.GetComponents<Collider>()) {
      if (c->enabled()) return named + ": its colliders must start switched off (\"enabled\": false)";
    }
    for (const Joint* j : part.GetComponents<Joint>()) {
      if (j->enabled()) return named + ": its joints must start switched off (\"enabled\": false)";
    }
  }
  return "";
}

void ReleaseRagDoll(const std::vector<Ref<Rigidbody>>& bones) {
  for (const Ref<Rigidbody>& ref : bones) {
    Rigidbody* bone = ref.get();
    if (!bone) continue;
    for (Collider* c : bone->gameObject().GetComponents<Collider>()) c->SetEnabled(true);
    bone->SetKinematic(false);
    bone->SetEnabled(true);
  }
  // Joints last: each holds two bodies that are both in the world now.
  for (const Ref<Rigidbody>& ref : bones) {
    if (Rigidbody* bone = ref.get()) {
      for (Joint* j : bone->gameObject().GetComponents<Joint>()) j->SetEnabled(true);
    }
  }
}

}  // namespace eh::game

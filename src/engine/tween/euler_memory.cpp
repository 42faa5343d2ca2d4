/*
 * Remembers the Euler angles last set on each object together with the rotation they gave.
 * SetLocalAngles stores both, and LocalAngles returns the angles only while the object still has
 * exactly that rotation.
 */
#include "engine/tween/euler_memory.h"

#include "engine/core/game_object.h"
#include "engine/tween/motion.h"

namespace eh::tween::detail {

vec3 EulerMemory::LocalAngles(const GameObject& object) const {
  const quat now = object.transform().localRotation();
  const auto it = entries_.find(object.handle().index);
  if (it != entries_.end() && it->second.generation == object.handle().generation && it->second.written == now) {
    return it->second.degrees;
  }
  return ToEulerDegrees(now);
}

EulerMemory::Entry& EulerMemory::EntryOf(const GameObject& object) {
  // An object's slot is reused once it is gone; the generation tells the new one apart.
  Entry& e = entries_[object.handle().index];
  if (e.generation != object.handle().generation) e = Entry{object.handle().generation};
  return e;
}

void EulerMemory::SetLocalAngles(GameObject& object, Entry& entry, vec3 degrees) {
  Transform& t = object.transform();
  t.SetLocalRotation(EulerTurn(degrees));
  // Read back from the transform because LocalAngles compares against this same getter with exact
  // equality.
  entry.written = t.localRotation();
  entry.degrees = degrees;
}

}  // namespace eh::tween::detail

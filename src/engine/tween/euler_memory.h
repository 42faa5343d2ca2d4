#pragma once
// Internal: the Euler angles that full-way rotation tweens last wrote, per object. A rotation
// does not keep the angles it was made from (450 degrees about X reads back as 90), yet a
// barrel spun to 90, 180, ... 450 must turn a quarter each time, so a full-way tween starts
// from the angles the previous one ended on, as long as nothing else has turned the object
// since. Otherwise it starts from the angles of the object's rotation.
#include <cstdint>
#include <unordered_map>

#include "engine/core/math.h"

namespace eh {
class GameObject;
}

namespace eh::tween::detail {

class EulerMemory {
 public:
  struct Entry {
    uint32_t generation = 0;
    quat written{1, 0, 0, 0};
    vec3 degrees{0};
  };

  // [degrees] Where a full-way rotation of `object`'s local rotation starts.
  vec3 LocalAngles(const GameObject& object) const;
  // The entry `object`'s angles are kept in; it stays put for the life of the memory.
  Entry& EntryOf(const GameObject& object);
  // Sets `object`'s local rotation to `degrees` and remembers them in its `entry`.
  static void SetLocalAngles(GameObject& object, Entry& entry, vec3 degrees);

 private:
  std::unordered_map<uint32_t, Entry> entries_;  // by object handle slot
};

}  // namespace eh::tween::detail

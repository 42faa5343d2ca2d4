#pragma once
// The small item that flies from above the player into a zone or a storage: one per launched
// unit of payment. Its template carries a trigger collider (on a body, so zones see it) and the
// tag "ResourceItemSmall"; the zone it lands in counts it and destroys it.
#include <cstdint>

#include "engine/core/game_object.h"
#include "game/core/enums.h"

namespace eh::audio {
class AudioSource;
}

namespace eh::game {

class ResourceItemSmall : public Component {
 public:
  ResourceType type = ResourceType::GOLD;  // authored; equal to the template's place in the list
  int32_t value = 1;                       // authored; units of the resource one item carries [Limit: >= 1]
  Ref<audio::AudioSource> audioSource;     // authored on the template; not driven by the code

  // Turns the item at random and sends it on a 0.2 s jump (2 m high) to where `_buildingArea`
  // is now; the item is destroyed when the flight ends, landed or not.
  void Init(Transform& _buildingArea);
};

}  // namespace eh::game

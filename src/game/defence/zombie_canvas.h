#pragma once
// The small world-space health bar that floats with one zombie: its red fill drops at once on a
// hit, and the white strip behind it trails it (see trailing_strip.h). The zombie makes it on
// its first hit or the first time a turret or the player picks it out, and destroys it at its
// death; a bar whose zombie is gone removes itself.
//
// The bar hides itself once `timeToHide` has passed without a hit or a look (the zombie's
// ShowCanvas and Refresh start the count again), so a crowd does not keep a bar over every
// zombie ever shot at.
#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/trailing_strip.h"

namespace eh::game {

class ZombieMovement;

class ZombieCanvas : public Component {
 public:
  Ref<ZombieMovement> zombie;        // set by the zombie that made the bar
  float timeToHide = 3;              // [s] the bar hides this long after the last hit or look [Limit: > 0]
  Ref<ui::RectTransform> redMask;    // the health fill, anchored left; its right edge moves
  Ref<ui::RectTransform> whiteMask;  // the trailing strip behind it
  float whiteSpeed = 100;            // [UI units/s] sliding speed of the strip [Limit: > 0]
  float width = 100;                 // [UI units] the fill's full width [Limit: > 0]
  float hideInSeconds = 0;           // [s] left until the bar hides
  TrailingStrip white;               // the state of whiteMask's catch-up

  void Start() override;
  void FixedUpdate() override;
  void LateUpdate() override;
  void OnDisable() override;

  // `_progress` is the zombie's health over its full health [0..1].
  void UpdateHealth(float _progress);
  // Starts the count to hiding again.
  void Refresh() { hideInSeconds = timeToHide; }
};

}  // namespace eh::game

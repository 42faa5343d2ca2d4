/*
 * Chains three scale tweens into one sequence tied to the object and returns it to the caller.
 */
#include "game/economy/scale_pop.h"

#include "engine/core/game_object.h"
#include "engine/tween/transform_tweens.h"

namespace eh::game {

tween::Sequence ScalePop(Transform& transform) {
  tween::Sequence pop(transform.gameObject());
  // Zero length: it sets the starting size, so the growth begins at 0.1 whatever the scale was.
  pop.Append(tween::Scale(transform, 0.1f, 0))
      .Append(tween::Scale(transform, 1.3f, 0.35f))
      .Append(tween::Scale(transform, 1.0f, 0.1f));
  return pop;
}

}  // namespace eh::game

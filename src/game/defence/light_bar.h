#pragma once
// The campfire's gauge on the HUD: the logs in its storage, the burning log's progress, a
// half-circle dial of all the fuel left and a lit or dark fire icon. It hands the fuel fraction
// to the level's lighting.
//
// The fuel fraction is (logs in store + what is left of the burning log) / (capacity + 1): the
// extra one counts the burning log, so a full storage with a fresh log gives 1.
#include <cstdint>

#include "engine/core/game_object.h"

namespace eh::anim {
class Animator;
}
namespace eh::ui {
class Image;
class Text;
}  // namespace eh::ui

namespace eh::game {

class LightBar : public Component {
 public:
  Ref<ui::Text> logsAmount;              // authored; the logs in store, in decimal
  Ref<ui::Image> logProgresBar;          // authored; its fill is the burning log's progress
  Ref<GameObject> redBg;                 // authored; shown while the storage holds no log
  Ref<GameObject> activeCampfireIcon;    // authored; the fire burns
  Ref<GameObject> inactiveCampfireIcon;  // authored; the fire is out
  Ref<GameObject> arrow;                 // authored; the dial's needle: 0 degrees empty, -180 full
  Ref<anim::Animator> warningAnim;       // authored; blinks while the storage holds no log
  int32_t amount = 0;                    // the logs last shown

  // With a capacity of 1 or more: the log bar shows `_progress` [0..1], the needle the fuel
  // fraction (logs last shown + `_progress`) / (`_storageCapacity` + 1), which goes to the
  // level's lighting. With a capacity of 0 or less nothing changes.
  void SetLogProgress(float _progress, int32_t _storageCapacity);
  // Shows `_amount` logs; at 0 the red background shows and blinks, above 0 it goes.
  void SetLogsAmount(int32_t _amount);
  // The burning fire's icon shows.
  void LightsOn();
  // The dark fire's icon shows.
  void LightsOff();
};

// The fuel fraction the gauge shows and the lighting follows.
float FuelFraction(int32_t logs, float progress, int32_t capacity);

}  // namespace eh::game

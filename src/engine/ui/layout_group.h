#pragma once
// Lines up the active children of its object in a row or a column, centred in the object's
// rectangle: a zone's price labels, a card's price entries. A hidden child takes no room, so the
// row closes up when an entry hides itself. Children without a RectTransform are left alone.
//
// It arranges in LateUpdate (after everything that frame showed, hid or added children) and
// on Arrange. Each child is anchored at the middle of the parent with its own size and pivot;
// only its anchors and anchored position are written.
#include "engine/core/component.h"

namespace eh::ui {

class LayoutGroup final : public Component {
 public:
  enum class Direction : uint8_t { Horizontal, Vertical };  // left to right, top to bottom

  Direction direction = Direction::Horizontal;
  float spacing = 0;  // [canvas units] between neighbours [Limit: >= 0]

  void LateUpdate() override { Arrange(); }
  void Arrange();
};

}  // namespace eh::ui

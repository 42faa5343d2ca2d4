#pragma once
// Clips everything below its object to its object's rectangle (after scale and rotation, and
// inside any mask above). A health bar is a mask whose right edge offset moves over a full-width
// fill image, so the fill is cut, not squeezed. Pointers outside the mask do not reach the
// buttons it clips.
#include "engine/ui/ui_component.h"

namespace eh::ui {

class Mask final : public UiComponent {
 public:
  Mask() : UiComponent(Kind::Mask) {}

  // Draw the graphic on the mask's own object too (it is never clipped by its own mask).
  bool showMaskGraphic = true;
};

}  // namespace eh::ui

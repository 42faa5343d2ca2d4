#pragma once
// Base of the UI toolkit's components. The canvas walk finds an object's UI parts with one
// cast per component and a switch on `kind`, instead of a search per part type.
#include <cstdint>

#include "engine/core/component.h"

namespace eh::ui {

class UiComponent : public Component {
 public:
  enum class Kind : uint8_t { Rect, Graphic, Mask, Button, Canvas };
  Kind kind() const { return kind_; }

 protected:
  explicit UiComponent(Kind kind) : kind_(kind) {}

 private:
  Kind kind_;
};

}  // namespace eh::ui

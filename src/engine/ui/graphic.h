#pragma once
// Base of everything a canvas draws (images, texts): a colour, and whether it stops pointers.
#include <glm/vec4.hpp>

#include "engine/ui/rect.h"
#include "engine/ui/ui_component.h"

namespace eh::ui {

class UiMeshBuilder;
class UiResources;

// What a graphic draws with, handed to it by the canvas walk.
struct DrawContext {
  UiMeshBuilder& mesh;
  UiResources& resources;
  float pixelsPerUnit;  // [px per canvas unit] on screen; 0 on world canvases (not known)
};

class Graphic : public UiComponent {
 public:
  // Linear RGBA; alpha 0 is invisible (a faded-out frame), and is still drawn.
  glm::vec4 color() const { return color_; }
  void SetColor(glm::vec4 c) { color_ = c; }
  float alpha() const { return color_.a; }
  void SetAlpha(float a) { color_.a = a; }

  // True: a pointer landing on it goes to the UI (a panel keeps the joystick from seeing
  // presses on its background) even when no button is there. Off by default.
  bool raycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool on) { raycastTarget_ = on; }

  // Multiplier kept by a Button for its pressed and disabled looks; white otherwise.
  glm::vec4 tint() const { return tint_; }
  void SetTint(glm::vec4 t) { tint_ = t; }
  glm::vec4 drawColor() const { return color_ * tint_; }

  // Adds the geometry for `rect` (the element's rectangle in its local frame).
  virtual void Populate(const Rect& rect, DrawContext& context) = 0;

 protected:
  Graphic() : UiComponent(Kind::Graphic) {}

 private:
  glm::vec4 color_{1};
  glm::vec4 tint_{1};
  bool raycastTarget_ = false;
};

}  // namespace eh::ui

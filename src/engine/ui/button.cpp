/*
 * Keeps a button's pressed and interactable flags and shows them as a tint on its target graphic.
 * Changes made through its methods end in RefreshTint, while Click runs a copy of the action if
 * the button is live.
 */
#include "engine/ui/button.h"

#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"

namespace eh::ui {

void Button::OnEnable() { RefreshTint(); }

void Button::OnDisable() {
  pressed_ = false;
  RefreshTint();
}

void Button::SetInteractable(bool on) {
  interactable_ = on;
  if (!on) pressed_ = false;
  RefreshTint();
}

bool Button::Click() {
  if (!interactable_ || !isActiveAndEnabled() || !onClick) return false;
  // A copy: the action may replace or destroy this button's own callback.
  const std::function<void()> action = onClick;
  action();
  return true;
}

void Button::SetPressed(bool pressed) {
  // Together with SetInteractable, this keeps pressed_ false whenever interactable_ is false.
  pressed_ = pressed && interactable_;
  RefreshTint();
}

void Button::RefreshTint() {
  if (Graphic* g = Target()) g->SetTint(!interactable_ ? disabledColor : pressed_ ? pressedColor : normalColor);
}

Graphic* Button::Target() const {
  if (Graphic* g = targetGraphic.get()) return g;
  return gameObject().GetComponent<Graphic>();
}

}  // namespace eh::ui

#pragma once
// Routes pointers (touches, the mouse) to the scene's screen-space buttons before the joystick
// sees them. Positions are window pixels from the lower-left corner, y up, the space of the
// draw list's screen layers (an SDL event's y becomes height - y).
//
//   if (!ui::UiInput::Of(scene).PointerDown(pos, id)) joystick.PointerDown(pos, id);
//   ...                                 PointerMove(pos, id) while held
//   if (!ui::UiInput::Of(scene).PointerUp(pos, id)) joystick.PointerUp(pos, id);
//
// The topmost thing under the pointer decides: an interactable button takes it (pressed look
// while held over it, click on release over it); a graphic marked as a raycast target takes it
// without a click (a panel's background) or hands it to the button it belongs to; anything else
// lets it through. Inactive objects, disabled components and non-interactable buttons never
// take a pointer. Screen canvases only; world canvases are not pressable.
#include <glm/vec2.hpp>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/scene_system.h"

namespace eh {
class Scene;
}

namespace eh::ui {

class Button;

class UiInput final : public SceneSystem {
 public:
  explicit UiInput(Scene& scene) : SceneSystem(scene) {}
  static UiInput& Of(Scene& scene);

  struct Hit {
    bool taken = false;        // the UI wants this pointer
    Button* button = nullptr;  // the button it would press, if any
  };
  // What a press at `screenPos` [px] would land on now.
  Hit HitTest(glm::vec2 screenPos) const;

  // True when the UI takes this pointer: the joystick must then ignore it until it is up.
  bool PointerDown(glm::vec2 screenPos, int pointerId = 0);
  // Keeps the pressed look only while the pointer stays on its button.
  void PointerMove(glm::vec2 screenPos, int pointerId = 0);
  // Ends the pointer, clicking its button when released over it; true if the UI had it.
  bool PointerUp(glm::vec2 screenPos, int pointerId = 0);
  // Forgets every pointer without clicking (focus lost, scene change).
  void CancelPointers();

 private:
  struct Pointer {
    int id;
    Ref<Button> button;
  };
  std::vector<Pointer> pointers_;
};

}  // namespace eh::ui

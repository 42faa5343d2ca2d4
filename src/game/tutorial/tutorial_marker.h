#pragma once
// The tutorial's marker (on the object the controller shows and hides): an arrow that bobs over
// the current target, above its highest visible part, following it as it moves; and, while that
// arrow is off screen, a pointer standing just inside the screen's edge on the line from the
// player towards the target, turned to face it (the walk of screen_edge.h, as the campfire's
// indicator). The arrow and pointer are hidden while the target is: a zone not offered yet, a
// zombie not out yet.
//
// Pitfalls: the arrow and the pointer must be children of the marker's object, so that hiding
// the marker hides them; the pointer's model points along its local +z.
#include "engine/core/game_object.h"

namespace eh::game {

class TutorialMarker : public Component {
 public:
  Ref<GameObject> arrow;    // authored; the bobbing arrow, a child
  Ref<GameObject> pointer;  // authored; the pointer at the screen's edge, a child
  float clearance = 0.5f;   // authored [m] from the target's top to the arrow's lowest point [Limit: >= 0]
  float bobHeight = 0.4f;   // authored [m] of the arrow's rise and fall [Limit: >= 0]
  float bobPeriod = 1.2f;   // authored [s] of one rise and fall [Limit: > 0]
  float pointerInside = 2;  // authored [m] the pointer stands inside the screen's edge [Limit: >= 0]
  float pointerHeight = 1;  // authored [m] of the pointer over the ground [Limit: >= 0]
  Ref<GameObject> target;   // what the marker stands over; set by the controller

  // Both parts start hidden until the first frame has placed them.
  void OnEnable() override;
  // The pointer goes with the marker.
  void OnDisable() override;
  // After the camera has moved: over the target, bobbing; the pointer placed or hidden.
  void LateUpdate() override;

  // Stands over `_target` now (its top, on the ground plane under it); empty: stays where it is.
  void PlaceOver(GameObject* _target);
  // The arrow can be seen: the marker is shown and its target is out.
  bool ArrowShown() const;
  // The pointer is up: the arrow is shown but not whole on screen (its top is off it).
  bool PointerShown() const;

 private:
  void PlacePointer();
  static void Show(const Ref<GameObject>& part, bool shown);
};

// The highest point of what `_object` shows (its active renderers and those of its children),
// in world units; its own height when it shows nothing.
float VisibleTop(const GameObject& _object);

}  // namespace eh::game

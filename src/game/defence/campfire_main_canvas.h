#pragma once
// The campfire's indicator: the world-space canvas of its waypoints, kept on screen. While one
// of `pointsToCheck` (points of the campfire) is off screen, the canvas stands on the line from
// the player to its home over the campfire, two metres inside the screen's edge, so it points
// the way; once they are all on screen it is back home.
//
// Pitfalls: the points must not move with the canvas (points of the campfire, not children of
// this object), or the canvas would chase itself. The walk to the edge goes in steps of one
// metre and gives up after 200; a player standing at the home has no way to point and leaves
// the canvas where it is.
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace eh::game {

class CampfireMainCanvas : public Component {
 public:
  std::vector<Ref<GameObject>> pointsToCheck;  // authored; the campfire's points that must be on screen

  // Remembers the home the canvas returns to.
  void Awake() override;
  // Keeps the canvas on screen while the campfire is not.
  void FixedUpdate() override;

  // `_target` projects inside the main camera's screen (its depth is not tested); true without
  // a main camera.
  bool IsOnScreen(vec3 _target) const;
  // Places the canvas two metres inside the screen's edge, on the line from the player through
  // its home; left where it is when the walk finds no edge or has no direction.
  void FindOnScreenPosition();

  // Where the canvas stands when the campfire is on screen.
  vec3 HomePosition() const;

 private:
  vec3 homeLocal_{0};
  bool away_ = false;  // moved off home
};

}  // namespace eh::game

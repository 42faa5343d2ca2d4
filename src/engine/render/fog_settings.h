#pragma once
// Puts its fog into the scene's render world when it wakes: the level's fog, authored on one
// object of the level.
#include "engine/core/component.h"
#include "engine/core/scene.h"
#include "engine/render/render_world.h"

namespace eh::render {

class FogSettings : public Component {
 public:
  Fog fog;
  void Awake() override { RenderWorld::Of(scene()).fog = fog; }
};

}  // namespace eh::render

/*
 * Keeps the light registered with its scene's RenderWorld between OnEnable and OnDisable, and
 * normalises its forward axis on request.
 */
#include "engine/render/light.h"

#include "engine/core/game_object.h"
#include "engine/render/render_world.h"

namespace eh::render {

vec3 Light::direction() const { return Normalized(transform().forward()); }

void Light::OnEnable() { RenderWorld::Of(scene()).Add(*this); }
void Light::OnDisable() { RenderWorld::Of(scene()).Remove(*this); }

}  // namespace eh::render

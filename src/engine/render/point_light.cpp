/*
 * Keeps the light registered with its scene's RenderWorld while it is enabled.
 */
#include "engine/render/point_light.h"

#include "engine/render/render_world.h"

namespace eh::render {

void PointLight::OnEnable() { RenderWorld::Of(scene()).Add(*this); }
void PointLight::OnDisable() { RenderWorld::Of(scene()).Remove(*this); }

}  // namespace eh::render

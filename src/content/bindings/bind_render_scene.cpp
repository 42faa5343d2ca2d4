// What content lights and batches with, beyond the sun and the models: point lights and merged
// models.
//
//   {"name": "Glow", "position": [0, 0.8, 0], "components": [
//     {"type": "PointLight", "color": "#ffb061", "intensity": 2.2, "range": 7}]}
// lights what lies within 7 m of the object, full at it and fading smoothly to nothing at 7 m.
//
//   {"name": "Zombie", "components": [{"type": "MergedModel"}], "children": [...parts...]}
// draws the models below as one, so every copy of the template draws in one call per pass.
// Still scenery needs nothing: it is merged by itself once it has stood still for a moment.
#include "content/bindings/bindings.h"
#include "content/field_list.h"
#include "engine/render/merged_model.h"
#include "engine/render/point_light.h"

namespace eh::content {

void BindRenderScene(ComponentRegistry& r) {
  auto& light = r.Register<render::PointLight>("PointLight");
  light.Add("color", &render::PointLight::color);
  light.Add("intensity", &render::PointLight::intensity).AtLeast(0);
  light.Add("range", &render::PointLight::range);
  light.AddRule([](const render::PointLight& l, ReadContext& c) {
    if (!(l.range > 0)) c.Error("range is the distance [m] the light reaches, above 0");
  });

  r.Register<render::MergedModel>("MergedModel");
}

}  // namespace eh::content

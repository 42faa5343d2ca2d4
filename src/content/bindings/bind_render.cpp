// What content draws with: procedural models, cameras, the sun, particle effects and fog.
//
// A "model" is a list of shapes merged into one mesh (one draw call, shared by every copy):
//   "model": [{"shape": "cylinder", "radius": 0.2, "height": 1.2, "segments": 6,
//              "position": [0, 0.6, 0], "color": "#8b5e3c"},
//             {"shape": "cone", "radius": 0.9, "height": 1.8, "position": [0, 1.4, 0],
//              "color": "#4e9a52", "roughen": 0.05}]
// Shapes: box (size [x, y, z]), cylinder and cone (radius, height, segments), icosphere (radius,
// subdivisions), plane (size [x, z]), capsule (radius, height, segments). Each may have a
// position, rotation (degrees), scale, color and roughen [m] (hand-cut corners).
#include <map>
#include <memory>

#include "content/bindings/bindings.h"
#include "content/field_list.h"
#include "content/level_physics.h"
#include "engine/render/camera.h"
#include "engine/render/fog_settings.h"
#include "engine/render/light.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/shapes.h"

namespace eh::content {

template <>
struct EnumNames<render::Camera::Clear> {
  static constexpr bool defined = true;
  static constexpr const char* kTypeName = "clear mode (Color, Depth, Nothing)";
  static std::optional<render::Camera::Clear> Parse(std::string_view n) {
    if (n == "Color") return render::Camera::Clear::Color;
    if (n == "Depth") return render::Camera::Clear::Depth;
    if (n == "Nothing") return render::Camera::Clear::Nothing;
    return std::nullopt;
  }
};
template <>
struct EnumNames<render::ParticleSystem::Blend> {
  static constexpr bool defined = true;
  static constexpr const char* kTypeName = "blend (Alpha, Additive)";
  static std::optional<render::ParticleSystem::Blend> Parse(std::string_view n) {
    if (n == "Alpha") return render::ParticleSystem::Blend::Alpha;
    if (n == "Additive") return render::ParticleSystem::Blend::Additive;
    return std::nullopt;
  }
};

template <>
struct RecordFields<render::ParticleBurst> {
  static constexpr bool defined = true;
  static constexpr const char* kTypeName = "ParticleBurst";
  static void Describe(FieldList<render::ParticleBurst>& f) {
    f.Add("time", &render::ParticleBurst::time).AtLeast(0);
    f.Add("count", &render::ParticleBurst::count).AtLeast(0);
  }
};

template <>
struct RecordFields<render::Fog> {
  static constexpr bool defined = true;
  static constexpr const char* kTypeName = "Fog";
  static void Describe(FieldList<render::Fog>& f) {
    f.Add("enabled", &render::Fog::enabled);
    f.Add("color", &render::Fog::color);
    f.Add("center", &render::Fog::center);
    f.Add("startRadius", &render::Fog::startRadius);
    f.Add("endRadius", &render::Fog::endRadius);
  }
};

// Ramps are lists of [t, value...]: [[0, "#ffcc00"], [1, "#ff000000"]] or [[0, 1], [1, 0]].
template <class T>
bool ReadValue(const Json& j, render::Ramp<T>& out, ReadContext& c) {
  if (!j.is_array()) {
    c.Error("expected a list of [t, value] keys");
    return false;
  }
  out.keys.clear();
  for (size_t i = 0; i < j.size(); ++i) {
    ReadContext::Scope s(c, i);
    if (!j[i].is_array() || j[i].size() != 2 || !j[i][0].is_number()) {
      c.Error("a key is [t, value]");
      return false;
    }
    typename render::Ramp<T>::Key key{j[i][0].get<float>(), T{}};
    if (!ReadValue(j[i][1], key.value, c)) return false;
    out.keys.push_back(key);
  }
  out.Sort();
  return true;
}

namespace {

float Number(const Json& part, const char* key, float fallback) {
  return part.contains(key) && part[key].is_number() ? part[key].get<float>() : fallback;
}

bool AddShape(render::MeshBuilder& b, const Json& part, size_t index, ReadContext& c) {
  static const char* const kKeys[] = {"shape", "size",     "radius",   "height", "segments", "subdivisions",
                                      "rings", "position", "rotation", "scale",  "color",    "roughen"};
  for (auto it = part.begin(); it != part.end(); ++it) {
    if (std::find(std::begin(kKeys), std::end(kKeys), it.key()) == std::end(kKeys)) {
      c.Error("unknown shape key '" + it.key() + "'");
      return false;
    }
  }
  vec3 position(0), scale(1);
  quat rotation(1, 0, 0, 0);
  vec4 color(1);
  if (part.contains("position") && !ReadValue(part["position"], position, c)) return false;
  if (part.contains("rotation") && !ReadValue(part["rotation"], rotation, c)) return false;
  if (part.contains("scale")) {
    if (part["scale"].is_number()) {
      scale = vec3(part["scale"].get<float>());
    } else if (!ReadValue(part["scale"], scale, c)) {
      return false;
    }
  }
  if (part.contains("color") && !ReadValue(part["color"], color, c)) return false;
  b.Place(position, rotation, scale).SetColor(color);
  const size_t first = b.vertexCount();

  const std::string shape = part.value("shape", "");
  const int segments = static_cast<int>(Number(part, "segments", 8));
  if (shape == "box" || shape == "plane") {
    vec3 size(1);
    if (part.contains("size")) {
      if (shape == "plane") {
        vec2 s;
        if (!ReadValue(part["size"], s, c)) return false;
        size = vec3(s.x, 0, s.y);
      } else if (!ReadValue(part["size"], size, c)) {
        return false;
      }
    }
    if (shape == "box") {
      render::shapes::AddBox(b, size);
    } else {
      render::shapes::AddPlane(b, vec2(size.x, size.z));
    }
  } else if (shape == "cylinder") {
    render::shapes::AddCylinder(b, Number(part, "radius", 0.5f), Number(part, "height", 1), segments);
  } else if (shape == "cone") {
    render::shapes::AddCone(b, Number(part, "radius", 0.5f), Number(part, "height", 1), segments);
  } else if (shape == "icosphere") {
    render::shapes::AddIcosphere(b, Number(part, "radius", 0.5f), static_cast<int>(Number(part, "subdivisions", 1)));
  } else if (shape == "capsule") {
    render::shapes::AddCapsule(b, Number(part, "radius", 0.5f), Number(part, "height", 2), segments,
                               static_cast<int>(Number(part, "rings", 2)));
  } else {
    c.Error("unknown shape '" + shape + "' (box, cylinder, cone, icosphere, plane, capsule)");
    return false;
  }
  if (segments < 3) c.Error("segments must be at least 3");
  if (float roughen = Number(part, "roughen", 0); roughen > 0) {
    b.Roughen(roughen, static_cast<uint32_t>(index * 7919 + 17), first);
  }
  return true;
}

}  // namespace

void BindRender(ComponentRegistry& r) {
  // Identical models share one mesh, so copies of a template draw instanced.
  auto cache = std::make_shared<std::map<std::string, std::shared_ptr<const render::Mesh>>>();
  r.SetModelReader([cache](GameObject& object, const Json& model, ReadContext& c) {
    if (!model.is_array()) {
      c.Error("expected a list of shapes");
      return;
    }
    const std::string key = model.dump();
    auto found = cache->find(key);
    if (found == cache->end()) {
      render::MeshBuilder b;
      for (size_t i = 0; i < model.size(); ++i) {
        ReadContext::Scope s(c, i);
        if (!model[i].is_object() || !AddShape(b, model[i], i, c)) return;
      }
      found = cache->emplace(key, b.Build(object.name())).first;
    }
    auto* renderer = object.GetComponent<render::MeshRenderer>();
    if (!renderer) renderer = &object.AddComponent<render::MeshRenderer>();
    renderer->mesh = found->second;
  });

  auto& mr = r.Register<render::MeshRenderer>("MeshRenderer");
  mr.Add("castShadows", &render::MeshRenderer::castShadows);
  mr.Add("receiveShadows", &render::MeshRenderer::receiveShadows);
  mr.AddCustom("color", [](const Json& j, render::MeshRenderer& m, ReadContext& c) {
    vec4 color;
    if (!ReadValue(j, color, c)) return false;
    m.SetColor(color);
    return true;
  });

  auto& cam = r.Register<render::Camera>("Camera");
  cam.AddSetter("fieldOfView", &render::Camera::SetFieldOfView);
  cam.Add("nearClip", &render::Camera::nearClip);
  cam.Add("farClip", &render::Camera::farClip);
  cam.Add("depth", &render::Camera::depth);
  cam.Add("clear", &render::Camera::clear);
  cam.Add("backgroundColor", &render::Camera::backgroundColor);
  cam.Add("drawsWorldUi", &render::Camera::drawsWorldUi);
  cam.AddCustom("cullingMask",
                [](const Json& j, render::Camera& c, ReadContext& rc) { return ReadLayerMask(j, c.cullingMask, rc); });

  auto& light = r.Register<render::Light>("Light");
  light.AddSetter("color", &render::Light::SetColor);
  light.Add("intensity", &render::Light::intensity);
  light.Add("ambientSky", &render::Light::ambientSky);
  light.Add("ambientGround", &render::Light::ambientGround);
  light.Add("shadows", &render::Light::shadows);
  light.Add("shadowStrength", &render::Light::shadowStrength);
  light.Add("shadowDistance", &render::Light::shadowDistance);

  using render::ParticleSystem;
  auto& ps = r.Register<ParticleSystem>("ParticleSystem");
  ps.Add("duration", &ParticleSystem::duration);
  ps.Add("looping", &ParticleSystem::looping);
  ps.Add("playOnAwake", &ParticleSystem::playOnAwake);
  ps.Add("rateOverTime", &ParticleSystem::rateOverTime);
  ps.Add("bursts", &ParticleSystem::bursts);
  ps.Add("startLifetime", &ParticleSystem::startLifetime);
  ps.Add("startSpeed", &ParticleSystem::startSpeed);
  ps.Add("startSize", &ParticleSystem::startSize);
  ps.Add("startColor", &ParticleSystem::startColor);
  ps.Add("gravity", &ParticleSystem::gravity);
  ps.Add("drag", &ParticleSystem::drag);
  ps.Add("spreadAngle", &ParticleSystem::spreadAngle);
  ps.Add("radius", &ParticleSystem::radius);
  ps.Add("colorOverLife", &ParticleSystem::colorOverLife);
  ps.Add("sizeOverLife", &ParticleSystem::sizeOverLife);
  ps.Add("maxParticles", &ParticleSystem::maxParticles).AtLeast(1);
  ps.Add("blend", &ParticleSystem::blend);

  r.Register<render::FogSettings>("Fog").Add("fog", &render::FogSettings::fog);
}

}  // namespace eh::content

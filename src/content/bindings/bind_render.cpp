// What content draws with: procedural models, cameras, the sun, particle effects and fog.
//
// A "model" is a list of shapes merged into one mesh (one draw call, shared by every copy):
//   "model": [{"shape": "cylinder", "radius": 0.2, "height": 1.2, "segments": 6,
//              "position": [0, 0.6, 0], "color": "#8b5e3c"},
//             {"shape": "cone", "radius": 0.9, "height": 1.8, "position": [0, 1.4, 0],
//              "color": "#4e9a52", "roughen": 0.05}]
// Shapes: box (size [x, y, z]), cylinder and cone (radius, height, segments 3..128), icosphere
// (radius, subdivisions 0..5), plane (size [x, z]), capsule (radius, height, segments, rings
// 1..64); sizes, radii and heights [m] more than 0 and at most 1000. Each may have a position,
// rotation (degrees), scale, color and roughen [m] 0..1 (hand-cut corners).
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

// Turns JSON into the things that are drawn. The specialisations and the ReadValue overload at the
// top teach the generic field reader about enums, nested records and ramps, and BindRender then
// uses them through plain member keys. Models take another path: the list of shapes is looked up
// by its text in a cache, and on a miss AddShape checks and appends the shapes one by one to a
// MeshBuilder. The finished mesh is cached and put on the object's MeshRenderer, and a shape that
// fails stops the model before anything is stored.
template <>
struct EnumNames<render::Camera::Clear> {
  static constexpr bool defined = true;
  static constexpr const char* kTypeName = "clear mode (Color, Depth, Nothing)";
  // Names match exactly, including case, so "color" is no clear mode. An unknown name gives
  // nullopt, which the caller can tell from a real value. The list in kTypeName is separate text
  // and has to be kept in step by hand.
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

// Describes one entry of a particle system's "bursts" list. Both numbers may be 0 but not
// negative.
template <>
struct RecordFields<render::ParticleBurst> {
  static constexpr bool defined = true;
  static constexpr const char* kTypeName = "ParticleBurst";
  static void Describe(FieldList<render::ParticleBurst>& f) {
    f.Add("time", &render::ParticleBurst::time).AtLeast(0);
    f.Add("count", &render::ParticleBurst::count).AtLeast(0);
  }
};

// Fog is read as a record nested under the component's "fog" key, so its fields do not sit beside
// "type".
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
  // The keys in the JSON replace those the ramp held before, they do not add to them. An empty
  // list is accepted and leaves the ramp without keys.
  out.keys.clear();
  for (size_t i = 0; i < j.size(); ++i) {
    ReadContext::Scope s(c, i);
    // A key has exactly two elements, so a value with several parts must itself be one element, as
    // the colour "#ff000000" is.
    if (!j[i].is_array() || j[i].size() != 2 || !j[i][0].is_number()) {
      c.Error("a key is [t, value]");
      return false;
    }
    typename render::Ramp<T>::Key key{0, T{}};
    // The first read fills the position as a number, the second picks the reader for T. On failure
    // the ramp holds just the keys read so far, so it is complete only after a true result.
    if (!ReadValue(j[i][0], key.t, c) || !ReadValue(j[i][1], key.value, c)) return false;
    out.keys.push_back(key);
  }
  // Sorting once after the last key lets content list the keys in any order.
  out.Sort();
  return true;
}

namespace {

constexpr float kMaxShapeSize = 1000;  // [m] a size, radius or height [Limit: > 0, <= 1000]
constexpr float kMaxRoughen = 1;       // [m] [Limit: >= 0, <= 1]

// The keys a shape takes besides "shape" and its placement and colour.
struct ShapeKeys {
  const char* shape;
  std::vector<const char*> keys;
};
// The table is built on the first call and lives until the program ends, so AddShape may keep an
// iterator into it. It decides which shapes and keys are accepted, not how they are built. A new
// shape also needs its own branch in AddShape, because the last else there builds a capsule for
// whatever is left, and its name in the two messages that list the shapes.
const std::vector<ShapeKeys>& ShapeTable() {
  static const std::vector<ShapeKeys> table = {
      {"box", {"size"}},
      {"plane", {"size"}},
      {"cylinder", {"radius", "height", "segments"}},
      {"cone", {"radius", "height", "segments"}},
      {"icosphere", {"radius", "subdivisions"}},
      {"capsule", {"radius", "height", "segments", "rings"}},
  };
  return table;
}
// "shape" is listed here so that the unknown-key check in AddShape lets it pass.
const char* const kPlacementKeys[] = {"shape", "position", "rotation", "scale", "color", "roughen"};

// Reads `part[key]` into `out` when it is there (`out` keeps its default when not); false after
// an error, which names the key.
template <class T>
bool Optional(const Json& part, const char* key, T& out, ReadContext& c) {
  // A missing key counts as success. A key that is present but null still goes to ReadValue.
  if (!part.contains(key)) return true;
  ReadContext::Scope s(c, key);
  return ReadValue(part[key], out, c);
}

// The caller works out the condition, and this only reports it under the key's scope and passes it
// on, so checks can be chained with ||.
bool InRange(bool ok, const char* key, const std::string& rule, ReadContext& c) {
  if (!ok) {
    ReadContext::Scope s(c, key);
    c.Error(std::string(key) + " " + rule);
  }
  return ok;
}

// A length in metres: more than 0 and at most kMaxShapeSize.
template <class T>
bool Length(const Json& part, const char* key, T& out, ReadContext& c) {
  if (!Optional(part, key, out, c)) return false;
  // Each component has to pass by itself: size [2, 0, 1] is refused for its middle 0. A default
  // left in place is checked too.
  const bool ok = glm::all(glm::greaterThan(out, T(0))) && glm::all(glm::lessThanEqual(out, T(kMaxShapeSize)));
  return InRange(ok, key, "must be more than 0 and at most 1000 m", c);
}
// glm's component-wise comparisons take vectors, so a single float needs this overload, which is
// preferred over the template for float arguments.
bool Length(const Json& part, const char* key, float& out, ReadContext& c) {
  if (!Optional(part, key, out, c)) return false;
  return InRange(out > 0 && out <= kMaxShapeSize, key, "must be more than 0 and at most 1000 m", c);
}

// Both bounds are inclusive: with 3 and 128, a prism of 3 segments passes and 2 is refused.
bool Count(const Json& part, const char* key, int32_t& out, int32_t min, int32_t max, ReadContext& c) {
  if (!Optional(part, key, out, c)) return false;
  return InRange(out >= min && out <= max, key, "must be " + std::to_string(min) + " to " + std::to_string(max), c);
}

// One shape of a model, every key checked: a wrong type or a value out of range is an error
// naming the key, never a silent default.
bool AddShape(render::MeshBuilder& b, const Json& part, size_t index, ReadContext& c) {
  if (!part.is_object()) {
    c.Error("a shape is an object with a \"shape\"");
    return false;
  }
  std::string shape;
  if (!part.contains("shape")) {
    c.Error("a shape needs \"shape\" (box, cylinder, cone, icosphere, plane, capsule)");
    return false;
  }
  // The key is known to be there by now, so Optional serves as a typed read that names "shape" in
  // its errors.
  if (!Optional(part, "shape", shape, c)) return false;
  const auto& table = ShapeTable();
  const auto kind = std::find_if(table.begin(), table.end(), [&](const ShapeKeys& k) { return shape == k.shape; });
  if (kind == table.end()) {
    ReadContext::Scope s(c, "shape");
    c.Error("unknown shape '" + shape + "' (box, cylinder, cone, icosphere, plane, capsule)");
    return false;
  }
  // Misspelt or misplaced keys are caught before any geometry is added. For {"shape": "box",
  // "radius": 1}, "radius" is neither a placement key nor in the box's list, and the message
  // offers "size, position, rotation, scale, color, roughen".
  for (auto it = part.begin(); it != part.end(); ++it) {
    const auto same = [&](const char* key) { return it.key() == key; };
    if (std::none_of(std::begin(kPlacementKeys), std::end(kPlacementKeys), same) &&
        std::none_of(kind->keys.begin(), kind->keys.end(), same)) {
      std::string known;
      for (const char* key : kind->keys) known += std::string(key) + ", ";
      ReadContext::Scope s(c, it.key());
      c.Error("unknown key '" + it.key() + "' of shape '" + shape + "' (" + known +
              "position, rotation, scale, color, roughen)");
      return false;
    }
  }

  vec3 position(0), scale(1);
  // The quaternion takes w first, so this is no rotation.
  quat rotation(1, 0, 0, 0);
  vec4 color(1);
  float roughen = 0;
  // The chain stops at the first failure, so a bad shape reports one error here and not a string
  // of them.
  if (!Optional(part, "position", position, c) || !Optional(part, "rotation", rotation, c) ||
      !Optional(part, "color", color, c) || !Optional(part, "roughen", roughen, c) ||
      !InRange(roughen >= 0 && roughen <= kMaxRoughen, "roughen", "must be 0 to 1 m", c)) {
    return false;
  }
  // Scale may be one number or a vector, and the JSON type has to be looked at before choosing the
  // reader: 2 becomes (2, 2, 2). The size limits below apply to the lengths before scaling.
  if (part.contains("scale") && part["scale"].is_number()) {
    float uniform = 1;
    if (!Optional(part, "scale", uniform, c)) return false;
    scale = vec3(uniform);
  } else if (!Optional(part, "scale", scale, c)) {
    return false;
  }

  // Defaults shared by the round shapes. They must lie within the ranges checked below, since
  // omitted keys are checked as well.
  float radius = 0.5f;
  int32_t segments = 8;
  // Placement and colour have to be set before the Add call that uses them. Setting both for every
  // shape keeps the previous shape's values from carrying over.
  b.Place(position, rotation, scale).SetColor(color);
  // Taken before the shape is added, this marks where its vertices begin. Roughen gets it as its
  // start, so the shapes already in the mesh keep their corners.
  const size_t first = b.vertexCount();
  if (shape == "box") {
    vec3 size(1);
    if (!Length(part, "size", size, c)) return false;
    render::shapes::AddBox(b, size);
  } else if (shape == "plane") {
    vec2 size(1);
    if (!Length(part, "size", size, c)) return false;
    render::shapes::AddPlane(b, size);
  } else if (shape == "cylinder" || shape == "cone") {
    float height = 1;
    if (!Length(part, "radius", radius, c) || !Length(part, "height", height, c) ||
        !Count(part, "segments", segments, 3, 128, c)) {
      return false;
    }
    if (shape == "cylinder") {
      render::shapes::AddCylinder(b, radius, height, segments);
    } else {
      render::shapes::AddCone(b, radius, height, segments);
    }
  } else if (shape == "icosphere") {
    int32_t subdivisions = 1;
    if (!Length(part, "radius", radius, c) || !Count(part, "subdivisions", subdivisions, 0, 5, c)) return false;
    render::shapes::AddIcosphere(b, radius, subdivisions);
  } else {
    float height = 2;
    int32_t rings = 2;
    if (!Length(part, "radius", radius, c) || !Length(part, "height", height, c) ||
        !Count(part, "segments", segments, 3, 128, c) || !Count(part, "rings", rings, 1, 64, c)) {
      return false;
    }
    render::shapes::AddCapsule(b, radius, height, segments, rings);
  }
  // The seed comes from the shape's place in the list, giving 17, 7936 and 15855 for the first
  // three. The same model thus gets the same seeds on every build, while two equal shapes within
  // it get different ones.
  if (roughen > 0) b.Roughen(roughen, static_cast<uint32_t>(index * 7919 + 17), first);
  return true;
}

}  // namespace

void BindRender(ComponentRegistry& r) {
  // Identical models share one mesh, so copies of a template draw instanced.
  auto cache = std::make_shared<std::map<std::string, std::shared_ptr<const render::Mesh>>>();
  // The lambda holds the cache by shared_ptr, so it outlives this function. The cache in turn owns
  // the meshes, which stay alive even when no object uses them.
  r.SetModelReader([cache](GameObject& object, const Json& model, ReadContext& c) {
    if (!model.is_array()) {
      c.Error("expected a list of shapes");
      return;
    }
    // The key is the model's compact text, so layout in the source file does not matter but the
    // way a number is written does: 1 and 1.0 give different keys and separate meshes.
    const std::string key = model.dump();
    auto found = cache->find(key);
    if (found == cache->end()) {
      render::MeshBuilder b;
      for (size_t i = 0; i < model.size(); ++i) {
        ReadContext::Scope s(c, i);
        // Leaving here skips both the cache and the renderer. The next object with the same faulty
        // model is built anew and reports its errors again.
        if (!AddShape(b, model[i], i, c)) return;
      }
      // The mesh gets the name of the object that first needed it, and later users share it under
      // that name.
      found = cache->emplace(key, b.Build(object.name())).first;
    }
    // A renderer that is already there is kept, so settings made on it before the model is read
    // are not lost.
    auto* renderer = object.GetComponent<render::MeshRenderer>();
    if (!renderer) renderer = &object.AddComponent<render::MeshRenderer>();
    renderer->mesh = found->second;
  });

  auto& mr = r.Register<render::MeshRenderer>("MeshRenderer");
  mr.Add("castShadows", &render::MeshRenderer::castShadows);
  mr.Add("receiveShadows", &render::MeshRenderer::receiveShadows);
  // The colour is read into a local first, so a failed read leaves the renderer as it was.
  mr.AddCustom("color", [](const Json& j, render::MeshRenderer& m, ReadContext& c) {
    vec4 color;
    if (!ReadValue(j, color, c)) return false;
    m.SetColor(color);
    return true;
  });
  // Shown at full colour, without light, shadow or fog: glows, and markers that must read at night.
  mr.AddCustom("unlit", [](const Json& j, render::MeshRenderer& m, ReadContext& c) {
    bool unlit = false;
    if (!ReadValue(j, unlit, c)) return false;
    m.material().unlit = unlit;
    return true;
  });

  auto& cam = r.Register<render::Camera>("Camera");
  // AddSetter goes through the class's method, where Add writes the member directly.
  cam.AddSetter("fieldOfView", &render::Camera::SetFieldOfView);
  cam.Add("nearClip", &render::Camera::nearClip);
  cam.Add("farClip", &render::Camera::farClip);
  cam.Add("depth", &render::Camera::depth);
  cam.Add("clear", &render::Camera::clear);
  cam.Add("backgroundColor", &render::Camera::backgroundColor);
  cam.Add("drawsWorldUi", &render::Camera::drawsWorldUi);
  // In this lambda c is the camera and rc the read context, unlike in the others here.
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
  // Both keys below take ramps, read by the ReadValue overload above.
  ps.Add("colorOverLife", &ParticleSystem::colorOverLife);
  ps.Add("sizeOverLife", &ParticleSystem::sizeOverLife);
  ps.Add("maxParticles", &ParticleSystem::maxParticles).AtLeast(1);
  ps.Add("blend", &ParticleSystem::blend);

  r.Register<render::FogSettings>("Fog").Add("fog", &render::FogSettings::fog);
}

}  // namespace eh::content

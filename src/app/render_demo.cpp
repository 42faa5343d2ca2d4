/*
 * Builds a small campsite in code and, each frame, its UI. BuildRenderDemo runs once on a scene:
 * the Make functions bake coloured shapes into meshes, Place creates the named objects and Draw
 * hangs the meshes on them, with many objects sharing one mesh. After that NightFall, a component
 * on the sun, recolours light, fog and camera as time passes, and BuildRenderDemoUi adds the HUD
 * and the health bar to the draw list it is given. Both find objects by name path, so renaming or
 * reparenting one here breaks the link. Random numbers come from fixed seeds, so runs look alike.
 */
#include "app/render_demo.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_resources.h"
#include "engine/ui/text.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/image.h"
#include "engine/ui/icon_painter.h"
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/render/camera.h"
#include "engine/render/color.h"
#include "engine/render/light.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/point_light.h"
#include "engine/render/render_world.h"
#include "engine/render/shapes.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_resources.h"
#include "engine/ui/ui_system.h"

namespace eh::app {
namespace {

using render::Hex;
using render::Material;
using render::Mesh;
using render::MeshBuilder;
using render::MeshRenderer;
using MeshPtr = std::shared_ptr<const Mesh>;
namespace shapes = render::shapes;

// ------------------------------------------------------------------------------ palette

constexpr glm::vec4 kGrass = Hex(0x93C25E);
constexpr glm::vec4 kPath = Hex(0xD2B57A);
constexpr glm::vec4 kBark = Hex(0x8A5A3B);
constexpr glm::vec4 kPine = Hex(0x4F9A5C);
constexpr glm::vec4 kPineLight = Hex(0x6DB46A);
constexpr glm::vec4 kLeaves = Hex(0x7DBB55);
constexpr glm::vec4 kStone = Hex(0xA3A7AD);
constexpr glm::vec4 kWall = Hex(0xD9A86C);
constexpr glm::vec4 kRoof = Hex(0xC65F4A);
constexpr glm::vec4 kDoor = Hex(0x7A4A30);
constexpr glm::vec4 kCrate = Hex(0xE6CFA3);
constexpr glm::vec4 kWood = Hex(0xA26F45);
constexpr glm::vec4 kShirt = Hex(0x4C86C6);
constexpr glm::vec4 kSkin = Hex(0xF2C9A0);
constexpr glm::vec4 kHaze = Hex(0xBCD6D0);

// ------------------------------------------------------------------------------ night fall

constexpr glm::vec4 kDayLight = Hex(0xFFDDA8);
constexpr glm::vec4 kDaySky = Hex(0x93A8C6);
constexpr glm::vec4 kDayGround = Hex(0x7D6E60);
constexpr glm::vec4 kNightLight = Hex(0x2B3A66);
constexpr glm::vec4 kNightSky = Hex(0x243048);
constexpr glm::vec4 kNightGround = Hex(0x161A22);
constexpr glm::vec4 kNightHaze = Hex(0x1E2A3A);
constexpr float kDayGlow = 0.5f, kNightGlow = 1.8f;

// Days and nights of eight seconds: day at the start, night falling from 1.1 s to 1.5 s (the
// sun, the sky and the haze go to their night colours and the campfire's glow, faint by day,
// comes up to carry the camp), dawn from 5.5 s to 5.9 s.
class NightFall : public Component {
 public:
  // In seconds. Keep kDusk + kChange before kDawn and kDawn + kChange within kCycle, or the
  // colours jump when the cycle wraps.
  static constexpr double kCycle = 8, kDusk = 1.1, kDawn = 5.5, kChange = 0.4;
  void Update() override {
    const double t = std::fmod(time().time, kCycle);
    // Night share, 0 by day and 1 by night: a rising step times a falling one, both clamped
    // outside their 0.4 s. At t = 1.3 it is 0.5 * (1 - 0) = 0.5, at t = 3 it is 1, and at t = 5.7
    // it is 1 * (1 - 0.5) = 0.5.
    const float f = glm::smoothstep(0.0f, 1.0f, static_cast<float>((t - kDusk) / kChange)) *
                    (1 - glm::smoothstep(0.0f, 1.0f, static_cast<float>((t - kDawn) / kChange)));
    auto* sun = gameObject().GetComponent<render::Light>();
    if (!sun) return;
    sun->SetColor(glm::mix(kDayLight, kNightLight, f));
    sun->ambientSky = glm::mix(kDaySky, kNightSky, f);
    sun->ambientGround = glm::mix(kDayGround, kNightGround, f);
    auto& world = render::RenderWorld::Of(scene());
    world.fog.color = glm::mix(kHaze, kNightHaze, f);
    // A missing object is skipped, but one found under this path must carry a PointLight, as the
    // pointer is used unchecked. The camera below has the same rule.
    if (auto* glow = scene().Find("Campfire/Glow")) {
      glow->GetComponent<render::PointLight>()->intensity = glm::mix(kDayGlow, kNightGlow, f);
    }
    if (auto* cam = scene().Find("CameraRig/MainCamera")) {
      // The background takes the fog's colour, so ground that fades out in the distance meets a
      // backdrop of the same colour.
      cam->GetComponent<render::Camera>()->backgroundColor = world.fog.color;
    }
  }
};

// ------------------------------------------------------------------------------ helpers

GameObject& Place(Scene& scene, const char* name, vec3 position, vec3 euler = vec3(0), Transform* parent = nullptr) {
  // Position and angles are relative to the parent; without one the object is a root and they are
  // world values.
  GameObject& o = scene.CreateObject(name, parent);
  o.transform().SetLocalPosition(position);
  o.transform().SetLocalEulerAngles(euler);
  return o;
}

// Each call makes its own material, so objects can share a mesh and still differ in tint. The
// renderer is returned for callers that change its shadows or material.
MeshRenderer& Draw(GameObject& o, MeshPtr mesh, glm::vec4 tint = glm::vec4(1)) {
  Material m;
  m.color = tint;
  return o.AddComponent<MeshRenderer>(std::move(mesh), std::vector<Material>{m});
}

// Rolling ground that stays flat around the camp; each triangle a slightly different green,
// and a worn path from the bottom of the view past the fire to the cabin door.
MeshPtr MakeGround() {
  // Within 14 units of (0, 6) the smoothstep is 0 and the ground lies at exactly y = 0, which lets
  // the camp's objects be placed without asking for a height. The hills reach full size at 24.
  auto height = [](float x, float z) {
    const float d = glm::length(vec2(x, z - 6));
    const float hills = 0.9f * std::sin(x * 0.31f) * std::cos(z * 0.27f) + 0.5f * std::sin(x * 0.13f + z * 0.21f);
    return glm::smoothstep(14.0f, 24.0f, d) * (hills + 0.6f);
  };
  const vec2 path[] = {{0.3f, -12}, {0.6f, -1.5f}, {2.6f, 3.8f}, {3.6f, 6.2f}};
  auto pathDistance = [&](vec2 p) {
    float best = 1e9f;
    for (size_t i = 0; i + 1 < std::size(path); ++i) {
      const vec2 a = path[i], ab = path[i + 1] - a;
      // Projects p on the segment and clamps to its ends: (0.3, -14) gives a negative t before the
      // first point, so t = 0 and the distance is 2. Successive points must differ, or this
      // divides by zero.
      const float t = glm::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
      best = std::min(best, glm::length(p - (a + t * ab)));
    }
    return best;
  };
  MeshBuilder b;
  const int cells = 48;
  const float size = 96, step = size / cells, half = size / 2;
  // Cells are 96 / 48 = 2 units wide. The grid runs from -48 to 48 in x and from -42 to 54 in z,
  // centred on (0, 6) like the flat area.
  auto corner = [&](int i, int j) {
    const float x = -half + step * static_cast<float>(i), z = -half + 6 + step * static_cast<float>(j);
    return vec3(x, height(x, z), z);
  };
  Random shade(11);
  for (int j = 0; j < cells; ++j) {
    for (int i = 0; i < cells; ++i) {
      const vec3 p00 = corner(i, j), p10 = corner(i + 1, j), p01 = corner(i, j + 1), p11 = corner(i + 1, j + 1);
      // Both triangles wind the same way, with their right-hand normal pointing up. Keep that
      // order when changing the split, or half the ground faces down.
      for (const auto& tri : {std::array<vec3, 3>{p00, p01, p11}, std::array<vec3, 3>{p00, p11, p10}}) {
        // The centroid decides, so a triangle is wholly path or wholly grass and the path's edge
        // follows the triangles instead of cutting through them.
        const vec3 c = (tri[0] + tri[1] + tri[2]) / 3.0f;
        const bool onPath = pathDistance({c.x, c.z}) < 0.9f;
        const float v = shade.Range(0.94f, 1.05f);
        b.SetColor(glm::vec4(glm::vec3(onPath ? kPath : kGrass) * v, 1));
        b.AddTriangle(tri[0], tri[1], tri[2]);
      }
    }
  }
  return b.Build("Ground");
}

MeshPtr MakePine(float height, int tiers) {
  MeshBuilder b;
  b.SetColor(kBark).Place({0, 0.35f, 0});
  shapes::AddCylinder(b, 0.16f, 0.7f, 6);
  // The tiers share the height above the lowest 0.5: a pine of 4.2 with 3 tiers gets 3.7 / 3 =
  // 1.23 each. Cones are 1.5 tiers tall, so each overlaps the next and no gap shows.
  const float tier = (height - 0.5f) / static_cast<float>(tiers);
  for (int i = 0; i < tiers; ++i) {
    // Runs from 0 at the lowest tier to 1 at the top, giving radii of 1.15, 0.85 and 0.55 for
    // three tiers. The max keeps a single tier from dividing by zero.
    const float t = static_cast<float>(i) / static_cast<float>(std::max(tiers - 1, 1));
    const float radius = glm::mix(1.15f, 0.55f, t);
    b.SetColor(i % 2 ? kPineLight : kPine).Place({0, 0.6f + tier * static_cast<float>(i) + tier * 0.75f, 0});
    shapes::AddCone(b, radius, tier * 1.5f, 7);
  }
  return b.Build("Pine");
}

MeshPtr MakeTrunk() {
  MeshBuilder b;
  b.SetColor(kBark).Place({0, 1.1f, 0});
  shapes::AddCylinder(b, 0.22f, 2.2f, 6);
  // A branch stub leaning towards +x; it stays bark-coloured because the builder's colour holds
  // until the next SetColor.
  b.Place({0.35f, 1.7f, 0}, EulerDegrees(0, 0, -40));
  shapes::AddCylinder(b, 0.08f, 0.9f, 5);
  return b.Build("Trunk");
}

// Centred on its own origin, unlike the trunk, which stands on y = 0; the caller lifts it into
// place.
MeshPtr MakeCanopy() {
  MeshBuilder b;
  b.SetColor(kLeaves);
  shapes::AddIcosphere(b, 1.35f, 1);
  b.Roughen(0.12f, 3);
  return b.Build("Canopy");
}

MeshPtr MakeRock(uint32_t seed, float radius) {
  MeshBuilder b;
  // Flattened to 0.7 of its radius but raised by only 0.35, so before roughening a quarter of the
  // rock's height is under the ground and no gap shows beneath it.
  b.SetColor(kStone).Place({0, radius * 0.35f, 0}, quat(1, 0, 0, 0), {1, 0.7f, 1});
  shapes::AddIcosphere(b, radius, 1);
  // The roughness scales with the radius, so small and large rocks are equally craggy.
  b.Roughen(radius * 0.18f, seed);
  return b.Build("Rock");
}

MeshPtr MakeBush() {
  MeshBuilder b;
  // The ball reaches 0.55 * 0.75 = 0.41 below a centre at 0.3, so it dips into the ground; the
  // smaller one does too.
  b.SetColor(kPine).Place({0, 0.3f, 0}, quat(1, 0, 0, 0), {1, 0.75f, 1});
  shapes::AddIcosphere(b, 0.55f, 1);
  b.SetColor(kLeaves).Place({0.45f, 0.22f, 0.15f}, quat(1, 0, 0, 0), {1, 0.8f, 1});
  shapes::AddIcosphere(b, 0.38f, 1);
  b.Roughen(0.06f, 17);
  return b.Build("Bush");
}

MeshPtr MakeStump() {
  MeshBuilder b;
  b.SetColor(kBark).Place({0, 0.2f, 0});
  shapes::AddCylinder(b, 0.34f, 0.4f, 7);
  // The cut face is a disc from y = 0.40 to 0.41, just proud of the bark's top at 0.40, so the two
  // surfaces do not flicker through each other.
  b.SetColor(Hex(0xE8C98E)).Place({0, 0.405f, 0});
  shapes::AddCylinder(b, 0.28f, 0.01f, 7);
  return b.Build("Stump");
}

MeshPtr MakeCabin() {
  MeshBuilder b;
  b.SetColor(kWall).Place({0, 1.0f, 0});
  shapes::AddBox(b, {3.0f, 2.0f, 2.6f});
  // The roof is a four-sided cone, 1.5 tall round y = 2.75, so its base sits on the walls' top at
  // 2.0.
  b.SetColor(kRoof).Place({0, 2.75f, 0}, quat(1, 0, 0, 0), {1.15f, 1, 1.0f});
  shapes::AddCone(b, 2.35f, 1.5f, 4);
  // The front wall is at z = -1.3. Door and window are 0.05 deep round -1.31, so they stick out
  // 0.035 and are not hidden in the wall. The front faces -z, the camera's side.
  b.SetColor(kDoor).Place({0.4f, 0.7f, -1.31f});
  shapes::AddBox(b, {0.7f, 1.4f, 0.05f});
  b.SetColor(Hex(0xF7E3A8)).Place({-0.8f, 1.2f, -1.31f});
  shapes::AddBox(b, {0.6f, 0.5f, 0.05f});
  b.SetColor(kStone).Place({-0.9f, 3.2f, 0.4f});
  shapes::AddBox(b, {0.4f, 1.2f, 0.4f});
  return b.Build("Cabin");
}

MeshPtr MakeFencePost() {
  MeshBuilder b;
  b.SetColor(kWood).Place({0, 0.5f, 0});
  shapes::AddBox(b, {0.16f, 1.0f, 0.16f});
  b.Place({0, 1.06f, 0});
  shapes::AddCone(b, 0.12f, 0.14f, 4);
  return b.Build("FencePost");
}

MeshPtr MakePlayer() {
  MeshBuilder b;
  b.SetColor(kShirt).Place({0, 0.75f, 0});
  shapes::AddCapsule(b, 0.32f, 1.2f, 10, 3);
  b.SetColor(kSkin).Place({0, 1.58f, 0});
  shapes::AddIcosphere(b, 0.27f, 1);
  b.SetColor(Hex(0x8C6A4A)).Place({0, 0.9f, -0.33f});  // a backpack: +z is where he looks
  shapes::AddBox(b, {0.42f, 0.5f, 0.2f});
  return b.Build("Player");
}

// Everything hangs under one object, so the fire moves as a whole and its light is found as
// "Campfire/Glow".
void AddCampfire(Scene& scene, vec3 at) {
  GameObject& fire = Place(scene, "Campfire", at);
  const MeshPtr stone = MakeRock(21, 0.2f);
  for (int i = 0; i < 9; ++i) {
    // Nine stones 40 degrees apart on a ring of 0.62; i = 3 is at 120 degrees, (-0.31, 0, 0.54).
    // Turning each one as well shows another side of the shared rock.
    const float a = 6.2831853f * static_cast<float>(i) / 9.0f;
    GameObject& s =
        Place(scene, "Stone", {0.62f * std::cos(a), 0, 0.62f * std::sin(a)}, {0, 40.0f * i, 0}, &fire.transform());
    Draw(s, stone, glm::vec4(glm::vec3(0.9f + 0.05f * static_cast<float>(i % 3)), 1));
  }
  const MeshPtr log = shapes::Cylinder(0.08f, 0.95f, 6, kWood);
  for (int i = 0; i < 3; ++i) {
    // The logs cross at one centre, turned 60 degrees apart. Each sticks out on both sides, so
    // three make six ends round the fire.
    GameObject& l = Place(scene, "Log", {0, 0.18f, 0}, {70, 60.0f * i, 0}, &fire.transform());
    Draw(l, log);
  }
  MeshRenderer& flame = Draw(Place(scene, "Flame", {0, 0.45f, 0}, vec3(0), &fire.transform()),
                             shapes::Cone(0.28f, 0.75f, 6, Hex(0xFF9A3C)));
  // Unlit, so the flame keeps its colour when NightFall darkens the sun and the sky.
  flame.material().unlit = true;
  flame.castShadows = false;
  MeshRenderer& core = Draw(Place(scene, "FlameCore", {0, 0.38f, 0}, {0, 30, 0}, &fire.transform()),
                            shapes::Cone(0.16f, 0.5f, 5, Hex(0xFFE07A)));
  core.material().unlit = true;
  core.castShadows = false;

  auto& sparks =
      Place(scene, "Sparks", {0, 0.5f, 0}, vec3(0), &fire.transform()).AddComponent<render::ParticleSystem>();
  // At 28 a second, each living 0.5 to 0.9 s, about 14 to 25 sparks are alive at once; raising
  // rate or lifetime raises that number in proportion.
  sparks.rateOverTime = 28;
  sparks.startLifetime = {0.5f, 0.9f};
  sparks.startSpeed = {0.6f, 1.3f};
  sparks.startSize = {0.16f, 0.28f};
  sparks.gravity = -0.8f;
  sparks.spreadAngle = 18;
  sparks.radius = 0.15f;
  sparks.startColor = Hex(0xFFB347);
  // Alpha ends at 0, so sparks fade away instead of vanishing at the end of their life.
  sparks.colorOverLife.keys = {{0, Hex(0xFFE9A0, 0.9f)}, {0.5f, Hex(0xFF8A3D, 0.7f)}, {1, Hex(0xC8442B, 0)}};
  sparks.sizeOverLife.keys = {{0, 1}, {1, 0.2f}};
  sparks.blend = render::ParticleSystem::Blend::Additive;

  auto& smoke = Place(scene, "Smoke", {0, 0.9f, 0}, vec3(0), &fire.transform()).AddComponent<render::ParticleSystem>();
  smoke.rateOverTime = 5;
  smoke.startLifetime = {2.2f, 3.0f};
  smoke.startSpeed = {0.5f, 0.8f};
  smoke.startSize = {0.35f, 0.5f};
  smoke.gravity = -0.1f;
  smoke.drag = 0.2f;
  smoke.spreadAngle = 12;
  smoke.startColor = Hex(0xD8D8D8);
  // The keys change only alpha: from 0 up to 0.35 at 15% of the life and back to 0, so puffs
  // neither pop in nor pop out. The grey comes from startColor.
  smoke.colorOverLife.keys = {
      {0, glm::vec4(1, 1, 1, 0)}, {0.15f, glm::vec4(1, 1, 1, 0.35f)}, {1, glm::vec4(1, 1, 1, 0)}};
  smoke.sizeOverLife.keys = {{0, 0.6f}, {1, 2.4f}};

  // The fire's own light: it carries the camp through the night.
  auto& glow = Place(scene, "Glow", {0, 0.7f, 0}, vec3(0), &fire.transform()).AddComponent<render::PointLight>();
  glow.color = Hex(0xFFA64D);
  // Only the starting value: NightFall sets the intensity again at each update.
  glow.intensity = kDayGlow;
  glow.range = 4.5f;
}

// --- UI geometry, in canvas units (pixels for the screen layer)

void AddQuad(render::UiLayer& layer, glm::vec4 rect, glm::vec4 color,
             std::shared_ptr<const render::Image> texture = nullptr) {
  // The rect is x, y, width, height from the lower left corner. Indices count from the start of
  // the layer's vertices, so the base is read before the push: a second quad has base 4 and
  // indices 4, 5, 6, 4, 6, 7.
  const uint32_t base = static_cast<uint32_t>(layer.vertices.size());
  const float x0 = rect.x, y0 = rect.y, x1 = rect.x + rect.z, y1 = rect.y + rect.w;
  // uv v runs down from the image's top row, canvas y runs up.
  layer.vertices.push_back({{x0, y0}, {0, 1}, color});
  layer.vertices.push_back({{x1, y0}, {1, 1}, color});
  layer.vertices.push_back({{x1, y1}, {1, 0}, color});
  layer.vertices.push_back({{x0, y1}, {0, 0}, color});
  const uint32_t first = static_cast<uint32_t>(layer.indices.size());
  layer.indices.insert(layer.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  // Each quad is its own command of six indices, drawn with its texture or, when that is null, in
  // plain colour.
  layer.commands.push_back({std::move(texture), first, 6});
}


// The label's inline log, painted here: the sheet starts empty and the game's own icons are
// its content, which the demo does not read.
render::Image PaintLogIcon(int size) {
  // Coordinates are fractions of the icon's size with y running down. Order matters, as later
  // shapes cover earlier ones: shadow, log, bark lines, then the cut end with its ring and core.
  ui::IconPainter p(size);
  p.Ellipse({0.5f, 0.86f}, {0.4f, 0.06f}, ui::Paint::Solid({0, 0, 0, 0.22f}));
  const glm::vec4 dark = ui::Hex("#4A2A12");
  p.Box({0.08f, 0.3f}, {0.8f, 0.74f}, 0.1f,
        ui::Paint::Gradient(ui::Hex("#A8672F"), ui::Hex("#6B3C19")).WithOutline(dark, 0.045f));
  const ui::Paint bark = ui::Paint::Solid(ui::Hex("#55301380"));
  p.Capsule({0.2f, 0.43f}, {0.48f, 0.43f}, 0.014f, bark);
  p.Capsule({0.3f, 0.6f}, {0.62f, 0.6f}, 0.014f, bark);
  p.Capsule({0.14f, 0.52f}, {0.3f, 0.52f}, 0.012f, bark);
  p.Ellipse({0.78f, 0.52f}, {0.14f, 0.22f},
            ui::Paint::Gradient(ui::Hex("#F2D29B"), ui::Hex("#D9A664")).WithOutline(dark, 0.045f));
  // The fill is fully transparent, so only the outline shows, as a growth ring.
  p.Ellipse({0.78f, 0.52f}, {0.075f, 0.125f}, ui::Paint::Solid({0, 0, 0, 0}).WithOutline(ui::Hex("#B27A3C"), 0.02f));
  p.Circle({0.78f, 0.52f}, 0.022f, ui::Paint::Solid(ui::Hex("#B27A3C")));
  return p.Finish();
}

}  // namespace

void BuildRenderDemo(Scene& scene) {
  // Held until the function returns, so everything below is created within its lifetime.
  auto build = scene.Build();
  // One sequence serves pines, rocks, bushes and flowers in turn; an extra draw anywhere shifts
  // everything placed after it.
  Random layout(7);

  // --- sky, light and fog
  GameObject& sun = Place(scene, "Sun", vec3(0, 10, 0));
  sun.transform().SetRotation(LookRotation(vec3(-0.552f, -0.752f, 0.361f)));
  auto& light = sun.AddComponent<render::Light>();
  light.SetColor(kDayLight);
  light.intensity = 1.0f;
  light.ambientSky = kDaySky;
  light.ambientGround = kDayGround;
  light.shadowStrength = 0.9f;
  // NightFall reads the Light from its own object, so it has to sit on the sun.
  sun.AddComponent<NightFall>();
  auto& world = render::RenderWorld::Of(scene);
  world.fog.enabled = true;
  world.fog.color = kHaze;
  // Same centre as the flat ground. Fog starts at 15, just past the flat 14, and is full at 32,
  // well inside the ground's nearest edge at 48, so that edge stays hidden.
  world.fog.center = {0, 6};
  world.fog.startRadius = 15;
  world.fog.endRadius = 32;

  // --- the camera rig, as in the game: the main camera pitched down, a UI camera on top
  GameObject& rig = Place(scene, "CameraRig", vec3(0, 13, -10.9f));
  // Pitched 50 degrees from 13 up, the view meets the ground 13 / tan(50) = 10.9 ahead: at the
  // origin, where the player stands. Change height, distance and pitch together.
  GameObject& mainCam = Place(scene, "MainCamera", vec3(0), vec3(50, 0, 0), &rig.transform());
  mainCam.SetTag("MainCamera");
  auto& cam = mainCam.AddComponent<render::Camera>();
  cam.backgroundColor = kHaze;
  auto& uiCam = Place(scene, "UiCamera", vec3(0), vec3(50, 0, 0), &rig.transform()).AddComponent<render::Camera>();
  // Drawn after the main camera from the same pose. It clears depth only, keeping the picture
  // beneath, and its empty culling mask leaves it nothing but world UI to draw.
  uiCam.depth = 1;
  uiCam.clear = render::Camera::Clear::Depth;
  uiCam.cullingMask = 0;
  uiCam.drawsWorldUi = true;

  // --- ground and camp
  Draw(Place(scene, "Ground", vec3(0)), MakeGround()).castShadows = false;
  // He looks along +z, so 200 degrees turns him to the camera, 20 degrees aside.
  Draw(Place(scene, "Player", vec3(0), vec3(0, 200, 0)), MakePlayer());
  AddCampfire(scene, {2.2f, 0, 1.2f});
  Draw(Place(scene, "Cabin", {3.8f, 0, 7.6f}, {0, -8, 0}), MakeCabin());
  Draw(Place(scene, "Crate", {-2.2f, 0.45f, -1.6f}, {0, 0, 0}), shapes::Box(vec3(0.9f)), kCrate);
  Draw(Place(scene, "SmallCrate", {-1.45f, 0.25f, -1.9f}, {0, 25, 0}), shapes::Box(vec3(0.5f)), Hex(0xD8B987));

  // An empty parent, so trunk and canopy turn together. The canopy's underside, at about 3.0 -
  // 1.35 = 1.65, swallows the trunk's top at 2.2.
  GameObject& oak = Place(scene, "Oak", {-2.5f, 0, 5.5f}, {0, 30, 0});
  Draw(Place(scene, "Trunk", vec3(0), vec3(0), &oak.transform()), MakeTrunk());
  Draw(Place(scene, "Canopy", {0, 3.0f, 0}, vec3(0), &oak.transform()), MakeCanopy());

  // --- pines and rocks round the clearing, sharing a few meshes (drawn instanced)
  const MeshPtr pines[] = {MakePine(4.2f, 3), MakePine(5.4f, 4)};
  const vec3 pineSpots[] = {{5.4f, 0, 3.2f},  {-4.6f, 0, -4.6f}, {4.6f, 0, -6.2f}, {6.8f, 0, 11},  {-7.5f, 0, 12.5f},
                            {0.5f, 0, 16.5f}, {-3.8f, 0, 18},    {5.5f, 0, 19},    {9.5f, 0, 16},  {-10, 0, 19},
                            {-9, 0, 6},       {10.5f, 0, 5},     {2.8f, 0, 24},    {-6.5f, 0, 25}, {12, 0, 24},
                            {-13, 0, 13},     {8.5f, 0, -1.5f},  {-8, 0, -1}};
  for (const vec3& at : pineSpots) {
    GameObject& p = Place(scene, "Pine", at, {0, layout.Range(0.0f, 360.0f), 0});
    p.transform().SetLocalScale(layout.Range(0.85f, 1.2f));
    // The upper bound must equal the number of meshes in the array, as it does for the rocks and
    // petals below.
    Draw(p, pines[layout.Range(0, 2)], glm::vec4(glm::vec3(layout.Range(0.92f, 1.06f)), 1));
  }
  const MeshPtr rocks[] = {MakeRock(5, 0.7f), MakeRock(9, 0.45f)};
  const vec3 rockSpots[] = {{3.4f, 0, -2.6f}, {4.1f, 0, -2.1f}, {-0.8f, 0, 10.2f},
                            {6.6f, 0, 8.0f},  {-6.4f, 0, 8.6f}, {1.8f, 0, 13}};
  for (const vec3& at : rockSpots) {
    Draw(Place(scene, "Rock", at, {0, layout.Range(0.0f, 360.0f), 0}), rocks[layout.Range(0, 2)]);
  }

  // --- bushes, a stump, and flowers that share one mesh in many colours
  const MeshPtr bush = MakeBush();
  const vec3 bushSpots[] = {{-3.9f, 0, -7.2f}, {3.0f, 0, -8.6f}, {-5.2f, 0, 2.4f},
                            {6.2f, 0, 6.0f},   {1.2f, 0, 9.6f},  {-2.4f, 0, 13.5f}};
  for (const vec3& at : bushSpots) {
    GameObject& o = Place(scene, "Bush", at, {0, layout.Range(0.0f, 360.0f), 0});
    o.transform().SetLocalScale(layout.Range(0.85f, 1.25f));
    Draw(o, bush);
  }
  Draw(Place(scene, "Stump", {1.9f, 0, -4.6f}, {0, 20, 0}), MakeStump());
  // White, so that the tint given to Draw alone sets the petal colour.
  const MeshPtr flower = shapes::Icosphere(0.09f, 0, glm::vec4(1));
  const glm::vec4 petals[] = {Hex(0xF7A8C4), Hex(0xFFF3C4), Hex(0xB9A4F2), Hex(0xFFD166)};
  const vec2 patches[] = {{-1.8f, -5.2f}, {3.6f, -4.8f}, {-3.6f, 2.2f}, {4.6f, 1.4f}, {-0.9f, 7.6f}};
  for (const vec2& patch : patches) {
    for (int i = 0; i < 7; ++i) {
      const vec2 p = patch + layout.InsideUnitCircle() * 0.6f;
      Draw(Place(scene, "Flower", {p.x, 0.08f, p.y}), flower, petals[layout.Range(0, 4)]).castShadows = false;
    }
  }

  // --- a fence closing off the woods behind the oak
  const MeshPtr post = MakeFencePost();
  const MeshPtr rail = shapes::Box({1.5f, 0.1f, 0.07f}, kWood);
  for (int i = 0; i < 5; ++i) {
    const vec3 at{-7.0f + 1.5f * static_cast<float>(i), 0, 11.0f};
    Draw(Place(scene, "FencePost", at), post);
    // Five posts leave four gaps. Each rail is 1.5 long and centred 0.75 past its post, so it just
    // reaches the next one.
    if (i < 4) {
      for (float h : {0.4f, 0.78f}) Draw(Place(scene, "FenceRail", at + vec3(0.75f, h, 0)), rail);
    }
  }

  // --- the HUD, laid out by the UI toolkit: a pill at the top left with a label whose wood icon
  // is an inline sprite
  GameObject& hud = scene.CreateObject("Hud");
  hud.AddComponent<ui::Canvas>();
  GameObject& panel = scene.CreateObject("Panel", &hud.transform());
  auto& panelRect = panel.AddComponent<ui::RectTransform>();
  // Anchor and pivot are both the top left corner and y runs up, so (40, -40) puts the pill 40 in
  // from the left and 40 below the top.
  panelRect.SetAnchors({0, 1}, {0, 1});
  panelRect.SetPivot({0, 1});
  panelRect.SetAnchoredPosition({40, -40});
  panelRect.SetSizeDelta({330, 110});
  auto& pill = panel.AddComponent<ui::Image>();
  pill.SetSprite(ui::UiResources::Of(scene.engine()).roundedPanel());
  pill.SetType(ui::Image::Type::Sliced);
  pill.SetColor(Hex(0x253041, 0.78f));
  GameObject& label = scene.CreateObject("Label", &panel.transform());
  auto& labelRect = label.AddComponent<ui::RectTransform>();
  // Anchored to opposite corners with no extra size, the label fills the panel and follows its
  // size.
  labelRect.SetAnchors({0, 0}, {1, 1});
  labelRect.SetSizeDelta({0, 0});
  auto& text = label.AddComponent<ui::Text>();
  ui::SpriteSheet& sheet = ui::UiResources::Of(scene.engine()).sprites();
  // The sheet is reached through the engine, not the scene, so an earlier build may have added the
  // icon already. The name must match the sprite tag in the text.
  if (sheet.IndexOf("Log") < 0) sheet.AddIcon("Log", PaintLogIcon(64));
  text.SetText("+3<sprite name=Log>");
  text.SetFontSize(72);
  text.SetFontStyle(ui::FontStyle::Bold);
  text.SetAlignment(ui::HAlign::Center, ui::VAlign::Middle);
  text.SetColor(Hex(0xFFF6E4));
}

void BuildRenderDemoUi(Scene& scene, const render::Screen& screen, render::UiDrawList& out) {
  ui::UiSystem::Of(scene).BuildDrawList(glm::vec2(screen.size), out);

  // A health bar over the player, facing the camera (canvas units are centimetres).
  GameObject* player = scene.Find("Player");
  GameObject* camera = scene.Find("CameraRig/UiCamera");
  // Without a player or UI camera the frame still has its HUD, only no bar.
  if (!player || !camera) return;
  render::UiLayer& bar = out.layers.emplace_back();
  bar.space = render::UiLayer::Space::World;
  // Read from right to left: centre the 100 by 14 bar on its origin, shrink centimetres to units,
  // turn it like the camera, then lift it over the player. The corner (0, 0) becomes (-50, -7),
  // then (-0.5, -0.07). At 2.25 it clears the head's top, 1.58 + 0.27 = 1.85.
  bar.model = glm::translate(glm::mat4(1), player->transform().position() + vec3(0, 2.25f, 0)) *
              glm::mat4_cast(camera->transform().rotation()) * glm::scale(glm::mat4(1), vec3(0.01f)) *
              glm::translate(glm::mat4(1), vec3(-50, -7, 0));
  AddQuad(bar, {0, 0, 100, 14}, Hex(0x1E232B, 0.85f));
  // Added after the backing so it is drawn over it. Inside a border of 2 a full bar would be 96
  // wide; 74 shows about 77%.
  AddQuad(bar, {2, 2, 74, 10}, Hex(0x6CD36B));
  // Keep world layers ahead of the screen ones, as the draw list's contract asks.
  std::rotate(out.layers.begin(), out.layers.end() - 1, out.layers.end());
  (void)screen;
}

}  // namespace eh::app

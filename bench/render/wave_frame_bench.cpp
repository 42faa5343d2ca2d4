// A wave at full scale, as the game's camera sees it: 1,000 zombies of three kinds walking, each
// a merged model of seven animated parts with its own material colours (some flashing white
// from a hit, some in their dead colour), 30 turrets of six kinds at their two built levels
// (twelve models, as the game's turret templates: a merged model a level, with the range ring
// beside it, one mesh for all, drawn without shadows) turning to aim, 200 projectiles of the
// five kinds in flight (unshadowed, as their templates), the level's still scenery (ground,
// trees, rocks, fences, buildings), fire and smoke, health bars over damaged zombies and the HUD.
//
// BM_WaveFrame times one frame's render build (culling, batching, the part table and the
// instance lists, point lights, particles and UI batches) after the game has moved everything,
// which leaves the animated transforms dirty as they are in a real frame. Animating them is the
// game's time and is not timed. Counters: the frame's draw calls, by pass.
//
// BM_WaveFrameSubmit (needs a display: xvfb-run -a) times the GL backend's Draw of that frame:
// the uploads and GL calls. The picture is read back untimed, so the GPU's own work (with Mesa's
// software OpenGL, the CPU's) is left out as far as the driver allows.
#include <benchmark/benchmark.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/random.h"
#include "engine/core/runner.h"
#include "engine/render/camera.h"
#include "engine/render/color.h"
#include "engine/render/frame_builder.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/light.h"
#include "engine/render/merged_model.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/point_light.h"
#include "engine/render/screen.h"
#include "engine/render/shapes.h"
#include "engine/render/window.h"

namespace {

using namespace eh;
using namespace eh::render;
using MeshPtr = std::shared_ptr<const Mesh>;

// --- models

// A part built from boxes in one light colour: the zombie's materials give it its colours.
MeshPtr Boxes(const char* name, std::initializer_list<std::pair<glm::vec3, glm::vec3>> boxes) {
  MeshBuilder b;
  b.SetColor(glm::vec4(0.92f, 0.92f, 0.92f, 1));
  for (const auto& [at, size] : boxes) {
    b.Place(at);
    shapes::AddBox(b, size);
  }
  return b.Build(name);
}

struct ZombieKind {
  MeshPtr hips, torso, head, arm, leg;
  float scale;
  glm::vec4 skin, shirt, trousers;
};

ZombieKind MakeZombieKind(int kind) {
  const float w = 1 + 0.15f * static_cast<float>(kind);  // the brute is broader
  ZombieKind k;
  k.hips = Boxes("ZombieHips", {{{0, 0, 0}, {0.42f * w, 0.2f, 0.26f}}});
  k.torso =
      Boxes("ZombieTorso", {{{0, 0.28f, 0}, {0.5f * w, 0.56f, 0.3f}}, {{0, 0.05f, 0}, {0.52f * w, 0.08f, 0.32f}}});
  k.head = Boxes("ZombieHead", {{{0, 0.2f, 0}, {0.34f, 0.32f, 0.32f}},
                                {{-0.08f, 0.22f, 0.165f}, {0.06f, 0.05f, 0.02f}},
                                {{0.08f, 0.22f, 0.165f}, {0.06f, 0.05f, 0.02f}}});
  k.arm = Boxes("ZombieArm", {{{0, -0.2f, 0.05f}, {0.14f, 0.42f, 0.15f}}, {{0, -0.44f, 0.1f}, {0.12f, 0.12f, 0.12f}}});
  k.leg = Boxes("ZombieLeg", {{{0, -0.25f, 0}, {0.17f, 0.5f, 0.19f}}, {{0, -0.52f, 0.04f}, {0.18f, 0.08f, 0.26f}}});
  k.scale = 1 + 0.1f * static_cast<float>(kind);
  const glm::vec4 skins[] = {Hex(0x8DB36B), Hex(0x9FB07A), Hex(0x7A9C5D)};
  const glm::vec4 shirts[] = {Hex(0x6A5D8C), Hex(0x8C5D4A), Hex(0x4A6A8C)};
  k.skin = skins[kind];
  k.shirt = shirts[kind];
  k.trousers = Hex(0x3E4B5A);
  return k;
}

struct Zombie {
  Transform* root;
  Transform *armL, *armR, *legL, *legR;
  std::vector<MeshRenderer*> parts;
  std::vector<glm::vec4> colors;
  float phase;
};

Zombie SpawnZombie(Scene& scene, const ZombieKind& k, glm::vec3 at, float yaw, float phase, bool merged) {
  Zombie z;
  GameObject& root = scene.CreateObject("Zombie");
  root.transform().SetPosition(at);
  root.transform().SetLocalEulerAngles({0, yaw, 0});
  root.transform().SetLocalScale(k.scale);
  root.SetLayer(11);
  if (merged) root.AddComponent<MergedModel>();
  z.root = &root.transform();
  auto part = [&](const char* name, Transform* parent, glm::vec3 local, const MeshPtr& mesh, glm::vec4 color) {
    GameObject& o = scene.CreateObject(name, parent);
    o.transform().SetLocalPosition(local);
    o.SetLayer(11);
    auto& r = o.AddComponent<MeshRenderer>(mesh);
    r.SetColor(color);
    z.parts.push_back(&r);
    z.colors.push_back(color);
    return &o.transform();
  };
  Transform* hips = part("Hips", z.root, {0, 0.85f, 0}, k.hips, k.trousers);
  Transform* torso = part("Torso", hips, {0, 0.1f, 0}, k.torso, k.shirt);
  part("Head", torso, {0, 0.6f, 0.04f}, k.head, k.skin);
  z.armL = part("ArmL", torso, {-0.32f, 0.5f, 0}, k.arm, k.skin);
  z.armR = part("ArmR", torso, {0.32f, 0.5f, 0}, k.arm, k.skin);
  z.legL = part("LegL", hips, {-0.12f, -0.05f, 0}, k.leg, k.trousers);
  z.legR = part("LegR", hips, {0.12f, -0.05f, 0}, k.leg, k.trousers);
  z.phase = phase;
  return z;
}

struct TurretKind {
  MeshPtr base, head, barrel;
  glm::vec4 ringColor;
  float range;  // [m]
};

// A ring of dashes of unit size in its X/Y plane, white: each turret tints its own.
MeshPtr RangeRing() {
  MeshBuilder b;
  b.SetColor(glm::vec4(1));
  for (int i = 0; i < 28; ++i) {
    const float a = 6.2832f * static_cast<float>(i) / 28.0f;
    b.Place({0.5f * std::cos(a), 0.5f * std::sin(a), 0}, EulerDegrees(0, 0, glm::degrees(a) + 90));
    shapes::AddBox(b, {0.075f, 0.008f, 0.02f});
  }
  return b.Build("RangeRing");
}

// Kind `kind` at built level `level` (1 or 2): the second level a little larger.
TurretKind MakeTurretKind(int kind, int level) {
  const float k = static_cast<float>(kind) + 0.5f * static_cast<float>(level - 1);
  TurretKind t;
  t.ringColor = Hex(0xF4E7C4 - 0x101000 * static_cast<uint32_t>(kind));
  t.range = 6.0f + static_cast<float>(kind) + 1.5f * static_cast<float>(level - 1);
  MeshBuilder b;
  b.SetColor(Hex(0x8B8378)).Place({0, 0.3f, 0});
  shapes::AddCylinder(b, 0.8f + 0.05f * k, 0.6f, 6 + kind);
  b.SetColor(Hex(0x6F6658)).Place({0, 0.7f, 0});
  shapes::AddBox(b, {0.9f, 0.2f, 0.9f});
  t.base = b.Build("TurretBase");
  b.SetColor(Hex(0x4A5A6A + 0x050000 * kind));
  shapes::AddBox(b, {0.7f, 0.45f + 0.05f * k, 0.8f});
  b.SetColor(Hex(0xD9B25A)).Place({0, 0.26f, 0});
  shapes::AddCone(b, 0.2f, 0.15f, 5);
  t.head = b.Build("TurretHead");
  b.SetColor(Hex(0x2E3440)).Place({0, 0, 0.45f}, EulerDegrees(90, 0, 0));
  shapes::AddCylinder(b, 0.07f + 0.02f * k, 0.9f, 6);
  t.barrel = b.Build("TurretBarrel");
  return t;
}

struct Turret {
  Transform* head;
  Transform* barrel;
};

Turret SpawnTurret(Scene& scene, const TurretKind& k, const MeshPtr& ring, glm::vec3 at, bool merged) {
  GameObject& root = scene.CreateObject("Turret");
  root.transform().SetPosition(at);
  if (merged) root.AddComponent<MergedModel>();
  root.AddComponent<MeshRenderer>(k.base);
  GameObject& head = scene.CreateObject("Head", &root.transform());
  head.transform().SetLocalPosition({0, 1.05f, 0});
  head.AddComponent<MeshRenderer>(k.head);
  GameObject& barrel = scene.CreateObject("Barrel", &head.transform());
  barrel.AddComponent<MeshRenderer>(k.barrel);
  // The range ring: flat on the ground, under a merged model of its own (its shadow flags differ).
  GameObject& marker = scene.CreateObject("Ring", &root.transform());
  marker.transform().SetLocalPosition({0, 0.03f, 0});
  marker.transform().SetLocalEulerAngles({90, 0, 0});
  marker.transform().SetLocalScale({2 * k.range, 2 * k.range, 1});
  if (merged) marker.AddComponent<MergedModel>();
  auto& r = marker.AddComponent<MeshRenderer>(ring);
  r.castShadows = false;
  r.receiveShadows = false;
  r.SetColor(k.ringColor);
  return {&head.transform(), &barrel.transform()};
}

MeshPtr Tree(int kind) {
  MeshBuilder b;
  b.SetColor(Hex(0x8A5A3B)).Place({0, 0.7f, 0});
  shapes::AddCylinder(b, 0.2f, 1.4f, 6);
  b.SetColor(kind ? Hex(0x4F9A5C) : Hex(0x7DBB55)).Place({0, 2.4f, 0});
  if (kind) {
    shapes::AddCone(b, 1.1f, 2.6f, 7);
  } else {
    shapes::AddIcosphere(b, 1.2f, 1);
  }
  return b.Build("Tree");
}

// --- UI

void AddQuad(UiLayer& layer, glm::vec4 rect, std::shared_ptr<const Image> texture) {
  const uint32_t base = static_cast<uint32_t>(layer.vertices.size());
  for (glm::vec2 p : {glm::vec2(rect.x, rect.y), glm::vec2(rect.x + rect.z, rect.y),
                      glm::vec2(rect.x + rect.z, rect.y + rect.w), glm::vec2(rect.x, rect.y + rect.w)}) {
    layer.vertices.push_back({p, {0, 0}, glm::vec4(1)});
  }
  const uint32_t first = static_cast<uint32_t>(layer.indices.size());
  layer.indices.insert(layer.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  layer.commands.push_back({std::move(texture), first, 6});
}

UiDrawList WaveUi(const std::vector<Zombie>& zombies) {
  auto image = std::make_shared<Image>();
  image->width = image->height = 256;
  image->rgba.assign(256 * 256 * 4, 255);
  const std::shared_ptr<const Image> atlas = image;
  UiDrawList ui;
  for (size_t i = 0; i < zombies.size(); i += 7) {  // about 150 damaged zombies show a bar
    UiLayer& l = ui.layers.emplace_back();
    l.space = UiLayer::Space::World;
    l.model = glm::translate(glm::mat4(1), zombies[i].root->position() + glm::vec3(0, 2.2f, 0)) *
              glm::scale(glm::mat4(1), glm::vec3(0.01f));
    AddQuad(l, {0, 0, 100, 14}, nullptr);
    AddQuad(l, {2, 2, 60, 10}, nullptr);
    AddQuad(l, {2, 2, 70, 10}, nullptr);
  }
  UiLayer& hud = ui.layers.emplace_back();
  for (int i = 0; i < 12; ++i) {  // balance, wave bar and buttons
    AddQuad(hud, {20.0f + 90.0f * static_cast<float>(i % 6), 20.0f + 80.0f * static_cast<float>(i / 6), 80, 60},
            nullptr);
    AddQuad(hud, {24.0f + 90.0f * static_cast<float>(i % 6), 24.0f + 80.0f * static_cast<float>(i / 6), 30, 30}, atlas);
  }
  return ui;
}

// --- the scene

struct Wave {
  Runner runner;
  std::vector<Zombie> zombies;
  std::vector<Turret> turrets;
  std::vector<Transform*> projectiles;
  std::vector<ParticleSystem*> effects;
  int tick = 0;

  // `merged`: zombies and turrets are merged models; without, their parts are drawn instanced
  // per mesh, and the still scenery is not merged either (the renderer as it was).
  explicit Wave(bool merged) {
    SetScreen(runner.engine(), {{1080, 1920}});
    Scene& scene = runner.scene();
    auto build = scene.Build();
    GameObject& rig = scene.CreateObject("CameraRig");
    rig.transform().SetPosition({0, 13, -10.9f});
    GameObject& cam = scene.CreateObject("MainCamera", &rig.transform());
    cam.transform().SetLocalEulerAngles({50, 0, 0});
    cam.AddComponent<Camera>();
    auto& uiCam = scene.CreateObject("OnTopCamera", &cam.transform()).AddComponent<Camera>();
    uiCam.depth = 1;
    uiCam.clear = Camera::Clear::Depth;
    uiCam.cullingMask = 0;
    uiCam.drawsWorldUi = true;
    GameObject& sun = scene.CreateObject("Sun");
    sun.transform().SetRotation(LookRotation({-0.55f, -0.75f, 0.36f}));
    sun.AddComponent<Light>();
    RenderWorld::Of(scene).staticBatching.enabled = merged;

    Random random(5);
    // The level's still scenery.
    scene.CreateObject("Ground").AddComponent<MeshRenderer>(shapes::Plane({68, 68}, {34, 34}, Hex(0x93C25E)));
    const MeshPtr trees[] = {Tree(0), Tree(1)};
    const MeshPtr rock = shapes::Icosphere(0.7f, 1, Hex(0xA3A7AD));
    const MeshPtr post = shapes::Box({0.16f, 1.0f, 0.16f}, Hex(0xA26F45));
    const MeshPtr rail = shapes::Box({1.5f, 0.1f, 0.07f}, Hex(0xA26F45));
    auto still = [&](const char* name, const MeshPtr& mesh, glm::vec3 at) {
      auto& r = scene.CreateObject(name).AddComponent<MeshRenderer>(mesh);
      r.transform().SetPosition(at);
      r.transform().SetLocalEulerAngles({0, random.Range(0.0f, 360.0f), 0});
      return &r;
    };
    for (int i = 0; i < 120; ++i) {
      const float a = random.Range(0.0f, 6.2832f), d = random.Range(18.0f, 32.0f);
      still("Tree", trees[i % 2], {d * std::cos(a), 0, d * std::sin(a)});
    }
    for (int i = 0; i < 40; ++i) still("Rock", rock, {random.Range(-30.0f, 30.0f), 0, random.Range(-30.0f, 30.0f)});
    for (int i = 0; i < 40; ++i) {
      const glm::vec3 at{-15.0f + 1.5f * static_cast<float>(i % 20), 0.5f, i < 20 ? 16.0f : -16.0f};
      scene.CreateObject("Post").AddComponent<MeshRenderer>(post).transform().SetPosition(at);
      scene.CreateObject("Rail").AddComponent<MeshRenderer>(rail).transform().SetPosition(at +
                                                                                          glm::vec3(0.75f, 0.2f, 0));
    }
    GameObject& campfire = scene.CreateObject("Campfire");
    campfire.transform().SetPosition({0, 0, 6});
    campfire.AddComponent<MeshRenderer>(shapes::Cylinder(1.2f, 0.2f, 10, Hex(0x8B8378)));
    auto& glow = scene.CreateObject("Glow", &campfire.transform()).AddComponent<PointLight>();
    glow.transform().SetLocalPosition({0, 0.8f, 0});
    glow.range = 7;

    // Six turret kinds, five of each, at their two built levels in turn, round the base.
    TurretKind kinds[12];
    for (int k = 0; k < 12; ++k) kinds[k] = MakeTurretKind(k % 6, 1 + k / 6);
    const MeshPtr ring = RangeRing();
    for (int i = 0; i < 30; ++i) {
      const float a = 6.2832f * static_cast<float>(i) / 30.0f;
      const TurretKind& kind = kinds[i % 6 + 6 * ((i / 6) % 2)];
      turrets.push_back(SpawnTurret(scene, kind, ring, {9 * std::cos(a), 0, 6 + 9 * std::sin(a)}, merged));
    }

    // A thousand zombies closing in, all of them in view: the camera sees the ground from 8 m
    // in front of the rig, 4 m to each side, to 35 m, 12 m to each side.
    ZombieKind zombieKinds[3] = {MakeZombieKind(0), MakeZombieKind(1), MakeZombieKind(2)};
    for (int i = 0; i < 1000; ++i) {
      const float z = random.Range(-8.0f, 22.0f);
      const float halfWidth = 3.5f + 7.0f * (z + 8) / 30.0f;
      const glm::vec3 at{random.Range(-halfWidth, halfWidth), 0, z};
      zombies.push_back(
          SpawnZombie(scene, zombieKinds[i % 3], at, random.Range(0.0f, 360.0f), random.Range(0.0f, 6.2832f), merged));
    }

    // Projectiles in flight, of the five kinds that fly: gun and machine-gun bullets, frost
    // bolts, sniper rounds, rockets; none casts a shadow.
    const MeshPtr shots[] = {
        shapes::Box({0.1f, 0.1f, 0.32f}, Hex(0xFFD34D)), shapes::Box({0.07f, 0.07f, 0.26f}, Hex(0xFFE98A)),
        shapes::Icosphere(0.13f, 0, Hex(0xBFE9FF)), shapes::Box({0.08f, 0.08f, 0.7f}, Hex(0xF0E6FF)),
        shapes::Cylinder(0.08f, 0.5f, 6, Hex(0xF2F2F2))};
    for (int i = 0; i < 200; ++i) {
      auto& r = scene.CreateObject("Projectile").AddComponent<MeshRenderer>(shots[i % 5]);
      r.castShadows = false;
      r.transform().SetPosition({random.Range(-12.0f, 12.0f), 1.5f, random.Range(-5.0f, 25.0f)});
      projectiles.push_back(&r.transform());
    }

    // Flames of the flame turrets and the campfire's smoke.
    for (int i = 0; i < 2; ++i) {
      auto& ps = scene.CreateObject("Fx").AddComponent<ParticleSystem>();
      ps.blend = i ? ParticleSystem::Blend::Additive : ParticleSystem::Blend::Alpha;
      ps.rateOverTime = 120;
      ps.startLifetime = {0.8f, 1.2f};
      ps.transform().SetPosition({0, 1, 6});
      effects.push_back(&ps);
    }
  }

  // What the game does between two frames: walk, swing limbs, flash, aim, fly.
  void Animate() {
    ++tick;
    const float t = static_cast<float>(tick) / 60.0f;
    for (size_t i = 0; i < zombies.size(); ++i) {
      Zombie& z = zombies[i];
      // Round a small circle, so the crowd stays where the camera looks.
      z.root->SetLocalRotation(z.root->localRotation() * EulerDegrees(0, 1.5f, 0));
      z.root->Translate(z.root->forward() * 0.02f);
      const float swing = 35 * std::sin(6 * t + z.phase);
      z.armL->SetLocalEulerAngles({-60 + swing, 0, 0});
      z.armR->SetLocalEulerAngles({-60 - swing, 0, 0});
      z.legL->SetLocalEulerAngles({-swing, 0, 0});
      z.legR->SetLocalEulerAngles({swing, 0, 0});
      // A few zombies are hit every frame and flash white; some have died.
      const bool flash = (i + static_cast<size_t>(tick)) % 20 == 0;
      const bool dead = i % 50 == 0;
      for (size_t p = 0; p < z.parts.size(); ++p) {
        z.parts[p]->SetColor(dead ? Hex(0x4A4A4A) : flash ? glm::vec4(1) : z.colors[p]);
      }
    }
    for (size_t i = 0; i < turrets.size(); ++i) {
      turrets[i].head->SetLocalEulerAngles({0, 40 * t + 12.0f * static_cast<float>(i), 0});
      turrets[i].barrel->SetLocalPosition({0, 0, -0.1f * std::fabs(std::sin(8 * t))});
    }
    for (Transform* p : projectiles) {
      p->Translate({0, 0, 0.2f});
      if (p->position().z > 25) p->Translate({0, 0, -30});
    }
    runner.Frame();  // particles live on
  }
};

void BM_WaveFrame(benchmark::State& state) {
  Wave wave(state.range(0) != 0);
  const UiDrawList ui = WaveUi(wave.zombies);
  RenderWorld& world = RenderWorld::Of(wave.runner.scene());
  FrameBuilder builder;
  RenderFrame frame;
  for (int i = 0; i < 60; ++i) {  // the level's scenery settles into its batches
    wave.Animate();
    builder.Build(world, ui, frame);
  }
  for (auto _ : state) {
    state.PauseTiming();
    wave.Animate();
    state.ResumeTiming();
    builder.Build(world, ui, frame);
    benchmark::DoNotOptimize(frame.parts.data());
  }
  state.counters["draw_calls"] = static_cast<double>(frame.DrawCallCount());
  state.counters["shadow_calls"] = static_cast<double>(frame.shadowBatches.size());
  state.counters["mesh_calls"] = static_cast<double>(frame.batches.size());
  state.counters["particle_calls"] = static_cast<double>(frame.particleBatches.size());
  state.counters["ui_calls"] = static_cast<double>(frame.uiBatches.size());
  state.counters["parts"] = static_cast<double>(frame.parts.size());
  state.counters["instances"] = static_cast<double>(frame.instances.size());
  state.counters["renderers"] = static_cast<double>(world.renderers().size());
}
BENCHMARK(BM_WaveFrame)->ArgName("merged")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_WaveFrameSubmit(benchmark::State& state) {
  std::string error;
  auto window = Window::Open({.title = "bench", .size = glm::ivec2(540, 960), .vsync = false}, error);
  std::unique_ptr<GlRenderer> renderer = window ? GlRenderer::Create(error) : nullptr;
  if (!renderer) {
    state.SkipWithError(("no GL: " + error).c_str());
    return;
  }
  Wave wave(state.range(0) != 0);
  SetScreen(wave.runner.engine(), {window->drawableSize(), window->pixelsPerPoint()});
  const UiDrawList ui = WaveUi(wave.zombies);
  RenderWorld& world = RenderWorld::Of(wave.runner.scene());
  FrameBuilder builder;
  RenderFrame frame;
  for (int i = 0; i < 40; ++i) {
    wave.Animate();
    builder.Build(world, ui, frame);
    renderer->Draw(frame);
  }
  (void)renderer->ReadPixels();
  for (auto _ : state) {
    state.PauseTiming();
    wave.Animate();
    builder.Build(world, ui, frame);
    state.ResumeTiming();
    renderer->Draw(frame);
    state.PauseTiming();
    (void)renderer->ReadPixels();  // waits for the frame
    state.ResumeTiming();
  }
  state.counters["draw_calls"] = static_cast<double>(renderer->stats().drawCalls);
}
BENCHMARK(BM_WaveFrameSubmit)->ArgName("merged")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

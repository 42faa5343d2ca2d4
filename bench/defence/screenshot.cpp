#include "defence/screenshot.h"

#include <cstdio>
#include <cstdlib>

#include "defence/wave_scene.h"
#include "engine/core/log.h"
#include "engine/render/frame_builder.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/png_writer.h"
#include "engine/render/render_world.h"
#include "engine/render/screen.h"
#include "engine/render/window.h"
#include "engine/ui/ui_system.h"
#include "game/core/game_data.h"
#include "game/core/player_data.h"
#include "game/defence/bullet.h"
#include "game/defence/turret.h"
#include "game/defence/wave_controller.h"
#include "game/defence/zombie_movement.h"
#include "game/economy/building.h"
#include "game/player/camera_movement.h"
#include "game/player/player_controller.h"

namespace eh::bench {
namespace {

struct ShotOptions {
  std::string path;
  int wave = 6;
  double seconds = 20;
  int zombies = 0;
  int hits = 3;
  int turrets = 0;
  int turretLevel = 2;
  std::string kind;      // one turret of this kind firing at zombies before the camera
  bool batches = false;  // lists the frame's mesh and shadow batches
};

bool Parse(const std::vector<std::string>& args, ShotOptions& o, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--screenshot" && hasValue) {
      o.path = args[++i];
    } else if (a == "--wave" && hasValue) {
      o.wave = std::atoi(args[++i].c_str());
    } else if (a == "--seconds" && hasValue) {
      o.seconds = std::atof(args[++i].c_str());
    } else if (a == "--zombies" && hasValue) {
      o.zombies = std::atoi(args[++i].c_str());
    } else if (a == "--hits" && hasValue) {
      o.hits = std::atoi(args[++i].c_str());
    } else if (a == "--turrets" && hasValue) {
      o.turrets = std::atoi(args[++i].c_str());
    } else if (a == "--turret-level" && hasValue) {
      o.turretLevel = std::atoi(args[++i].c_str());
    } else if (a == "--batches") {
      o.batches = true;
    } else if (a == "--kind" && hasValue) {
      o.kind = args[++i];
    } else {
      error = "unknown or incomplete argument '" + a + "'";
      return false;
    }
  }
  if (o.path.empty()) error = "--screenshot needs a file name";
  if (!o.kind.empty() && !game::ParseTurretType(o.kind)) error = "--kind names no turret type: '" + o.kind + "'";
  if (o.turretLevel < 1 || o.turretLevel > 2) error = "--turret-level is 1 or 2";
  return error.empty();
}

// Frames drawn as the game draws them, every one: still scenery joins its batches only after
// standing still for some drawn frames, so a picture of the first frame drawn would show more
// draw calls than the game makes.
struct Drawer {
  Drawer(WaveScene& w, render::GlRenderer& r, glm::vec2 s) : wave(w), renderer(r), size(s) {}
  WaveScene& wave;
  render::GlRenderer& renderer;
  glm::vec2 size;
  render::FrameBuilder builder;
  render::RenderFrame frame;
  render::UiDrawList ui;
  void Frame() {
    wave.runner().Frame();
    ui.Clear();
    ui::UiSystem::Of(wave.scene()).BuildDrawList(size, ui);
    builder.Build(render::RenderWorld::Of(wave.scene()), ui, frame);
    renderer.Draw(frame);
  }
};

// One turret of `kind` beside the player, and zombies walking into its range from the far side;
// the picture is taken once it fires (a projectile out, the flame burning, a rocket's blast).
void PlaceFiringTurret(WaveScene& wave, Drawer& drawer, game::TurretType kind, int level) {
  Scene& s = wave.scene();
  game::GameData& registry = game::GameData::Get();
  const vec3 player = registry.playerController->transform().position();
  const vec3 at = player + vec3(-2.2f, 0, 2.2f);  // before the player, a little to the left
  const PrefabRef& prefab = registry.buildingPrefabs.at(static_cast<size_t>(kind));
  GameObject& tower = s.Instantiate(*prefab, at, quat(1, 0, 0, 0));
  auto* building = tower.GetComponent<game::Building>();
  building->buildingTitle = "TURRET_Picture_" + building->buildingTitle;
  game::PlayerData::Get().SetBuildingLevel(building->buildingTitle, level);
  building->Init();
  wave.AddZombiesAt(6, at + vec3(-1, 0, 5.5f), 2, 11);
  game::Turret* turret = building->turretByLevel.at(static_cast<size_t>(level)).get();
  auto firing = [&] {
    if (kind == game::TurretType::FLAME)
      return turret->isFlameStarted && turret->flameParticles->particles().size() > 45;
    if (kind == game::TurretType::ROCKET) {
      // The blast, a few frames in.
      for (GameObject* root : s.roots()) {
        const auto* blast = root->GetComponent<render::ParticleSystem>();
        if (blast && root->name() == "Explosion" && blast->cycleTime() > 0.05f) return true;
      }
      return false;
    }
    for (GameObject* root : s.roots()) {
      if (root->GetComponent<game::Bullet>() && !root->isDestroying()) {
        const float out = glm::distance(root->transform().position(), turret->transform().position());
        if (out > 2.5f) return true;
      }
    }
    return false;
  };
  // Closer in, on the turret.
  if (game::CameraMovement* rig = registry.cameraMovement.get()) rig->offset *= 0.75f;
  for (int i = 0; i < 60 * 20 && !firing(); ++i) drawer.Frame();
}

}  // namespace

bool RunScreenshot(const std::vector<std::string>& args, int& status) {
  bool wanted = false;
  for (const std::string& a : args) wanted |= a == "--screenshot";
  if (!wanted) return false;
  status = 1;
  ShotOptions o;
  std::string error;
  if (!Parse(args, o, error)) {
    std::fprintf(stderr, "bench_defence: %s\n", error.c_str());
    status = 2;
    return true;
  }
  std::unique_ptr<render::Window> window = render::Window::Open({}, error);
  std::unique_ptr<render::GlRenderer> renderer = window ? render::GlRenderer::Create(error) : nullptr;
  if (!renderer) {
    std::fprintf(stderr, "bench_defence: no picture without a display: %s\n", error.c_str());
    return true;
  }
  WaveScene wave;
  if (!wave.Load(AssetsDir(), error, {.frameTime = 1.0f / 60}, o.kind.empty() ? 0 : 8)) {
    std::fprintf(stderr, "bench_defence: %s\n", error.c_str());
    return true;
  }
  Engine& engine = wave.runner().engine();
  render::SetScreen(engine, {window->drawableSize(), window->pixelsPerPoint()});
  ui::UiSystem::Of(wave.scene()).SetScreenSize(glm::vec2(window->drawableSize()));
  game::PlayerData::Get().waveNumber = o.wave - 1;
  game::WaveController& waves = *game::GameData::Get().waveController;
  // A turret's picture needs no wave: its zombies are placed before it, under the level's
  // own camera.
  if (o.kind.empty()) {
    waves.StartWavePrep();
    waves.StartWave();
  }
  if (o.zombies > 0) wave.AddZombies(o.zombies, 7);
  if (o.turrets > 0) wave.AddTurrets(o.turrets, o.turretLevel, 5);
  Drawer drawer{wave, *renderer, glm::vec2(window->drawableSize())};
  constexpr int kDrawnFrames = 60;  // the last second, drawn
  if (!o.kind.empty()) {
    // The player held back, so that the picture is the turret's.
    game::GameData::Get().playerController->enemyMask = 0;
    for (int i = 0; i < kDrawnFrames; ++i) drawer.Frame();
    PlaceFiringTurret(wave, drawer, *game::ParseTurretType(o.kind), o.turretLevel);
  } else {
    wave.runner().Advance(std::max(0.0, o.seconds - 1.4));
    // Some of the wave hit, one killed a moment ago: its body lies as a rag doll with its gold.
    int hit = 0;
    for (const Transform* t : waves.zombiesWrapper->transform().children()) {
      auto* z = t->gameObject().GetComponent<game::ZombieMovement>();
      if (!z || z->isDead() || hit >= o.hits) continue;
      const vec3 from = game::GameData::Get().playerController->transform().position();
      z->GetDamage(hit == 0 ? z->health : z->maxHealth * 0.4f, 0.3f, from, false);
      ++hit;
    }
    wave.runner().Advance(0.4);
    for (int i = 0; i < kDrawnFrames; ++i) drawer.Frame();
  }
  render::RenderFrame& frame = drawer.frame;
  if (o.batches) {
    for (const render::ShadowBatch& b : frame.shadowBatches) {
      std::printf("shadow  %-24s x%u\n", b.mesh->name().c_str(), b.instanceCount);
    }
    for (const render::MeshBatch& b : frame.batches) {
      std::printf("mesh    %-24s x%u%s\n", b.mesh->name().c_str(), b.instanceCount,
                  b.transparent ? " (see-through)" : "");
    }
  }
  const render::Image shot = renderer->ReadPixels();
  if (!render::WritePng(o.path, shot, error)) {
    std::fprintf(stderr, "bench_defence: %s\n", error.c_str());
    return true;
  }
  const render::GlRenderer::Stats& stats = renderer->stats();
  std::printf(
      "screenshot: %s, %dx%d px, wave %d after %.1f s, %d zombies alive, %.0f MB resident (peak %.0f MB), %zu draw "
      "calls (shadow %zu, meshes %zu, particles %zu, UI %zu)\n",
      o.path.c_str(), shot.width, shot.height, o.wave, wave.runner().engine().time().time, wave.liveZombies(),
      ResidentMegabytes(), PeakResidentMegabytes(), stats.drawCalls, stats.shadowCalls, stats.meshCalls,
      stats.particleCalls, stats.uiCalls);
  status = 0;
  return true;
}

}  // namespace eh::bench

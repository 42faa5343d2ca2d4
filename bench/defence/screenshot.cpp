#include "defence/screenshot.h"

#include <cstdio>
#include <cstdlib>

#include "defence/wave_scene.h"
#include "engine/core/log.h"
#include "engine/render/frame_builder.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/png_writer.h"
#include "engine/render/render_world.h"
#include "engine/render/screen.h"
#include "engine/render/window.h"
#include "engine/ui/ui_system.h"
#include "game/core/game_data.h"
#include "game/core/player_data.h"
#include "game/defence/wave_controller.h"
#include "game/defence/zombie_movement.h"
#include "game/player/player_controller.h"

namespace eh::bench {
namespace {

struct ShotOptions {
  std::string path;
  int wave = 6;
  double seconds = 20;
  int zombies = 0;
  int hits = 3;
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
    } else {
      error = "unknown or incomplete argument '" + a + "'";
      return false;
    }
  }
  if (o.path.empty()) error = "--screenshot needs a file name";
  return error.empty();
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
  if (!wave.Load(AssetsDir(), error, {.frameTime = 1.0f / 60})) {
    std::fprintf(stderr, "bench_defence: %s\n", error.c_str());
    return true;
  }
  Engine& engine = wave.runner().engine();
  render::SetScreen(engine, {window->drawableSize(), window->pixelsPerPoint()});
  ui::UiSystem::Of(wave.scene()).SetScreenSize(glm::vec2(window->drawableSize()));
  game::PlayerData::Get().waveNumber = o.wave - 1;
  game::WaveController& waves = *game::GameData::Get().waveController;
  waves.StartWavePrep();
  waves.StartWave();
  if (o.zombies > 0) wave.AddZombies(o.zombies, 7);
  wave.runner().Advance(o.seconds);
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

  render::FrameBuilder builder;
  render::RenderFrame frame;
  render::UiDrawList ui;
  ui::UiSystem::Of(wave.scene()).BuildDrawList(glm::vec2(window->drawableSize()), ui);
  builder.Build(render::RenderWorld::Of(wave.scene()), ui, frame);
  renderer->Draw(frame);
  const render::Image shot = renderer->ReadPixels();
  if (!render::WritePng(o.path, shot, error)) {
    std::fprintf(stderr, "bench_defence: %s\n", error.c_str());
    return true;
  }
  std::printf("screenshot: %s, %dx%d px, wave %d after %.1f s, %d zombies alive, %.0f MB resident (peak %.0f MB)\n",
              o.path.c_str(), shot.width, shot.height, o.wave, o.seconds, wave.liveZombies(), ResidentMegabytes(),
              PeakResidentMegabytes());
  status = 0;
  return true;
}

}  // namespace eh::bench

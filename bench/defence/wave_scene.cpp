#include "defence/wave_scene.h"

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "engine/audio/clip_library.h"
#include "game/ambience/game_clips.h"
#include "engine/core/random.h"
#include "engine/haptics/haptics.h"
#include "engine/input/input.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/path_service.h"
#include "game/core/game_data.h"
#include "game/defence/wave_controller.h"
#include "game/defence/zombie_movement.h"

namespace eh::bench {
namespace {

constexpr const char* kKinds[] = {"zombies/walker", "zombies/walker", "zombies/runner", "zombies/brute"};
constexpr float kNearest = 12;   // [m] from the campfire
constexpr float kFarthest = 32;  // [m]

double ProcField(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) == 0) return std::atof(line.c_str() + key.size()) / 1024.0;  // kB
  }
  return 0;
}

}  // namespace

std::string AssetsDir() {
  if (const char* env = std::getenv("EH_ASSETS"); env && *env) return env;
  return EH_BENCH_ASSETS;
}

double ResidentMegabytes() { return ProcField("VmRSS"); }
double PeakResidentMegabytes() { return ProcField("VmHWM"); }

bool WaveScene::Load(const std::string& assets, std::string& error, RunnerOptions options) {
  store_ = save::Store::Open(":memory:");
  store_->Save("buildingLevels", save::IntMap{{"Campfire", 1}, {"Firework", 1}});
  content_ = std::make_unique<content::Content>(assets);
  runner_ = std::make_unique<Runner>(options);
  Engine& engine = runner_->engine();
  engine.SetService<save::Store>(store_);
  engine.SetService(std::make_shared<audio::ClipLibrary>(game::GameClips()));
  engine.SetService(std::make_shared<haptics::Haptics>());
  engine.SetService(std::make_shared<input::Input>());
  content::Content* c = content_.get();
  engine.SetSceneProvider([c](int i) { return c->MakeBuilder(i); });
  if (!engine.LoadScene(1)) {
    error = "level 1 cannot be loaded from " + assets;
    return false;
  }
  runner_->Frame();
  if (!content_->levelErrors().empty()) {
    error = content_->levelErrors().front();
    return false;
  }
  return true;
}

void WaveScene::AddZombies(int count, uint64_t seed) {
  Scene& s = scene();
  game::GameData& registry = game::GameData::Get();
  game::WaveController* waves = registry.waveController.get();
  nav::NavMesh* mesh = nav::PathService::Of(s).navMesh();
  Transform* wrapper = waves && waves->zombiesWrapper ? &waves->zombiesWrapper->transform() : nullptr;
  Random random(seed);
  std::vector<std::string> errors;
  content::ReadContext read("bench", errors);
  for (int i = 0; i < count;) {
    const float angle = random.Range(0.0f, 6.2831853f);
    const float radius = random.Range(kNearest, kFarthest);
    const vec3 wanted{radius * std::cos(angle), 0, radius * std::sin(angle)};
    vec3 at;
    // On the walkable ground, not inside an obstacle.
    if (!mesh || !mesh->NearestPoint(wanted, at) || glm::length(vec2(at.x - wanted.x, at.z - wanted.z)) > 0.05f) {
      continue;
    }
    auto prefab = content_->templates().Get(kKinds[i % 4], read);
    GameObject& z = s.Instantiate(*prefab, vec3(at.x, 0, at.z), quat(1, 0, 0, 0), wrapper);
    auto* zombie = z.GetComponent<game::ZombieMovement>();
    zombie->targetPosition = registry.campFire;
    zombie->waveController = waves;
    ++i;
  }
}

int WaveScene::liveZombies() const {
  int n = 0;
  const game::WaveController* waves = game::GameData::Get().waveController.get();
  if (!waves || !waves->zombiesWrapper) return 0;
  for (const Transform* t : waves->zombiesWrapper->transform().children()) {
    if (const auto* z = t->gameObject().GetComponent<game::ZombieMovement>(); z && !z->isDead()) ++n;
  }
  return n;
}

}  // namespace eh::bench

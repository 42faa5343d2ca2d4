/*
 * Sets up level 1 on a save held in memory and fills it with zombies and turrets at seeded random
 * places, so equal seeds draw equal candidate points. Load has to succeed first, as it creates the
 * runner and the content that the placing methods use. They then draw points, drop those off the
 * walkable ground, and link each new object to the level through GameData.
 */
#include "defence/wave_scene.h"

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "engine/audio/clip_library.h"
#include "engine/core/random.h"
#include "engine/haptics/haptics.h"
#include "engine/input/input.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/path_service.h"
#include "game/ambience/game_clips.h"
#include "game/core/game_data.h"
#include "game/core/player_data.h"
#include "game/defence/wave_controller.h"
#include "game/defence/zombie_movement.h"
#include "game/economy/building.h"

namespace eh::bench {
namespace {

// The walker is listed twice because the kind is picked by index modulo 4: of 100 zombies, 50 are
// walkers, 25 runners and 25 brutes.
constexpr const char* kKinds[] = {"zombies/walker", "zombies/walker", "zombies/runner", "zombies/brute"};
constexpr float kNearest = 12;   // [m] from the campfire
constexpr float kFarthest = 32;  // [m]

constexpr float kTurretNearest = 6;    // [m] from the campfire
constexpr float kTurretFarthest = 13;  // [m]
constexpr float kTurretSpacing = 3;    // [m] between two turrets, and from the base's buildings

double ProcField(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(in, line)) {
    // The colon in the key keeps a longer field name from matching. atof skips the blanks and
    // stops at the unit, so a line with 20480 kB gives 20; a field not found gives 0.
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

bool WaveScene::Load(const std::string& assets, std::string& error, RunnerOptions options, int campfireLogs) {
  // The save is filled before the scene loads, so whatever reads it while the level starts finds
  // these values.
  store_ = save::Store::Open(":memory:");
  store_->Save("buildingLevels", save::IntMap{{"Campfire", 1}, {"Firework", 1}});
  if (campfireLogs > 0) store_->Save("buildingStorageLoad", save::IntMap{{"Campfire", campfireLogs}});
  content_ = std::make_unique<content::Content>(assets);
  runner_ = std::make_unique<Runner>(options);
  Engine& engine = runner_->engine();
  engine.SetService<save::Store>(store_);
  engine.SetService(std::make_shared<audio::ClipLibrary>(game::GameClips()));
  engine.SetService(std::make_shared<haptics::Haptics>());
  engine.SetService(std::make_shared<input::Input>());
  content::Content* c = content_.get();
  // The provider keeps a bare pointer, so content_ has to outlive every scene load of this engine.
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
  Random random(seed);
  PlaceZombies(count, [&random] {
    const float angle = random.Range(0.0f, 6.2831853f);
    // Even in radius, not in area, so zombies stand denser towards the inner edge of the ring.
    const float radius = random.Range(kNearest, kFarthest);
    return vec3{radius * std::cos(angle), 0, radius * std::sin(angle)};
  });
}

void WaveScene::AddZombiesAt(int count, vec3 center, float spread, uint64_t seed) {
  Random random(seed);
  PlaceZombies(count, [&] { return center + vec3(random.Range(-spread, spread), 0, random.Range(-spread, spread)); });
}

void WaveScene::PlaceZombies(int count, const std::function<vec3()>& where) {
  Scene& s = scene();
  game::GameData& registry = game::GameData::Get();
  game::WaveController* waves = registry.waveController.get();
  nav::NavMesh* mesh = nav::PathService::Of(s).navMesh();
  Transform* wrapper = waves && waves->zombiesWrapper ? &waves->zombiesWrapper->transform() : nullptr;
  std::vector<std::string> errors;
  content::ReadContext read("bench", errors);
  // The index moves on only after a placement, so a dropped point does not disturb the sequence of
  // kinds.
  for (int i = 0; i < count;) {
    const vec3 wanted = where();
    // A point inside an obstacle comes back moved to walkable ground: a sideways shift of 0.4 m
    // drops it, 0.02 m keeps it. Height is not compared, as the zombie is put at y = 0.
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

void WaveScene::AddTurrets(int count, int level, uint64_t seed) {
  Scene& s = scene();
  game::GameData& registry = game::GameData::Get();
  nav::NavMesh* mesh = nav::PathService::Of(s).navMesh();
  std::vector<vec3> taken;
  for (GameObject* root : s.roots()) {
    for (const game::Building* b : root->GetComponentsInChildren<game::Building>(true)) {
      taken.push_back(b->transform().position());
    }
  }
  Random random(seed);
  // The limit on tries ends the search in a crowded ring, so fewer than count turrets may be
  // built.
  for (int i = 0, tries = 0; i < count && tries < 100000; ++tries) {
    const float angle = random.Range(0.0f, 6.2831853f);
    const float radius = random.Range(kTurretNearest, kTurretFarthest);
    const vec3 wanted{radius * std::cos(angle), 0, radius * std::sin(angle)};
    vec3 at;
    if (!mesh || !mesh->NearestPoint(wanted, at) || glm::length(vec2(at.x - wanted.x, at.z - wanted.z)) > 0.05f) {
      continue;
    }
    bool free = true;
    for (const vec3& other : taken) free &= glm::distance(vec2(other.x, other.z), vec2(at.x, at.z)) >= kTurretSpacing;
    if (!free) continue;
    const PrefabRef& prefab = registry.buildingPrefabs[static_cast<size_t>(i) % registry.buildingPrefabs.size()];
    GameObject& tower = s.Instantiate(*prefab, vec3(at.x, 0, at.z), quat(1, 0, 0, 0));
    auto* building = tower.GetComponent<game::Building>();
    // Levels are saved by title, so each turret needs its own. The counter runs on across calls
    // while i restarts: after 15 turrets, the next call begins at TURRET_Bench_15_. The level is
    // set before Init so that it is already in place there.
    building->buildingTitle = "TURRET_Bench_" + std::to_string(turretsBuilt_++) + "_" + building->buildingTitle;
    game::PlayerData::Get().SetBuildingLevel(building->buildingTitle, level);
    building->Init();
    taken.push_back(at);
    ++i;
  }
}

// Walks the wrapper that PlaceZombies uses as parent, skipping the dead; without a wave controller
// or wrapper the count is 0.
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

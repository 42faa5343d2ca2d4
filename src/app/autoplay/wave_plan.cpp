// The bot and the waves: it keeps the campfire burning, opens the wave chests, launches the next
// wave from the firework once the base is ready, and during the wave stands guard by the
// campfire, where the pistol fires by itself, stepping away from any zombie that comes close.
#include <cmath>
#include <optional>

#include "app/autoplay/bot.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/render/screen.h"
#include "game/core/game_data.h"
#include "game/core/player_data.h"
#include "game/defence/campfire.h"
#include "game/defence/launch_area.h"
#include "game/defence/wave_controller.h"
#include "game/defence/zombie_movement.h"
#include "game/economy/building.h"
#include "game/economy/storage.h"
#include "game/gathering/chest.h"
#include "game/player/player_controller.h"
#include "game/ui/gui_controller.h"

namespace eh::app::autoplay {
namespace {

constexpr double kGetReady = 120;     // [s] of building between a wave's end and the next launch
constexpr float kOnTheSpot = 0.4f;    // [m] on a launch zone
constexpr double kLaunchFor = 40;     // [s] a launch task gives up after this
constexpr float kPost = 3.5f;         // [m] from the campfire: zombies at it stay in the pistol's reach
constexpr float kTooClose = 2.6f;     // [m] a zombie this close is stepped away from
constexpr float kAtPost = 0.6f;       // [m] near enough to the chosen spot
constexpr int kPostChoices = 12;      // spots on the ring round the campfire
constexpr float kShootMargin = 1.0f;  // [m] inside the pistol's range, to be sure of the shot
constexpr double kHuntAfter = 2;      // [s] with no zombie in the pistol's reach before going for one
constexpr float kLowLogs = 0.5f;      // the campfire's stock below this share is topped up

bool WaveOn(const game::WaveController& wc) { return wc.startingSoon || wc.isWorking; }

std::vector<const game::ZombieMovement*> LiveZombies(const game::WaveController& wc) {
  std::vector<const game::ZombieMovement*> out;
  if (GameObject* wrapper = wc.zombiesWrapper.get()) {
    for (const game::ZombieMovement* z : wrapper->GetComponentsInChildren<game::ZombieMovement>()) {
      if (z->health > 0) out.push_back(z);
    }
  }
  if (GameObject* tutorial = wc.tutorialZombie.get(); tutorial && tutorial->activeInHierarchy()) {
    if (auto* z = tutorial->GetComponent<game::ZombieMovement>(); z && z->health > 0) out.push_back(z);
  }
  return out;
}

float Clearance(vec3 at, const std::vector<const game::ZombieMovement*>& zombies) {
  float nearest = 1e9f;
  for (const game::ZombieMovement* z : zombies) nearest = std::min(nearest, Flat(z->transform().position(), at));
  return nearest;
}

}  // namespace

void Bot::NoteWaves(Engine& engine) {
  game::GameData& g = game::GameData::Get();
  const game::WaveController* wc = g.waveController.get();
  if (!wc) return;
  const double now = engine.time().time;
  levelNumber_ = engine.scene().buildIndex();
  const bool on = WaveOn(*wc);
  if (on && !waveOn_) {
    waveShown_ = wc->CurrentWaveIndex() + 1;
    milestones_.Note(now, "wave " + std::to_string(waveShown_) + " launched");
  }
  waveOn_ = on;

  game::GUIController& gui = game::GUIController::Get();
  GameObject* open = nullptr;
  for (const Ref<GameObject>& popup : {gui.waveCompletePopup, gui.waveFailedPopup, gui.levelCompletePopup}) {
    if (GameObject* o = popup.get(); o && o->activeInHierarchy()) open = o;
  }
  if (open && endPopup_.get() != open) {
    const std::string wave = "wave " + std::to_string(std::max(1, waveShown_));
    if (open == gui.waveFailedPopup.get()) {
      ++wavesLost_;
      milestones_.Note(now, wave + " lost");
    } else {
      ++wavesWon_;
      milestones_.Note(now, wave + " won");
      if (open == gui.levelCompletePopup.get()) {
        ++levelsFinished_;
        milestones_.Note(now, "level " + std::to_string(levelNumber_) + " finished");
      }
    }
  }
  if (!open && endPopup_) waveEndedAt_ = now;
  endPopup_ = open ? Ref<GameObject>(*open) : Ref<GameObject>();
}

Bot::Task Bot::WaveTask(Engine& engine, bool idle) {
  game::GameData& g = game::GameData::Get();
  const game::PlayerData& data = game::PlayerData::Get();
  const double now = engine.time().time;
  game::WaveController* wc = g.waveController.get();
  if (!wc) return {};
  if (WaveOn(*wc)) {
    game::Campfire* fire = g.campfire.get();
    if (!fire) return {};
    return Task{Kind::Guard, Ref<GameObject>(fire->gameObject()), "guard the campfire", now + 1e9};
  }
  const vec3 me = g.playerController->transform().position();

  // The campfire burns its logs: top its stock up before it runs low, and fill it before a launch.
  game::Campfire* fire = g.campfire.get();
  game::Storage* stock = fire ? fire->storage.get() : nullptr;
  const game::Building* fireworks = g.fireworkBuilding.get();
  const bool loaded = fireworks && fireworks->buildingLevel >= 2;
  if (stock && fire->isActiveAndEnabled() && !fire->isBroken && stock->gameObject().activeInHierarchy() &&
      stock->GetStorageCapacity() > 0) {
    const int32_t logs = data.resourcesBalance[static_cast<size_t>(game::Index(stock->resourceType))];
    const bool low = stock->currentAmount < stock->GetStorageCapacity() * kLowLogs;
    const bool notFull = stock->currentAmount < stock->GetStorageCapacity();
    if ((low || (loaded && notFull)) && logs > 0 && !Avoided(stock->gameObject(), now)) {
      return Task{Kind::Feed, Ref<GameObject>(stock->gameObject()), "feed the campfire", now + 40};
    }
    if (stock->currentAmount == 0) {
      if (Task gather = GatherTask(engine.scene(), stock->resourceType, me, now); gather.kind != Kind::None) {
        gather.label = "logs for the campfire";
        return gather;
      }
    }
  }

  // A closed chest: the coins are worth the walk.
  std::vector<GameObject*> chests;
  for (GameObject* root : engine.scene().roots()) {
    for (game::Chest* c : root->GetComponentsInChildren<game::Chest>()) {
      if (c->colider && c->colider->enabled() && !Avoided(c->gameObject(), now)) chests.push_back(&c->gameObject());
    }
  }
  if (GameObject* chest = NearestReachable(engine.scene(), std::move(chests), me, now)) {
    return Task{Kind::OpenChest, Ref<GameObject>(*chest), "open chest", now + 40};
  }

  if (!loaded || (!idle && now - waveEndedAt_ < kGetReady)) return {};
  game::LaunchArea* launch = nullptr;
  for (game::LaunchArea* area : fireworks->gameObject().GetComponentsInChildren<game::LaunchArea>()) launch = area;
  if (!launch || Avoided(launch->gameObject(), now)) return {};
  Task t{Kind::Stand, Ref<GameObject>(launch->gameObject()), "launch the wave", now + kLaunchFor};
  t.reach = kOnTheSpot;
  t.launch = true;
  return t;
}

GameObject* Bot::InLaunchZone() const {
  const game::Building* fireworks = game::GameData::Get().fireworkBuilding.get();
  if (!fireworks) return nullptr;
  for (game::LaunchArea* area : fireworks->gameObject().GetComponentsInChildren<game::LaunchArea>()) {
    if (area->isPlayerInside) return &area->gameObject();
  }
  return nullptr;
}

bool Bot::RunGuard(Engine& engine, Task& task) {
  game::GameData& g = game::GameData::Get();
  const game::WaveController* wc = g.waveController.get();
  GameObject* fire = task.target.get();
  if (!wc || !fire || !WaveOn(*wc)) return false;
  Scene& scene = engine.scene();
  const double now = engine.time().time;
  const game::PlayerController& pc = *g.playerController;
  const vec3 me = pc.transform().position();
  const vec3 centre = fire->transform().position();
  const auto zombies = LiveZombies(*wc);
  const vec2 screen = vec2(render::GetScreen(engine).size);
  const vec2 stickRest{screen.x * 0.5f, screen.y * 0.22f};
  const float shootFrom = std::max(1.0f, pc.weaponRange - kShootMargin);

  const game::ZombieMovement* nearest = nullptr;
  for (const game::ZombieMovement* z : zombies) {
    if (!nearest || Flat(z->transform().position(), me) < Flat(nearest->transform().position(), me)) nearest = z;
  }
  const float clearance = nearest ? Flat(nearest->transform().position(), me) : 1e9f;
  const bool noneInReach = nearest && clearance > shootFrom;
  if (!noneInReach) outOfReachSince_ = -1;
  if (noneInReach && outOfReachSince_ < 0) outOfReachSince_ = now;

  // Where to be: away from a zombie that comes close; towards one that stays out of reach; else
  // on the ring round the campfire.
  std::optional<vec3> goal;
  if (clearance < kTooClose) {
    float score = -1e9f;
    for (int i = 0; i < kPostChoices; ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / kPostChoices;
      const vec3 spot = centre + vec3(std::sin(a), 0, -std::cos(a)) * kPost;
      const float sc = std::min(Clearance(spot, zombies), 8.0f) - 0.1f * Flat(spot, me);
      if (sc > score) score = sc, goal = spot;
    }
  } else if (noneInReach && now - outOfReachSince_ >= kHuntAfter) {
    const vec3 z = nearest->transform().position();
    const vec3 away = me - z;
    const vec2 dir = glm::length(vec2(away.x, away.z)) > 0.01f ? glm::normalize(vec2(away.x, away.z)) : vec2(0, -1);
    goal = z + vec3(dir.x, 0, dir.y) * (shootFrom - 0.5f);
  } else if (!nearest && Flat(me, centre) > kPost + 1.5f) {
    const vec3 from = me - centre;
    const vec2 dir = glm::length(vec2(from.x, from.z)) > 0.01f ? glm::normalize(vec2(from.x, from.z)) : vec2(0, -1);
    goal = centre + vec3(dir.x, 0, dir.y) * kPost;
  }
  if (goal && (walker_->state() != Walker::State::Walking || glm::distance(walker_->goal(), *goal) > 1.0f)) {
    walker_->GoTo(scene, *goal, kAtPost);
  }
  if (walker_->state() == Walker::State::Walking) {
    if (walker_->Step(scene, me, now, stickRest) == Walker::State::Stuck) walker_->Stop();
    return true;
  }
  walker_->Stop();  // still: the pistol fires at the nearest zombie
  return true;
}

}  // namespace eh::app::autoplay

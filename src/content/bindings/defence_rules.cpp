// What a level's waves, zombies and launch zone must agree on.
#include <algorithm>
#include <set>

#include "content/bindings/bindings.h"
#include "content/level_check.h"
#include "engine/anim/animator.h"
#include "engine/nav/path_requester.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics_world.h"
#include "game/core/game_data.h"
#include "game/defence/launch_area.h"
#include "game/defence/rag_doll.h"
#include "game/defence/wave_controller.h"
#include "game/defence/zombie_canvas.h"
#include "game/defence/zombie_movement.h"
#include "game/economy/building.h"
#include "game/gathering/chest.h"
#include "game/player/player_controller.h"

namespace eh::content {
namespace {

// CheckPlayerReach and several messages write this number out as 11, so a change here must be made
// there too.
constexpr int kLiveZombieLayer = 11;

bool HasBool(const anim::Controller& c, const char* name) {
  return std::find(c.bools.begin(), c.bools.end(), name) != c.bools.end();
}

// One event in one clip is enough. This does not tell which clip it is, nor whether an animator
// state plays it.
bool HasEvent(const anim::Controller& c, const char* function) {
  for (const anim::Clip& clip : c.clips) {
    for (const anim::ClipEvent& e : clip.events) {
      if (e.function == function) return true;
    }
  }
  return false;
}

// A zombie, as a template copy or placed in the level: everything its behaviour looks up.
void CheckZombie(const LevelCheck& level, const GameObject& zombie, const std::string& what) {
  // Read from the zombie's root object. Its absence ends the check because later steps read z's
  // fields; the other missing parts are each reported and the check goes on.
  const auto* z = zombie.GetComponent<game::ZombieMovement>();
  if (!z) {
    level.Error(what + " has no ZombieMovement");
    return;
  }
  if (zombie.layer() != kLiveZombieLayer) {
    level.Error(what + " is on layer " + std::to_string(zombie.layer()) +
                "; a live zombie is on layer 11, where turrets and the player look for it");
  }
  if (!zombie.CompareTag("Zombie")) level.Error(what + " must be tagged \"Zombie\": projectiles hit what carries it");
  if (!zombie.GetComponent<nav::PathRequester>()) level.Error(what + " needs a PathRequester to find its way");
  if (!zombie.GetComponent<CharacterController>()) level.Error(what + " needs a CharacterController to walk");
  const auto* animator = zombie.GetComponent<anim::Animator>();
  // The controller is tested together with the animator, so the else branch can dereference it.
  if (!animator || !animator->controller) {
    level.Error(what + " needs an Animator with its controller");
  } else {
    const anim::Controller& c = *animator->controller;
    if (!HasBool(c, "isWalking") || !HasBool(c, "isAttacking")) {
      level.Error(what + ": its animator needs the bools \"isWalking\" and \"isAttacking\"");
    }
    if (!HasEvent(c, "AttackTarget")) {
      level.Error(what + ": no clip of its animator calls AttackTarget, so it never strikes");
    }
  }
  // An empty string means that the rag doll has no problem; other text is placed in the middle of
  // the message, so it must read as part of that sentence.
  if (std::string problem = game::RagDollHeldProblem(z->bodyParts); !problem.empty()) {
    level.Error(what + ": rag doll " + problem + ", so that a live zombie costs the physics nothing");
  }
  // The canvas template is optional: a zombie without one passes. When set, a copy of it is
  // inspected, and ZombieCanvas must sit on the copy's root.
  if (z->zombieCanvasPrefab) {
    level.InspectCopy(*z->zombieCanvasPrefab, [&](GameObject& bar) {
      if (!bar.GetComponent<game::ZombieCanvas>()) {
        level.Error(what + ": its zombieCanvasPrefab '" + z->zombieCanvasPrefab->name() + "' has no ZombieCanvas");
      }
    });
  }
  const auto& loot = level.gameData().lootResourcePrefabs;
  // Testing for an empty list first keeps loot[0] in range. A zombie with coinsAmount 0 passes
  // even when there are no loot templates, since it has no gold to drop.
  if (z->coinsAmount > 0 && (loot.empty() || !loot[0])) {
    level.Error(what + " drops gold: GameData needs the gold loot template (lootResourcePrefabs entry 0)");
  }
}

void CheckWaveTemplates(const LevelCheck& level, const game::WaveController& waves) {
  // Holds the templates already inspected, across all waves. If waves 1 and 4 list the same
  // zombie, it is inspected once and its errors speak of wave 1.
  std::set<const Prefab*> seen;
  auto inspect = [&](const PrefabRef& prefab, const std::string& what) {
    // insert gives false in second for an address already in the set, which skips the repeat. The
    // null test comes before it, so an empty reference is neither recorded nor dereferenced.
    if (!prefab || !seen.insert(prefab.get()).second) return;
    level.InspectCopy(*prefab,
                      [&](GameObject& copy) { CheckZombie(level, copy, what + " ('" + prefab->name() + "')"); });
  };
  for (size_t i = 0; i < waves.waveDataByLevel.size(); ++i) {
    const game::WaveData* wave = waves.waveDataByLevel[i].get();
    // Messages count waves from 1, so waveDataByLevel entry 0 is called "wave 1".
    const std::string name = "wave " + std::to_string(i + 1);
    if (!wave) {
      level.Error(name + " of waveDataByLevel is missing");
      continue;
    }
    for (const PrefabRef& z : wave->zombiesList) inspect(z, name + "'s zombie");
    inspect(wave->bossZombie, name + "'s boss");
  }
}

// The tutorial zombie is an object placed in the level, not a template, so CheckZombie gets it
// directly rather than through InspectCopy.
void CheckTutorialWave(const LevelCheck& level, const game::WaveController& waves) {
  const GameObject* zombie = waves.tutorialZombie.get();
  if (!zombie) {
    // Without a tutorialController the level may leave the zombie out; with one, its absence is an
    // error. Either way there is nothing further to check.
    if (level.gameData().tutorialController) {
      level.Error("the level runs a tutorial: its WaveController needs the tutorialZombie of the tutorial wave");
    }
    return;
  }
  CheckZombie(level, *zombie, "the tutorial zombie '" + zombie->name() + "'");
  if (zombie->activeSelf()) level.Error("the tutorial zombie starts hidden (\"active\": false); its wave shows it");
  // CheckZombie has already reported a missing ZombieMovement, so the tests on z below only keep
  // the null pointer from being read.
  const auto* z = zombie->GetComponent<game::ZombieMovement>();
  if (z && z->waveController.get() != &waves) {
    level.Error("the tutorial zombie's waveController must be the level's WaveController, which counts its death");
  }
  if (z && !z->targetPosition) level.Error("the tutorial zombie needs its targetPosition (the campfire)");
  // Covers any depth below the wrapper, not only its direct children. Emptying the wrapper after a
  // wave would take the tutorial zombie with it.
  if (const GameObject* wrapper = waves.zombiesWrapper.get();
      wrapper && zombie->transform().IsChildOf(wrapper->transform())) {
    level.Error("the tutorial zombie must not lie under zombiesWrapper, which is emptied after every wave");
  }
}

// Zombies meet the player through a trigger volume of the player's (a thousand zombies then add
// none of their own): one tagged "Player" on a layer that meets live zombies.
void CheckPlayerReach(const LevelCheck& level) {
  const game::PlayerController* player = level.gameData().playerController.get();
  // Without a player there are no colliders to search, so this leaves without reporting anything.
  if (!player) return;
  const LayerMatrix& layers = PhysicsWorld::Get(level.scene()).layerMatrix();
  for (const Collider* c : player->gameObject().GetComponentsInChildren<Collider>(true)) {
    // A single collider must meet all three conditions; a tagged solid one and an untagged trigger
    // do not add up. Tag and layer are read from the collider's own object, which may be a child
    // that differs from the player's root.
    if (c->isTrigger() && c->gameObject().CompareTag("Player") && layers.Collide(c->gameObject().layer(), 11)) return;
  }
  level.Error(
      "the player needs a trigger volume tagged \"Player\" on a layer that meets zombies (11): zombies attack "
      "what they meet through it");
}

void CheckWaveController(const LevelCheck& level, const game::WaveController& waves) {
  const game::GameData& g = level.gameData();
  if (waves.gameObject().activeSelf()) {
    level.Error("the WaveController's object starts hidden (\"active\": false); the level's start-up wakes it");
  }
  if (waves.waveDataByLevel.size() < 2) {
    level.Error("a level has two waves at least (waveDataByLevel has " + std::to_string(waves.waveDataByLevel.size()) +
                "); the wave bar shares its width among them");
  }
  if (!g.campFire) level.Error("GameData needs campFire, the point zombies walk to");
  if (!g.ChestPrefab) {
    level.Error("GameData needs ChestPrefab, the wave reward chest");
  } else {
    // Opens a copy to look inside the template. The Chest is looked for on the copy's root.
    level.InspectCopy(*g.ChestPrefab, [&](GameObject& copy) {
      const auto* chest = copy.GetComponent<game::Chest>();
      if (!chest) {
        level.Error("ChestPrefab '" + g.ChestPrefab->name() + "' has no Chest");
      } else if (!chest->chestID.empty()) {
        level.Error("ChestPrefab '" + g.ChestPrefab->name() + "' is the wave chest: its chestID must be \"\"");
      }
    });
  }
  const GameObject* points = waves.spawnPoints.get();
  // A holder without children fails just like a missing holder, because it offers no point to
  // spawn at. The null test must come first, since childCount is read through the pointer.
  if (!points || points->transform().childCount() == 0) {
    level.Error("the WaveController needs spawnPoints, a holder with the spawn points as its children");
  }
  if (!waves.zombiesWrapper) level.Error("the WaveController needs zombiesWrapper, the parent of spawned zombies");
  if (!waves.chestSpawnPoint) level.Error("the WaveController needs chestSpawnPoint, where the wave chest stands");
  // These run even when errors were found above, as none of them relies on the fields just tested.
  // CheckWaveTemplates covers the templates and CheckTutorialWave the one placed zombie; both end
  // in CheckZombie.
  CheckWaveTemplates(level, waves);
  CheckTutorialWave(level, waves);
  CheckPlayerReach(level);
}

}  // namespace

void CheckDefenceLevel(const LevelCheck& level) {
  const game::GameData& g = level.gameData();
  const auto controllers = level.AllOf<game::WaveController>();
  const game::WaveController* waves = g.waveController.get();
  // A level may do without waves: with no WaveController placed and none named by GameData,
  // nothing is reported here. A controller that is placed but not named is an error.
  if (!waves) {
    if (!controllers.empty()) level.Error("the level has a WaveController: GameData's waveController must name it");
  } else {
    if (controllers.size() != 1) {
      level.Error("a level holds one WaveController, this one has " + std::to_string(controllers.size()));
    }
    // Checks the controller that GameData names, even when the count above was wrong; other
    // controllers are not looked into.
    CheckWaveController(level, *waves);
  }
  // Stands outside the branch above so that launch zones are checked in a level without waves too,
  // where each one reports the missing WaveController.
  for (const game::LaunchArea* launch : level.AllOf<game::LaunchArea>()) {
    const game::Building* b = launch->building.get();
    if (!b || b->buildingType != game::BuildingType::FIREWORK) {
      level.Error("launch zone '" + launch->gameObject().name() + "' needs its building, the firework");
    }
    if (!launch->progressBar) {
      level.Error("launch zone '" + launch->gameObject().name() +
                  "' needs its progressBar, the countdown's image; without it nothing counts down");
    }
    if (!waves) {
      level.Error("launch zone '" + launch->gameObject().name() + "' launches waves: the level needs a WaveController");
    }
  }
}

}  // namespace eh::content

#pragma once
// `emberhold --autoplay`: a bot that plays the level like a person. It looks at the scene
// through GameData and the public state of the game's components (what a player sees: which
// zones ask for what, what is carried, where trees and loot are), and acts only through the
// on-screen joystick and by tapping buttons. It never calls a game operation, never changes the
// balance or the progress record and never reads the save store.
//
// While the level's tutorial shows its marker, the bot does what a first-time player does: what
// the marker points at (chop the tree, pay the zone, feed the storage, choose a turret, stand on
// the launch zone, go to the zombie). Otherwise its plan, goal by goal: the campfire, the
// firework, the firework's refill, a gun tower on the first turret slot, then whatever else can
// be built or upgraded. A popup that ends a wave is read for a moment and closed with its
// button; after a level's last wave that button leads on to the next level, where the plan
// starts again. For each goal it works out
// what is missing, gathers it (chopping, mining, opening chests, picking up loot), then walks
// into the zone and stands still until it is paid. Products come from the production
// buildings it has built: it keeps their stock filled with what they take, and walks into
// their output piles to collect what they made.
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/autoplay/finger.h"
#include "app/autoplay/milestones.h"
#include "app/autoplay/walker.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/ref.h"
#include "game/core/enums.h"

namespace eh {
class Engine;
class GameObject;
}  // namespace eh

namespace eh {
class Scene;
}
namespace eh::ui {
class Button;
}
namespace eh::game {
class Building;
class BuildingArea;
class ResultProducts;
class Storage;
}  // namespace eh::game

namespace eh::app::autoplay {

class Bot {
 public:
  // Milestones go to `out` (nullptr: nowhere). The same seed gives the same run.
  Bot(uint64_t seed, std::FILE* out);

  // Once a frame, before the engine's frame: looks, decides, moves the finger.
  void Step(Engine& engine);
  // The last summary line.
  void Finish(Engine& engine);

  const Milestones& milestones() const { return milestones_; }

 private:
  enum class Kind { None, Deliver, Harvest, PickLoot, OpenChest, SelectTurret, Feed, Collect, Wait, Stand, Guard };
  struct Task {
    Kind kind = Kind::None;
    Ref<GameObject> target;  // the zone, harvestable, item, chest or select zone
    std::string label;       // for the log at debug level
    double until = 0;        // [s] game time a Wait ends, or a task gives up
    bool stepOut = false;    // Collect: the player stood in the pile already, so it steps out first
    int32_t seen = 0;        // Collect: the products on the pile as last seen
    float reach = 0;         // Stand: [m] this close to the target is there
    bool launch = false;     // Stand: on the launch zone, to launch the wave
  };
  // A production building that is built: the stock it takes from and the pile it makes.
  struct Works {
    game::Building* building = nullptr;
    game::Storage* stock = nullptr;
    game::ResultProducts* pile = nullptr;
    game::ResourceType takes = game::ResourceType::WOOD;
    game::ResourceType makes = game::ResourceType::PLANK;
  };
  std::vector<Works> BuiltWorks() const;
  // The nearest harvestable that yields `type`, as a task, or a Task of Kind::None.
  Task GatherTask(Scene& scene, game::ResourceType type, vec3 me, double now) const;

  // The nearest of `candidates` a walk can reach (not behind a fence), or nullptr. What was
  // found out is kept for a while.
  GameObject* NearestReachable(Scene& scene, std::vector<GameObject*> candidates, vec3 me, double now) const;

  void NoteLevels(double now);
  Task Choose(Engine& engine);
  bool Run(Engine& engine, Task& task);  // false once the task is over
  bool TapTurretCard(Engine& engine);
  // An open popup that ends a wave: after a moment to read it, its button is tapped. True while
  // one is open.
  bool TapPopupButton(Engine& engine);
  bool TapButton(Engine& engine, const ui::Button& button);
  // A new level: what the bot knew of the last one is forgotten.
  void NoteLevel(Engine& engine);
  void Avoid(const Ref<GameObject>& target, double now);

  // --- following the tutorial's marker (tutorial_guide.cpp)
  // What the marker points at now; empty when no marker shows (no tutorial, or between steps).
  Ref<GameObject> TutorialTarget() const;
  // The task for what the marker points at, or Kind::None when it shows nothing (no tutorial,
  // or none for a while: a step waiting on something else). A moment between two markers is
  // waited out. A zone under the marker comes back in `guidedZone` for the goal planning,
  // which gathers what it asks.
  Task TutorialTask(Engine& engine, game::BuildingArea*& guidedZone) const;
  // A milestone line at every step the tutorial moves on; when the marker was last seen.
  void NoteTutorial(double now);
  bool Avoided(const GameObject& target, double now) const;

  // --- the waves (wave_plan.cpp)
  // Milestone lines for a wave launched, won or lost and a level finished, read off the wave
  // controller and the popups; when the last wave ended.
  void NoteWaves(Engine& engine);
  // While a wave is on: the guard by the campfire. Otherwise the campfire's logs when they run
  // low, the wave chest, and the launch once the firework is loaded and the base had its time
  // to get ready (`idle`: nothing else to do, so the launch need not wait). Kind::None when
  // none of these is due.
  Task WaveTask(Engine& engine, bool idle);
  // The guard: stand within the pistol's reach of the campfire, step away from a zombie that
  // comes close.
  bool RunGuard(Engine& engine, Task& task);
  // The loaded firework's launch zone while the player is inside it, else nullptr: standing
  // still there launches the wave.
  GameObject* InLaunchZone() const;

  Random random_;
  Milestones milestones_;
  std::unique_ptr<Finger> finger_;
  std::unique_ptr<Walker> walker_;
  input::Input* input_ = nullptr;
  Task task_;
  std::map<std::string, int32_t> levels_;                      // building levels as last seen
  std::map<uint32_t, double> avoid_;                           // handle index -> until [s]
  mutable std::map<uint32_t, std::pair<bool, double>> reach_;  // handle index -> reachable, until [s]
  bool levelSeen_ = false;
  std::map<std::string, int32_t> collected_;  // building key -> products collected so far
  std::set<std::string> fedOnce_;             // building keys whose stock the bot has filled
  int levelIndex_ = -1;                       // build index of the level being played
  Ref<GameObject> popup_;                     // the open popup as last seen
  double popupSeenAt_ = 0;                    // [s] real time it was first seen
  Ref<GameObject> guidedBy_;                  // what the marker pointed at when the task was chosen
  int32_t tutorialStep_ = -1;                 // the tutorial step as last seen
  double markerSeenAt_ = 0;                   // [s] game time the marker last showed, or its step began
  bool waveOn_ = false;                       // a launched wave has not ended, as last seen
  int32_t waveShown_ = 0;                     // the wave launched last, counted from 1
  Ref<GameObject> endPopup_;                  // the wave's end popup as last seen
  double waveEndedAt_ = -1e9;                 // [s] game time the last wave's popup closed
  double outOfReachSince_ = -1;               // [s] game time since no zombie is in the pistol's reach
  int32_t levelNumber_ = 0;                   // the level being played, counted from 1
  int32_t wavesWon_ = 0, wavesLost_ = 0, levelsFinished_ = 0;  // over the whole run, for the summary
};

}  // namespace eh::app::autoplay

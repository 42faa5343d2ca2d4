// Defence in content: the wave controller and its spawn points, zombies with their rag
// doll and health bar, the firework's launch zone and the flames that burn zombies.
//   {"type": "WaveController", "waveDataByLevel": ["waves/level1_wave1", ...], "rewardByLevel": [10, ...],
//    "spawnPoints": "SpawnPoints", "spawnFrequencyMin": 1.2, "spawnFrequencyMax": 2.4,
//    "checkMask": [0, 11, 22], "zombiesWrapper": "Zombies", "chestSpawnPoint": "Base/ChestSpot"}
//   {"type": "ZombieMovement", "speed": 1.6, "freezeSpeed": 0.6, "nextWaypointDistance": 0.6,
//    "maxHealth": 30, "zombieCanvasPrefab": "zombies/health_bar", "bodyParts": ["./Model/Hips", ...],
//    "meshes": ["./Model/Hips", ...], "deadMaterial": "#5b5f58", "coinsAmount": 2, "damage": 5,
//    "audioSource": ".", "deadSound": "zombie_death", "freezeAudioSource": "./Frost"}
// A wave's data is a data asset under data/waves: {"zombiesList": ["zombies/walker"],
// "zombiesAmount": 6, "zombiesSpawnSpeed": 1, "bossZombie": null}.
#include "content/bindings/audio_records.h"
#include "content/bindings/bindings.h"
#include "content/bindings/game_records.h"
#include "content/level_physics.h"
#include "content/template_library.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/ui/image.h"
#include "game/defence/camera_view.h"
#include "game/defence/flame.h"
#include "game/defence/launch_area.h"
#include "game/defence/wave_controller.h"
#include "game/defence/zombie_canvas.h"
#include "game/defence/zombie_movement.h"
#include "game/defence/zombie_spawn_points.h"
#include "game/economy/building.h"
#include "game/player/camera_movement.h"
#include "game/ui/wave_progress_bar.h"

namespace eh::content {
namespace {

// Adds a rule to a float field that AtLeast(0) cannot express, since zero itself must be refused.
// It does not bind the field: each caller also adds the key with Add.
template <class C>
void Positive(FieldList<C>& f, const char* key, float C::*member, const char* unit) {
  // The rule outlives this call, so the captures are by value. `key` and `unit` are copied as
  // pointers and must point to text that lasts as long as the rule, as string literals do.
  f.AddRule([key, member, unit](const C& c, ReadContext& ctx) {
    // The negated test also refuses NaN, which `<= 0` would let through.
    if (!(c.*member > 0)) ctx.Error(std::string(key) + " must be above 0 " + unit);
  });
}

// Registers the wave controller and the spawn points. The controller's rule compares fields with
// one another, which a limit on a single field cannot do.
void BindWaves(ComponentRegistry& r) {
  using game::WaveController;
  auto& w = r.Register<WaveController>("WaveController");
  w.Add("waveProgressBar", &WaveController::waveProgressBar);
  w.Add("waveDataByLevel", &WaveController::waveDataByLevel);
  w.Add("rewardByLevel", &WaveController::rewardByLevel);
  w.Add("spawnPoints", &WaveController::spawnPoints);
  w.Add("spawnFrequencyMin", &WaveController::spawnFrequencyMin);
  w.Add("spawnFrequencyMax", &WaveController::spawnFrequencyMax);
  // The mask is written in content as a list of layers such as [0, 11, 22], so it goes through
  // ReadLayerMask and not the member's ordinary reader.
  w.AddCustom("checkMask",
              [](const Json& j, WaveController& out, ReadContext& c) { return ReadLayerMask(j, out.checkMask, c); });
  w.Add("zombiesWrapper", &WaveController::zombiesWrapper);
  w.Add("cameraMovement", &WaveController::cameraMovement);
  w.Add("chestSpawnPoint", &WaveController::chestSpawnPoint);
  w.Add("zombieWaypoints", &WaveController::zombieWaypoints);
  w.Add("tutorialZombie", &WaveController::tutorialZombie);
  w.Add("tutorialZombieObstacle", &WaveController::tutorialZombieObstacle);
  // The maximum has no such call: the rule below compares it with the minimum, so a maximum of 0
  // or less is reported there.
  Positive(w, "spawnFrequencyMin", &WaveController::spawnFrequencyMin, "seconds");
  w.AddRule([](const WaveController& wc, ReadContext& c) {
    // Equal values pass and give a fixed frequency. A minimum of 1.2 with a maximum of 1.0 is an
    // error.
    if (wc.spawnFrequencyMax < wc.spawnFrequencyMin) c.Error("spawnFrequencyMax must be at least spawnFrequencyMin");
    for (size_t i = 0; i < wc.rewardByLevel.size(); ++i) {
      // A reward of 0 is allowed. The entry number in the message counts from 0.
      if (wc.rewardByLevel[i] < 0) c.Error("rewardByLevel entry " + std::to_string(i) + " must be 0 or more gold");
    }
    // The two lists are parallel, one reward to one wave. Three waves with two rewards report
    // "(3), has 2"; both lists empty pass, so a controller without waves is accepted.
    if (wc.waveDataByLevel.size() != wc.rewardByLevel.size()) {
      c.Error("rewardByLevel needs one reward per wave of waveDataByLevel (" +
              std::to_string(wc.waveDataByLevel.size()) + "), has " + std::to_string(wc.rewardByLevel.size()));
    }
  });

  using game::ZombieSpawnPoints;
  auto& sp = r.Register<ZombieSpawnPoints>("ZombieSpawnPoints");
  sp.Add("player", &ZombieSpawnPoints::player);
}

// Registers the zombie, its health bar and the flame. Values that may be zero use AtLeast(0), and
// those that must be above it use Positive.
void BindZombies(ComponentRegistry& r) {
  using game::ZombieMovement;
  auto& z = r.Register<ZombieMovement>("ZombieMovement");
  z.Add("targetPosition", &ZombieMovement::targetPosition);
  z.Add("speed", &ZombieMovement::speed);
  // Zero is allowed here, unlike for speed, so a frozen zombie may be given no speed at all.
  z.Add("freezeSpeed", &ZombieMovement::freezeSpeed).AtLeast(0);
  z.Add("nextWaypointDistance", &ZombieMovement::nextWaypointDistance);
  z.Add("maxHealth", &ZombieMovement::maxHealth);
  z.Add("zombieCanvasPrefab", &ZombieMovement::zombieCanvasPrefab);
  z.Add("bodyParts", &ZombieMovement::bodyParts);
  z.Add("meshes", &ZombieMovement::meshes);
  // Content gives a plain color such as "#5b5f58", and the reader fills just the color of the
  // material; its other settings keep the values they had.
  z.AddCustom("deadMaterial", [](const Json& j, ZombieMovement& out, ReadContext& c) {
    return ReadValue(j, out.deadMaterial.color, c);
  });
  z.Add("freezeParticle", &ZombieMovement::freezeParticle);
  z.Add("coinsAmount", &ZombieMovement::coinsAmount).AtLeast(0);
  z.Add("damage", &ZombieMovement::damage).AtLeast(0);
  z.Add("waveController", &ZombieMovement::waveController);
  z.Add("audioSource", &ZombieMovement::audioSource);
  z.Add("deadSound", &ZombieMovement::deadSound);
  z.Add("freezeAudioSource", &ZombieMovement::freezeAudioSource);
  Positive(z, "speed", &ZombieMovement::speed, "m/s");
  Positive(z, "nextWaypointDistance", &ZombieMovement::nextWaypointDistance, "m");
  Positive(z, "maxHealth", &ZombieMovement::maxHealth, "health points");
  // These two fields are required, and an absent one is reported here with what it is for. The
  // order of bodyParts matters as well: by the message, the first bone takes the death push, so
  // content should not list the bones in arbitrary order.
  z.AddRule([](const ZombieMovement& zm, ReadContext& c) {
    if (zm.bodyParts.empty()) c.Error("bodyParts lists the rag doll's bones; the first takes the death push");
    if (!zm.zombieCanvasPrefab) c.Error("zombieCanvasPrefab names the zombie's health bar template");
  });

  using game::ZombieCanvas;
  auto& bar = r.Register<ZombieCanvas>("ZombieCanvas");
  bar.Add("timeToHide", &ZombieCanvas::timeToHide);
  bar.Add("redMask", &ZombieCanvas::redMask);
  bar.Add("whiteMask", &ZombieCanvas::whiteMask);
  bar.Add("whiteSpeed", &ZombieCanvas::whiteSpeed);
  bar.Add("width", &ZombieCanvas::width);
  // The bar's time, speed and width must all be above zero, while the two masks are not tested
  // here.
  Positive(bar, "timeToHide", &ZombieCanvas::timeToHide, "seconds");
  Positive(bar, "whiteSpeed", &ZombieCanvas::whiteSpeed, "UI units per second");
  Positive(bar, "width", &ZombieCanvas::width, "UI units");

  using game::Flame;
  auto& flame = r.Register<Flame>("Flame");
  // A flame with 0 damage is accepted; a negative value, which would be the reverse of damage, is
  // not.
  flame.Add("damage", &Flame::damage).AtLeast(0);
}

// Registers references alone, with no numbers to limit and no rule, so a launch area that leaves
// some of them out passes this binding.
void BindLaunch(ComponentRegistry& r) {
  using game::LaunchArea;
  auto& l = r.Register<LaunchArea>("LaunchArea");
  l.Add("building", &LaunchArea::building);
  l.Add("animator", &LaunchArea::animator);
  l.Add("model", &LaunchArea::model);
  l.Add("progressBar", &LaunchArea::progressBar);
  l.Add("progressCanvas", &LaunchArea::progressCanvas);
  l.Add("launchParticles", &LaunchArea::launchParticles);
  l.Add("audioSource", &LaunchArea::audioSource);
}

}  // namespace

// The entry point for this group of components. The three helpers above are local to the file and
// register separate types, so they do not rely on one another's order.
void BindDefence(ComponentRegistry& r) {
  // On the main camera: {"type": "CameraView", "margin": 1}.
  auto& view = r.Register<game::CameraView>("CameraView");
  // A margin of 0 is allowed; a negative one is refused.
  view.Add("margin", &game::CameraView::margin).AtLeast(0);
  BindWaves(r);
  BindZombies(r);
  BindLaunch(r);
}

}  // namespace eh::content

#pragma once
// The heart of the base and the zombies' main target: a building of type CAMPFIRE with a log
// storage. While intact it burns one log after another from the storage, each for `burnSpeed`
// seconds of game time (fixed steps); the fuel left (logs in store plus what is left of the
// burning log) drives the day and night through its light bar. Its health is that of its
// building level; at 0 during a wave it breaks: the building loses a level, the fire stays out
// and the upgrade zone becomes the fix zone until the player pays it.
//
// Three waypoints over the campfire say how it is: under attack before out of logs before all
// well; at most one of them shows.
//
// The building enables this component from level 1; a disabled campfire does not burn.
//
// Pitfalls:
// - Only the health is saved (by PlayerData: a won or lost wave, a fix, every level start).
//   The burning log is not: a level starts with no log burning and takes one from the stock
//   at its first step.
// - `isBroken` is the broken state alone. The new-wave popup holds the burning with
//   HoldBurning, which an upgrade paid meanwhile does not mistake for a broken campfire.
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/game_object.h"
#include "engine/tween/tween.h"

namespace eh::anim {
class Animator;
}
namespace eh::audio {
class AudioSource;
}
namespace eh {
class BoxCollider;
class SphereCollider;
}  // namespace eh
namespace eh::render {
class ParticleSystem;
}
namespace eh::ui {
class Image;
}

namespace eh::game {

class Building;
class HealthProgressBar;
class LightBar;
class Storage;

class Campfire : public Component {
 public:
  Ref<Building> building;                                // authored; its level indexes the lists below
  Ref<LightBar> lightBar;                                // authored; the gauge of logs and fuel
  Ref<GameObject> progressCanvas;                        // authored; shown while enabled, enlarged in waves
  Ref<GameObject> logEatingProgressBar;                  // authored; the burning log's bar, hidden while broken
  Ref<GameObject> blackSmoke;                            // authored; shown while broken
  Ref<render::ParticleSystem> brokenParticles;           // authored; played when it breaks in play
  Ref<HealthProgressBar> campfireProgressBar;            // authored; the health bar
  Ref<anim::Animator> animator;                          // authored; the out-of-logs warning's blinking
  Ref<GameObject> warningIcon;                           // authored; shown while out of logs
  Ref<ui::Image> progressBar;                            // authored; its fill is the burning log's progress
  Ref<Storage> storage;                                  // authored; the log storage
  float burnSpeed = 20;                                  // authored [s] one log burns [Limit: > 0]
  std::vector<Ref<GameObject>> fireParticlesByLevel;     // authored; the fire effect of level L (entry L)
  Ref<GameObject> upgradeAreaModel;                      // authored; the upgrade zone's model while intact
  Ref<GameObject> fixAreaModel;                          // authored; the upgrade zone's model while broken
  std::vector<Ref<GameObject>> needsToBeHideWhenBroken;  // authored; hidden while broken
  std::vector<float> healthByLevel;  // authored; full health at level L [Limit: > 0]; entry 0 starts a level
  float currentLogProgress = 0;      // [0..1] what is left of the burning log
  bool isLight = false;              // the fire burns
  float currentHealth = 0;
  bool isBroken = false;                      // broken: set by Brake, cleared by Fix alone
  bool isBurningHeld = false;                 // the new-wave popup holds the burning (HoldBurning)
  bool inDangerZombie = false;                // hit by a zombie, or broken, since the last fix
  bool inDangerLogs = false;                  // the fire is out for lack of logs
  Ref<GameObject> attackerZombie;             // the zombie that hit last; empty once it is gone
  Ref<audio::AudioSource> audioSource;        // authored; plays the two clips below
  audio::ClipPtr destroyedSound;              // authored; when it breaks
  audio::ClipPtr getDamageSound;              // authored; a hit that leaves health above 0
  Ref<GameObject> normalWaypoint;             // authored; waypoint: all is well
  Ref<GameObject> noLogsWaypoint;             // authored; waypoint: out of logs
  Ref<GameObject> zombieWaypoint;             // authored; waypoint: under attack
  Ref<BoxCollider> storageBoxCollider;        // authored; switched by the tutorial, not here
  Ref<SphereCollider> storageSphereCollider;  // authored; switched by the tutorial, not here

  // Every fire effect starts hidden; the first log taken lights the one of the level.
  void Awake() override;
  // The progress canvas shows while the campfire is enabled (built).
  void OnEnable() override;
  void OnDisable() override;
  // Burning, and the attack waypoint's release once the attacker is gone.
  void FixedUpdate() override;

  // Level start: the saved health; broken at 0 or less (without losing a level), else fixed to
  // the full health of the level (which heals and saves). No log burns yet: an intact campfire
  // shows the out-of-logs warning until its first step takes a log. Then the light bar.
  void Init();
  // Health = the full health of the current level; the health bar shows it full.
  void Upgraded();
  // Leaves the broken state with full health, which is saved; the next step takes a log.
  void Fix();
  // Enters the broken state: the fire out, smoke, the fix model on the upgrade zone, which is
  // offered for the level it now has. In play (`_isInit` false) the building also loses a level
  // (never below 1) with the broken effect; at level start (`_isInit` true) it keeps its level.
  void Brake(bool _isInit);
  // A zombie's hit of `_damage` health: the attack waypoint shows, a fifth of the burning log is
  // lost. Health at 0 or less is held at 10 during the early tutorial, else at 0.
  void Damage(float _damage, GameObject* _attackerZombie);
  // Takes the next log (a fresh log burns) or, when the storage is empty, puts the fire out with
  // the out-of-logs warning (given once).
  void Refill();
  // The burning log's bar, and the fuel on the light bar (which sets the lighting).
  void SetProgress();
  // Out of logs: the warning icon blinks, the fire effect and the gauge's fire go out.
  void Warning();
  // A log burns: the warning is off, the fire effect and the gauge's fire are lit.
  void NoWarning();
  // The light bar shows the logs in the campfire's storage. Every storage calls it at every
  // change of its stock.
  void UpdateLightBar();
  // Shows or hides the light bar (shown from building level 1).
  void ShowHideLightBar(bool _isActive);
  // The progress canvas grows (a wave starts, `_isUp`) or shrinks back (a wave is won) over 1 s.
  void ScaleProgress(bool _isUp);
  // Logs in the storage; 0 without one.
  int32_t GetStorageAmount() const;
  void ToggleLight(bool _isActive) { isLight = _isActive; }
  void ReserProgress() { currentLogProgress = 0; }
  // The new-wave popup holds the burning (`_isHeld`) and lets it go; the broken state and the
  // fix-or-upgrade choice of the building are not touched.
  void HoldBurning(bool _isHeld) { isBurningHeld = _isHeld; }

  // Full health at the current level; 0 for a level the list does not reach.
  float FullHealth() const;

 private:
  int32_t Level() const;
  GameObject* FireOfLevel() const;
  void ShowHealth();
  void Play(const audio::ClipPtr& clip);
  void ShowWaypoint(const Ref<GameObject>& shown);
  void OfferFixZone();

  tween::Tween canvasScale_;
};

}  // namespace eh::game

// The player character's components and its health bar. The character itself is the template
// "player/player"; its animation states are the data asset "animators/player".
#include "content/bindings/audio_records.h"
#include "content/bindings/bindings.h"
#include "content/level_physics.h"
#include "content/template_library.h"
#include "engine/physics/collider.h"
#include "engine/render/particle_system.h"
#include "game/player/player_animation_controller.h"
#include "game/player/player_audio_manager.h"
#include "game/player/player_controller.h"
#include "game/player/player_movement.h"
#include "game/ui/health_progress_bar.h"

namespace eh::content {

// Ties the JSON keys of the player's components to their C++ members. Register takes the name
// content gives as the type and hands back a reference, on which the keys are then declared. A
// lower bound on a single number sits on its key, while demands on a list's length, on a template
// being set or on a value strictly above 0 are rules that see the whole component and report
// through the ReadContext.
void BindPlayer(ComponentRegistry& r) {
  using game::PlayerMovement;
  auto& pm = r.Register<PlayerMovement>("PlayerMovement");
  pm.Add("animatorController", &PlayerMovement::animatorController);
  pm.Add("playerController", &PlayerMovement::playerController);
  pm.Add("footSteps", &PlayerMovement::footSteps);
  pm.Add("moveSpeed", &PlayerMovement::moveSpeed).AtLeast(0);
  pm.Add("rotationSpeed", &PlayerMovement::rotationSpeed).AtLeast(0);

  using game::PlayerController;
  auto& pc = r.Register<PlayerController>("PlayerController");
  pc.Add("audioManager", &PlayerController::audioManager);
  pc.Add("healthProgressBar", &PlayerController::healthProgressBar);
  pc.Add("shootingArea", &PlayerController::shootingArea);
  pc.Add("animatorController", &PlayerController::animatorController);
  pc.Add("emptyHandsInSeconds", &PlayerController::emptyHandsInSeconds).AtLeast(0);
  pc.Add("tools", &PlayerController::tools);
  pc.Add("weaponRange", &PlayerController::weaponRange).AtLeast(0);
  // The mask goes through ReadLayerMask instead of the plain member read of Add, and that reader's
  // bool is handed on as this key's own success or failure.
  pc.AddCustom("enemyMask",
               [](const Json& j, PlayerController& out, ReadContext& c) { return ReadLayerMask(j, out.enemyMask, c); });
  pc.Add("pistolMuzzleFlare", &PlayerController::pistolMuzzleFlare);
  pc.Add("pistolBullet", &PlayerController::pistolBullet);
  pc.Add("maxHealth", &PlayerController::maxHealth);
  pc.Add("triggerColider", &PlayerController::triggerColider);
  pc.AddRule([](const PlayerController& p, ReadContext& c) {
    // One entry per ObjectType up to VEIN: the placeholder, the pistol and the three work tools.
    constexpr size_t kTools = static_cast<size_t>(game::ObjectType::VEIN) + 1;
    // The length must match exactly, and the null in the first slot counts. A list of just the
    // pistol and the three work tools has 4 entries and is refused with "tools needs 5 entries",
    // "has 4".
    if (p.tools.size() != kTools) {
      c.Error("tools needs " + std::to_string(kTools) +
              " entries, by object type: NONE (null), ZOMBIE (the pistol), TREE, ROCK, VEIN; has " +
              std::to_string(p.tools.size()));
    }
    // The negated comparison refuses NaN along with 0 and negatives. No check in this rule returns
    // early, so one component can report several errors at once.
    if (!(p.maxHealth > 0)) c.Error("maxHealth must be above 0");
    if (!p.pistolBullet) c.Error("pistolBullet names the template of the pistol's bullet");
  });

  // No keys are declared, so content can add this component but sets no fields on it.
  r.Register<game::PlayerAnimationController>("PlayerAnimationController");

  using game::PlayerAudioManager;
  auto& pa = r.Register<PlayerAudioManager>("PlayerAudioManager");
  pa.Add("audioSource", &PlayerAudioManager::audioSource);
  pa.Add("collectResource", &PlayerAudioManager::collectResource);
  pa.Add("collectGold", &PlayerAudioManager::collectGold);
  pa.Add("getDamage", &PlayerAudioManager::getDamage);

  using game::HealthProgressBar;
  auto& hb = r.Register<HealthProgressBar>("HealthProgressBar");
  hb.Add("greenMask", &HealthProgressBar::greenMask);
  hb.Add("orangeMask", &HealthProgressBar::orangeMask);
  hb.Add("healthText", &HealthProgressBar::healthText);
  hb.Add("orangeSpeed", &HealthProgressBar::orangeSpeed);
  hb.Add("width", &HealthProgressBar::width);
  // Both values must be strictly positive. AtLeast(0) would let 0 through, so the bounds are
  // written as a rule.
  hb.AddRule([](const HealthProgressBar& b, ReadContext& c) {
    if (!(b.orangeSpeed > 0)) c.Error("orangeSpeed must be above 0 UI units per second");
    if (!(b.width > 0)) c.Error("width must be above 0 UI units");
  });
}

}  // namespace eh::content

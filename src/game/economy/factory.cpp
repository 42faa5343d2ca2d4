/*
 * Turns units of the input stock into products, one at a time, driven by FixedUpdate. While idle,
 * each step asks Refill for a unit. While working, each step takes a share off currentLogProgress,
 * and at the end books the product, puts it on the pile and asks Refill for the next. Warning and
 * NoWarning switch isWorking along with the icon, so they are the state change and not just its
 * display. The building's level picks the rate and the spinning saw.
 */
#include "game/economy/factory.h"

#include <glm/geometric.hpp>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "engine/render/particle_system.h"
#include "engine/tween/transform_tweens.h"
#include "engine/ui/image.h"
#include "game/core/game_data.h"
#include "game/core/player_data.h"
#include "game/economy/building.h"
#include "game/economy/result_products.h"
#include "game/economy/storage.h"
#include "game/player/player_controller.h"

namespace eh::game {
namespace {
constexpr float kSpinTurn = 0.2f;     // [s] per full turn of a saw
constexpr double kEffectShare = 0.6;  // of a unit's time, when its effect and sound come
constexpr float kSoundReach = 10;     // [m] the sound plays only for a player closer than this
}  // namespace

void Factory::OnEnable() {
  SetShown(progressCanvas, true);
  StartMachine();
}

void Factory::OnDisable() { SetShown(progressCanvas, false); }

void Factory::FixedUpdate() {
  // A successful Refill sets isWorking, so the new unit already counts down in this same step.
  if (!isWorking) Refill();
  if (isWorking) {
    GameObject* canvas = progressCanvas.get();
    // Without room the unit in work keeps its remaining share: the display hides, the countdown
    // stands still, and both resume once there is room.
    if (PileFull()) {
      if (canvas && canvas->activeSelf()) canvas->SetActive(false);
    } else {
      if (canvas && !canvas->activeSelf()) canvas->SetActive(true);
      const float seconds = BurnSpeed();
      // With 2 s per unit and a fixed step of 0.02 s, 0.01 comes off per step, so a unit takes
      // about 100 steps. A rate of 0 takes off the whole unit in one step, which also avoids a
      // division by zero.
      currentLogProgress -= seconds > 0 ? time().fixedDeltaTime / seconds : 1.0f;
      if (CountdownOver(currentLogProgress)) {
        // The saved count is raised here and not in AddResource, because RestoreFromSave also uses
        // AddResource to lay out products that are already counted.
        if (const Building* b = building.get()) PlayerData::Get().ResourceProduced(b->buildingTitle, 1);
        if (ResultProducts* pile = resultStorage.get()) pile->AddResource();
        currentLogProgress = 0;
        Refill();
      }
    }
  }
  SetProgress();
}

void Factory::Refill() {
  Storage* stock = storage.get();
  if (!stock || stock->IsEmpty() || PileFull()) {
    // Only a running factory warns. Refill is retried at each fixed step while stopped, and would
    // otherwise restart the warning's animation every time.
    if (isWorking) Warning();
    return;
  }
  NoWarning();
  stock->RemoveItem();
  currentLogProgress = 1;
  if (anim::Animator* a = productionAnimator.get()) {
    a->Rebind();
    a->SetEnabled(true);
  }
  StartRoutine(PlayParticles());
}

void Factory::SetProgress() {
  if (ui::Image* bar = progressBar.get()) bar->SetFillAmount(currentLogProgress);
}

void Factory::Warning() {
  isWorking = false;
  SetShown(warningIcon, true);
  if (anim::Animator* a = animator.get()) {
    a->Rebind();
    a->SetEnabled(true);
  }
}

void Factory::NoWarning() {
  isWorking = true;
  SetShown(warningIcon, false);
  if (anim::Animator* a = animator.get()) a->SetEnabled(false);
}

void Factory::StartMachine() {
  const float seconds = BurnSpeed();
  if (anim::Animator* a = productionAnimator.get(); a && seconds > 0) a->speed = 1.0f / seconds;
  // StartMachine runs again after an upgrade, so the endless turn of the former level's saw has to
  // end first.
  spin_.Kill();
  const Building* b = building.get();
  const int32_t level = b ? b->buildingLevel : 0;
  if (level < 0 || static_cast<size_t>(level) >= sawsByLevel.size()) return;
  if (GameObject* saw = sawsByLevel[static_cast<size_t>(level)].get()) {
    // Each loop adds a full turn at constant speed, so the end of one loop meets the start of the
    // next without a visible jump.
    spin_ = tween::LocalRotate(saw->transform(), {0, 0, 360}, kSpinTurn, tween::RotateMode::Add)
                .SetLoops(-1)
                .SetEase(tween::Ease::Linear);
  }
}

Routine Factory::PlayParticles() {
  co_await Wait(BurnSpeed() * kEffectShare);
  if (render::ParticleSystem* effect = particles.get()) effect->Play();
  // Looked up after the wait, so the distance is the one at the moment the sound is due.
  const PlayerController* player = GameData::Get().playerController.get();
  audio::AudioSource* sound = audioSource.get();
  if (sound && PlayerData::Get().sound && player &&
      glm::distance(player->transform().position(), transform().position()) < kSoundReach) {
    sound->Play();
  }
}

// The level is the index itself, so entry 0 belongs to level 0, which a missing building also
// counts as.
float Factory::BurnSpeed() const {
  const Building* b = building.get();
  const int32_t level = b ? b->buildingLevel : 0;
  if (level < 0 || static_cast<size_t>(level) >= burnSpeedByLevel.size()) return 0;
  return burnSpeedByLevel[static_cast<size_t>(level)];
}

void Factory::SetShown(const Ref<GameObject>& object, bool shown) {
  if (GameObject* o = object.get()) o->SetActive(shown);
}

// A missing pile counts as full, so no unit is taken from the stock for a product that has nowhere
// to go.
bool Factory::PileFull() const {
  const ResultProducts* pile = resultStorage.get();
  return !pile || pile->IsFull();
}

}  // namespace eh::game

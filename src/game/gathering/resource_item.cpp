/*
 * Takes a loot item from lying on the ground to being counted: the pickup collider starts off, a
 * routine turns it on after a delay, and once a target is set Update flies the item there, books
 * the amount and destroys the object.
 */
#include "game/gathering/resource_item.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/haptics/haptics.h"
#include "engine/physics/collider.h"
#include "game/core/haptic_pulse.h"
#include "game/core/player_data.h"

namespace eh::game {
namespace {
constexpr float kFlightAcceleration = 25;  // [m/s^2]
constexpr float kCollectDistance = 0.5f;   // [m]

}  // namespace

void ResourceItem::Awake() {
  if (Collider* pickup = collider.get()) pickup->SetEnabled(false);
}

void ResourceItem::OnEnable() {
  audioSource = GetComponent<audio::AudioSource>();
  if (audio::AudioSource* source = audioSource.get()) {
    source->SetEnabled(PlayerData::Get().sound);
  }
  if (resourceType == ResourceType::WOOD || resourceType == ResourceType::STONE) {
    HapticPulse(engine(), haptics::HapticPreset::LightImpact);
  }
}

void ResourceItem::Start() { StartRoutine(Activate()); }

void ResourceItem::Update() {
  const GameObject* to = target.get();
  if (!to) return;
  const float dt = time().deltaTime;
  const vec3 goal = to->transform().position();
  // Uses the speed from before this frame's gain: at 0.02 s a frame, 5 m/s gives 0.1 m, then 5.5
  // m/s gives 0.11 m.
  transform().SetPosition(MoveTowards(transform().position(), goal, speed * dt));
  speed += kFlightAcceleration * dt;
  if (glm::distance(goal, transform().position()) > kCollectDistance) return;
  // The lines below still read this item's fields, so the object has to outlive this call until
  // Update returns.
  scene().Destroy(gameObject());
  PlayerData& data = PlayerData::Get();
  data.BalanceChanged(resourceType, amount);
  if (!chestID.empty()) data.ChestCoinCollected(chestID);
  HapticPulse(engine(), haptics::HapticPreset::Selection);
}

Routine ResourceItem::Activate() {
  co_await Wait(activateTimer);
  if (Collider* pickup = collider.get()) pickup->SetEnabled(true);
}

}  // namespace eh::game

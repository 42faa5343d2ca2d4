/*
 * Runs the shared effects of a delivery: model scaling, the flight of small items and the sound.
 * Launch and TakeLanding are the two ends of a flight; a delivery zone takes the payment when the
 * first returns an item and counts its label down when the second does. The sound countdown
 * belongs to the caller, which passes it to Launch to be refilled and to CountDownSound on each
 * fixed step.
 */
#include "game/economy/delivery_feel.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/tween/transform_tweens.h"
#include "game/core/game_data.h"
#include "game/core/player_data.h"
#include "game/economy/resource_item_small.h"
#include "game/player/player_controller.h"

namespace eh::game {
namespace {
constexpr float kOccupiedScale = 1.2f;      // the model while the player stands in it
constexpr float kScaleDuration = 0.1f;      // [s] to and from kOccupiedScale
constexpr float kLandingPunch = 0.05f;      // on every axis
constexpr float kLandingPunchTime = 0.05f;  // [s]
constexpr float kSoundTail = 0.15f;         // [s] the sound plays on after the last launch
constexpr float kLaunchHeight = 1.5f;       // [m] above the player's feet
}  // namespace

void DeliveryFeel::PlayerEntered(GameObject* model) {
  if (!model) return;
  model->transform().SetLocalScale(1);
  modelScale_.Kill();
  modelScale_ = tween::Scale(model->transform(), kOccupiedScale, kScaleDuration);
}

void DeliveryFeel::PlayerLeft(GameObject* model) {
  if (!model) return;
  modelScale_.Kill();
  modelScale_ = tween::Scale(model->transform(), 1.0f, kScaleDuration);
}

void DeliveryFeel::Landed(GameObject* model, bool fromRest) {
  if (!model) return;
  Transform& t = model->transform();
  // The entry or exit scaling is killed first, as it would go on changing the scale during the
  // punch. The punch then begins at 1 and so ends there.
  if (fromRest) {
    modelScale_.Kill();
    tween::Scale(t, 1.0f, 0);
  }
  tween::PunchScale(t, vec3(kLandingPunch), kLandingPunchTime, 1, 1);
}

ResourceItemSmall* DeliveryFeel::Launch(const Component& owner, ResourceType type, Transform& target,
                                        audio::AudioSource* sound, float& timeToStopSound) {
  const GameData& registry = GameData::Get();
  const auto slot = static_cast<size_t>(Index(type));
  // A type beyond the end of the list is handled like an empty entry: no item, and the caller
  // takes no payment.
  const PrefabRef prefab =
      slot < registry.resourcesSmallItemPrefabs.size() ? registry.resourcesSmallItemPrefabs[slot] : nullptr;
  if (!prefab) {
    // One flag covers both failures and all types, so after the first error this object logs no
    // other.
    if (!warnedNoItem_)
      LogError("'{}': no small item for {}; nothing is taken", owner.gameObject().name(), NameOf(type));
    warnedNoItem_ = true;
    return nullptr;
  }
  // Each launch refills the countdown. With a building zone's step of 0.1 s, about 0.05 s is left
  // when the next item goes, so the sound plays on without a gap.
  timeToStopSound = kSoundTail;
  if (sound && !sound->isPlaying() && PlayerData::Get().sound) sound->Play();

  const PlayerController* player = registry.playerController.get();
  // Without a player, the item starts above the owner instead.
  const vec3 from = (player ? player->transform().position() : owner.transform().position()) + kUp * kLaunchHeight;
  GameObject& copy = owner.scene().Instantiate(*prefab, from, quat(1, 0, 0, 0));
  auto* item = copy.GetComponent<ResourceItemSmall>();
  if (!item) {
    owner.scene().Destroy(copy);
    if (!warnedNoItem_) {
      LogError("'{}': the small item for {} has no ResourceItemSmall", owner.gameObject().name(), NameOf(type));
    }
    warnedNoItem_ = true;
    return nullptr;
  }
  item->Init(target);
  return item;
}

void DeliveryFeel::CountDownSound(audio::AudioSource* sound, float& timeToStopSound, float step) {
  if (!sound || !sound->isPlaying()) return;
  timeToStopSound -= step;
  if (CountdownOver(timeToStopSound)) sound->Stop();
}

ResourceItemSmall* DeliveryFeel::TakeLanding(Collider& other) {
  GameObject& object = other.gameObject();
  if (!object.CompareTag("ResourceItemSmall")) return nullptr;
  // The tagged collider may sit on a child of the item, so the component is searched for up the
  // hierarchy.
  auto* item = object.GetComponentInParent<ResourceItemSmall>();
  if (!item) return nullptr;
  item->gameObject().SetActive(false);
  // Destruction waits for the end of the frame, so the caller can still read the returned item's
  // type and value, but must not keep the pointer.
  item->scene().Destroy(item->gameObject());
  return item;
}

}  // namespace eh::game

#include "game/economy/delivery_zone.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/tween/transform_tweens.h"
#include "game/core/game_data.h"
#include "game/core/haptic_pulse.h"
#include "game/core/player_data.h"
#include "game/economy/building_area_resource_item.h"
#include "game/economy/resource_item_small.h"
#include "game/player/player_controller.h"

namespace eh::game {
namespace {
constexpr float kOccupiedScale = 1.2f;      // the model while the player stands in the zone
constexpr float kScaleDuration = 0.1f;      // [s] to and from kOccupiedScale
constexpr float kLandingPunch = 0.05f;      // on every axis
constexpr float kLandingPunchTime = 0.05f;  // [s]
constexpr float kSoundTail = 0.15f;         // [s] the sound plays on after the last launch
constexpr double kAnimatorDelay = 0.15;     // [s] after the exit
constexpr float kLaunchHeight = 1.5f;       // [m] above the player's feet

// Detaches and destroys the labels of an earlier Init: destruction waits for the end of the
// frame, and the new label of position i must be child i at once.
void ClearLabels(Scene& scene, Transform& wrapper) {
  const std::vector<Transform*> old = wrapper.children();
  for (Transform* label : old) {
    label->gameObject().SetActive(false);
    label->SetParent(nullptr, false);
    scene.Destroy(label->gameObject());
  }
}
}  // namespace

void DeliveryZone::FixedUpdate() {
  // A zone that found its price already paid (its last items were in flight when the game
  // ended) completes the first time it is in play, since no landing will come to do it.
  if (owedNothing_) {
    owedNothing_ = false;
    Complete();
  }
  audio::AudioSource* sound = audioSource.get();
  if (!sound || !sound->isPlaying()) return;
  timeToStopSound -= time().fixedDeltaTime;
  if (CountdownOver(timeToStopSound)) sound->Stop();
}

void DeliveryZone::OnTriggerEnter(Collider& other) {
  GameObject& object = other.gameObject();
  if (object.CompareTag("Player") && !isPlayerInside) {
    playerController = object.GetComponentInParent<PlayerController>();
    isPlayerInside = true;
    if (anim::Animator* a = animator.get()) a->SetEnabled(false);
    if (GameObject* m = model.get()) {
      m->transform().SetLocalScale(1);
      modelScale_.Kill();
      modelScale_ = tween::Scale(m->transform(), kOccupiedScale, kScaleDuration);
    }
    StartRoutine(TakeResources());
  }
  if (object.CompareTag("ResourceItemSmall")) {
    if (auto* item = object.GetComponentInParent<ResourceItemSmall>()) {
      ResourceLoaded(item->type, item->value);
      // Out of the world at once, so no other volume counts it too.
      item->gameObject().SetActive(false);
      scene().Destroy(item->gameObject());
    }
  }
}

void DeliveryZone::OnTriggerExit(Collider& other) {
  if (!other.gameObject().CompareTag("Player") || !isPlayerInside) return;
  isPlayerInside = false;
  if (GameObject* m = model.get()) {
    modelScale_.Kill();
    modelScale_ = tween::Scale(m->transform(), 1.0f, kScaleDuration);
  }
  if (rules_.exitStopsSound) {
    if (audio::AudioSource* sound = audioSource.get()) sound->Stop();
  }
  StopAllRoutines();
  StartRoutine(ActivateAnimatorDelay());
}

void DeliveryZone::Init() {
  if (GameObject* wrapper = resourcesWrapper.get()) ClearLabels(scene(), wrapper->transform());
  resourceLeft.clear();
  const PriceList price = Price();
  const save::IntList* paid = PaidSoFar();
  const PrefabRef label = GameData::Get().buildingAreaResourceItem;
  for (size_t i = 0; i < price.types.size(); ++i) {
    const int32_t owed = i < price.amounts.size() ? price.amounts[i] : 0;
    const int32_t remainder = owed - (paid && i < paid->size() ? (*paid)[i] : 0);
    resourceLeft.push_back(remainder);
    GameObject* wrapper = resourcesWrapper.get();
    if (!wrapper || !label) continue;
    GameObject& copy = scene().Instantiate(*label, &wrapper->transform());
    if (auto* item = copy.GetComponent<BuildingAreaResourceItem>()) item->Set(price.types[i], remainder);
  }
  owedNothing_ = !resourceLeft.empty() &&
                 std::all_of(resourceLeft.begin(), resourceLeft.end(), [](int32_t left) { return left <= 0; });
}

bool DeliveryZone::CanTake(size_t index, ResourceType type) const {
  return index < resourceLeft.size() && resourceLeft[index] > 0 &&
         PlayerData::Get().resourcesBalance[static_cast<size_t>(Index(type))] > 0 && isPlayerInside;
}

Routine DeliveryZone::TakeResources() {
  // The list as it stands now: a new price comes with a new Init, which a new entry delivers to.
  const PriceList price = Price();
  const std::vector<ResourceType> types(price.types.begin(), price.types.end());
  for (size_t i = 0; i < types.size(); ++i) {
    while (CanTake(i, types[i])) {
      const PlayerController* player = playerController.get();
      if (player && !player->isMoving) Launch(i, types[i]);
      co_await Wait(rules_.stepWait);
    }
  }
}

void DeliveryZone::Launch(size_t index, ResourceType type) {
  PlayerData& data = PlayerData::Get();
  const GameData& registry = GameData::Get();
  const auto slot = static_cast<size_t>(Index(type));
  const PrefabRef prefab =
      slot < registry.resourcesSmallItemPrefabs.size() ? registry.resourcesSmallItemPrefabs[slot] : nullptr;
  if (!prefab) {
    if (!warnedNoItem_)
      LogError("zone '{}': no small item for {}; nothing is taken", gameObject().name(), NameOf(type));
    warnedNoItem_ = true;
    return;
  }
  timeToStopSound = kSoundTail;
  if (audio::AudioSource* sound = audioSource.get(); sound && !sound->isPlaying() && data.sound) sound->Play();

  const PlayerController* origin = registry.playerController ? registry.playerController.get() : playerController.get();
  const vec3 from = (origin ? origin->transform().position() : transform().position()) + kUp * kLaunchHeight;
  GameObject& copy = scene().Instantiate(*prefab, from, quat(1, 0, 0, 0));
  auto* item = copy.GetComponent<ResourceItemSmall>();
  if (!item) {
    scene().Destroy(copy);
    if (!warnedNoItem_)
      LogError("zone '{}': the small item for {} has no ResourceItemSmall", gameObject().name(), NameOf(type));
    warnedNoItem_ = true;
    return;
  }
  item->Init(transform());
  const int32_t value = item->value;
  resourceLeft[index] -= value;
  data.BalanceChanged(type, -value);
  RecordPayment(static_cast<int32_t>(Price().types.size()), static_cast<int32_t>(index), value);
}

void DeliveryZone::ResourceLoaded(ResourceType _type, int32_t _amount) {
  const PriceList price = Price();
  const auto at = std::find(price.types.begin(), price.types.end(), _type);
  if (at == price.types.end()) return;
  if (GameObject* m = model.get()) {
    Transform& t = m->transform();
    // A punch ends on the scale it began from: one that begins during the shrink after the
    // exit would leave the model enlarged, so a landing after the exit starts from 1 too.
    if (rules_.landingResetsScale || !isPlayerInside) {
      modelScale_.Kill();
      tween::Scale(t, 1.0f, 0);
    }
    tween::PunchScale(t, vec3(kLandingPunch), kLandingPunchTime, 1, 1);
  }
  UpdateResourceItem(static_cast<int32_t>(at - price.types.begin()), _type, _amount);
  CheckResources();
  HapticPulse(engine(), haptics::HapticPreset::Selection);
}

void DeliveryZone::UpdateResourceItem(int32_t _index, ResourceType _type, int32_t _amount) {
  GameObject* wrapper = resourcesWrapper.get();
  if (!wrapper || _index < 0 || static_cast<size_t>(_index) >= wrapper->transform().childCount()) return;
  auto* label =
      wrapper->transform().GetChild(static_cast<size_t>(_index)).gameObject().GetComponent<BuildingAreaResourceItem>();
  if (!label) return;
  label->Set(_type, label->amount - _amount);
  label->Blink();
}

void DeliveryZone::CheckResources() {
  if (std::all_of(resourceLeft.begin(), resourceLeft.end(), [](int32_t left) { return left <= 0; })) Complete();
}

Routine DeliveryZone::ActivateAnimatorDelay() {
  co_await Wait(kAnimatorDelay);
  if (anim::Animator* a = animator.get()) {
    a->Rebind();
    a->SetEnabled(true);
  }
}

}  // namespace eh::game

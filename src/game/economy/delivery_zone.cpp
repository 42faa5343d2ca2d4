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
#include "game/economy/delivery_feel.h"
#include "game/economy/resource_item_small.h"
#include "game/player/player_controller.h"

namespace eh::game {
namespace {
constexpr double kAnimatorDelay = 0.15;  // [s] after the exit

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
  DeliveryFeel::CountDownSound(audioSource.get(), timeToStopSound, time().fixedDeltaTime);
}

void DeliveryZone::OnTriggerEnter(Collider& other) {
  GameObject& object = other.gameObject();
  if (object.CompareTag("Player") && !isPlayerInside) {
    playerController = object.GetComponentInParent<PlayerController>();
    isPlayerInside = true;
    if (anim::Animator* a = animator.get()) a->SetEnabled(false);
    feel_.PlayerEntered(model.get());
    StartRoutine(TakeResources());
  }
  if (ResourceItemSmall* item = DeliveryFeel::TakeLanding(other)) ResourceLoaded(item->type, item->value);
}

void DeliveryZone::OnTriggerExit(Collider& other) {
  if (!other.gameObject().CompareTag("Player") || !isPlayerInside) return;
  isPlayerInside = false;
  feel_.PlayerLeft(model.get());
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
  ResourceItemSmall* item = feel_.Launch(*this, type, transform(), audioSource.get(), timeToStopSound);
  if (!item) return;
  const int32_t value = item->value;
  resourceLeft[index] -= value;
  PlayerData::Get().BalanceChanged(type, -value);
  RecordPayment(static_cast<int32_t>(Price().types.size()), static_cast<int32_t>(index), value);
}

void DeliveryZone::ResourceLoaded(ResourceType _type, int32_t _amount) {
  const PriceList price = Price();
  const auto at = std::find(price.types.begin(), price.types.end(), _type);
  if (at == price.types.end()) return;
  // A landing after the exit starts from 1 too, or it would leave the model enlarged.
  feel_.Landed(model.get(), rules_.landingResetsScale || !isPlayerInside);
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

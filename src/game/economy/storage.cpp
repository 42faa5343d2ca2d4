#include "game/economy/storage.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/tween/transform_tweens.h"
#include "game/core/game_data.h"
#include "game/core/haptic_pulse.h"
#include "game/core/player_data.h"
#include "game/defence/campfire.h"
#include "game/economy/building.h"
#include "game/economy/building_area_resource_item.h"
#include "game/economy/resource_item_small.h"
#include "game/player/player_controller.h"

namespace eh::game {
namespace {
constexpr float kOccupiedScale = 1.2f;      // the model while the player stands in it
constexpr float kScaleDuration = 0.1f;      // [s] to and from kOccupiedScale
constexpr float kLandingPunch = 0.05f;      // on every axis
constexpr float kLandingPunchTime = 0.05f;  // [s]
constexpr float kSoundTail = 0.15f;         // [s] the sound plays on after the last launch
constexpr double kStepWait = 0.1;           // [s] between delivery steps
constexpr float kLaunchHeight = 1.5f;       // [m] above the player's feet
constexpr const char* kCampfireKey = "Campfire";
}  // namespace

void Storage::FixedUpdate() {
  audio::AudioSource* sound = audioSource.get();
  if (!sound || !sound->isPlaying()) return;
  timeToStopSound -= time().fixedDeltaTime;
  if (CountdownOver(timeToStopSound)) sound->Stop();
}

void Storage::OnTriggerEnter(Collider& other) {
  GameObject& object = other.gameObject();
  if (object.CompareTag("Player") && !isPlayerInside) {
    playerController = object.GetComponentInParent<PlayerController>();
    isPlayerInside = true;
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

void Storage::OnTriggerExit(Collider& other) {
  if (other.gameObject().CompareTag("Player")) PlayerLeft();
}

void Storage::PlayerLeft() {
  if (!isPlayerInside) return;
  isPlayerInside = false;
  if (GameObject* m = model.get()) {
    modelScale_.Kill();
    modelScale_ = tween::Scale(m->transform(), 1.0f, kScaleDuration);
  }
  StopAllRoutines();
}

void Storage::Init() {
  Empty();
  const Building* b = building.get();
  const PlayerData* data = PlayerData::playerData.get();
  if (b && data) {
    if (auto saved = data->buildingStorageLoad.find(b->buildingTitle); saved != data->buildingStorageLoad.end())
      currentAmount = saved->second;
  }
  // Shown even without a saved stock, so the pile always matches the amount.
  RefreshStock();
  WriteLabel();
}

void Storage::Empty() {
  if (GameObject* stock = resourcesInStock.get()) {
    for (Transform* piece : stock->transform().children()) piece->gameObject().SetActive(false);
  }
  RefreshLightBar();
}

void Storage::RefreshStock() {
  // Every piece, so the pile matches a stock that went down too (FillToFull on a campfire
  // built again after a stock was saved).
  GameObject* stock = resourcesInStock.get();
  if (stock) {
    const auto count = static_cast<int32_t>(stock->transform().childCount());
    for (int32_t k = 0; k < count; ++k) ShowPiece(k, k < currentAmount);
  }
  RefreshLightBar();
}

void Storage::PutInStock() {
  // An item may carry several units: every piece up to the stock shows.
  RefreshStock();
}

void Storage::RemoveFromStock() { ShowPiece(currentAmount - 1, false); }

void Storage::RemoveItem() {
  RemoveFromStock();
  currentAmount -= 1;
  if (const Building* b = building.get()) PlayerData::playerData->ChangeStorageLoad(b->buildingTitle, currentAmount);
  WriteLabel();
  RefreshLightBar();
}

void Storage::FillToFull() {
  const Building* b = building.get();
  if (b && b->buildingTitle == kCampfireKey && b->buildingLevel == 1) {
    currentAmount = 1;
  } else {
    currentAmount = GetStorageCapacity() + 1;
  }
  WriteLabel();
  RefreshStock();
}

int32_t Storage::GetStorageCapacity() const {
  const Building* b = building.get();
  if (!b || b->buildingLevel < 0 || static_cast<size_t>(b->buildingLevel) >= capacityByLevel.size()) return 0;
  return capacityByLevel[static_cast<size_t>(b->buildingLevel)];
}

void Storage::ResourceLoaded(ResourceType /*_type*/, int32_t /*_amount*/) {
  if (GameObject* m = model.get()) {
    Transform& t = m->transform();
    modelScale_.Kill();
    tween::Scale(t, 1.0f, 0);
    tween::PunchScale(t, vec3(kLandingPunch), kLandingPunchTime, 1, 1);
  }
  WriteLabel();
  HapticPulse(engine(), haptics::HapticPreset::Selection);
}

bool Storage::CanTake() const {
  const PlayerData* data = PlayerData::playerData.get();
  return currentAmount < GetStorageCapacity() && data &&
         data->resourcesBalance[static_cast<size_t>(Index(resourceType))] > 0 && isPlayerInside;
}

Routine Storage::TakeResources() {
  while (CanTake()) {
    const PlayerController* player = playerController.get();
    if (player && !player->isMoving) Launch();
    co_await Wait(kStepWait);
  }
}

void Storage::Launch() {
  PlayerData& data = *PlayerData::playerData;
  const GameData& registry = *GameData::gameData;
  const auto slot = static_cast<size_t>(Index(resourceType));
  const PrefabRef prefab =
      slot < registry.resourcesSmallItemPrefabs.size() ? registry.resourcesSmallItemPrefabs[slot] : nullptr;
  if (!prefab) {
    if (!warnedNoItem_)
      LogError("storage '{}': no small item for {}; nothing is taken", gameObject().name(), NameOf(resourceType));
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
      LogError("storage '{}': the small item for {} has no ResourceItemSmall", gameObject().name(),
               NameOf(resourceType));
    warnedNoItem_ = true;
    return;
  }
  GameObject* stock = resourcesInStock.get();
  item->Init(stock ? stock->transform() : transform());
  const int32_t value = item->value;
  currentAmount += value;
  PutInStock();
  // The balance first: the stock's save writes the balance in the same commit.
  data.BalanceChanged(resourceType, -value);
  if (const Building* b = building.get()) data.ChangeStorageLoad(b->buildingTitle, currentAmount);
}

// Every storage's change reaches the campfire's gauge, which shows the campfire's own stock.
void Storage::RefreshLightBar() {
  if (Campfire* fire = GameData::Get().campfire.get()) fire->UpdateLightBar();
}

void Storage::WriteLabel() {
  if (BuildingAreaResourceItem* label = resourceText.get())
    label->SetStorage(resourceType, GetStorageCapacity(), currentAmount);
}

void Storage::ShowPiece(int32_t index, bool shown) {
  GameObject* stock = resourcesInStock.get();
  if (!stock || index < 0 || static_cast<size_t>(index) >= stock->transform().childCount()) return;
  stock->transform().GetChild(static_cast<size_t>(index)).gameObject().SetActive(shown);
}

}  // namespace eh::game

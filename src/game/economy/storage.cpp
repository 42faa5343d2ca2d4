/*
 * Moves units from the player's balance into a building's stock and lets a consumer take them out
 * through RemoveItem. The player's entry starts TakeResources, which launches an item at most
 * every 0.1 s while there is room, balance and a player standing still. Amount, balance and save
 * all change at the launch; the landing only brings the feedback and a fresh label. The pieces in
 * the model mirror currentAmount: piece k shows while k is below it.
 */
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
#include "game/economy/delivery_feel.h"
#include "game/economy/resource_item_small.h"
#include "game/player/player_controller.h"

namespace eh::game {
namespace {
constexpr double kStepWait = 0.1;  // [s] between delivery steps
constexpr const char* kCampfireKey = "Campfire";
}  // namespace

void Storage::FixedUpdate() { DeliveryFeel::CountDownSound(audioSource.get(), timeToStopSound, time().fixedDeltaTime); }

void Storage::OnTriggerEnter(Collider& other) {
  GameObject& object = other.gameObject();
  // The flag allows one delivery loop per visit; a second loop would double the rate.
  if (object.CompareTag("Player") && !isPlayerInside) {
    playerController = object.GetComponentInParent<PlayerController>();
    isPlayerInside = true;
    feel_.PlayerEntered(model.get());
    StartRoutine(TakeResources());
  }
  // Checked for every collider, whether or not the player is inside, since items still land after
  // the player has left.
  if (ResourceItemSmall* item = DeliveryFeel::TakeLanding(other)) ResourceLoaded(item->type, item->value);
}

void Storage::OnTriggerExit(Collider& other) {
  if (other.gameObject().CompareTag("Player")) PlayerLeft();
}

void Storage::PlayerLeft() {
  if (!isPlayerInside) return;
  isPlayerInside = false;
  feel_.PlayerLeft(model.get());
  // Ends the delivery loop. Items still in the air were paid for and counted at their launch, so
  // nothing is lost.
  StopAllRoutines();
}

void Storage::Init() {
  Empty();
  if (const Building* b = building.get()) {
    const save::IntMap& loads = PlayerData::Get().buildingStorageLoad;
    if (auto saved = loads.find(b->buildingTitle); saved != loads.end()) currentAmount = saved->second;
  }
  // Shown even without a saved stock, so the pile always matches the amount.
  RefreshStock();
  WriteLabel();
}

// Hides the pieces only; currentAmount stays as it is.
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
    // With a stock of 3 and 5 pieces, pieces 0 to 2 show and 3 and 4 hide. A stock larger than the
    // number of pieces shows them all.
    for (int32_t k = 0; k < count; ++k) ShowPiece(k, k < currentAmount);
  }
  RefreshLightBar();
}

void Storage::PutInStock() {
  // An item may carry several units: every piece up to the stock shows.
  RefreshStock();
}

void Storage::RemoveFromStock() { ShowPiece(currentAmount - 1, false); }

// Expects at least one unit in stock: the count is not checked here, and Factory::Refill asks
// IsEmpty first.
void Storage::RemoveItem() {
  // Has to come before the decrement, because it hides the piece at currentAmount - 1: with 3 in
  // stock that is index 2, the top one.
  RemoveFromStock();
  currentAmount -= 1;
  if (const Building* b = building.get()) PlayerData::Get().ChangeStorageLoad(b->buildingTitle, currentAmount);
  WriteLabel();
  RefreshLightBar();
}

void Storage::FillToFull() {
  const Building* b = building.get();
  if (b && b->buildingTitle == kCampfireKey && b->buildingLevel == 1) {
    currentAmount = 1;
  } else {
    // One above capacity: with room for 10 the stock becomes 11, so CanTake refuses deliveries
    // until two units are used and 9 are left.
    currentAmount = GetStorageCapacity() + 1;
  }
  WriteLabel();
  RefreshStock();
}

// The level is the index itself, unlike the output pile, which uses level - 1. A result of 0 makes
// CanTake refuse every delivery.
int32_t Storage::GetStorageCapacity() const {
  const Building* b = building.get();
  if (!b || b->buildingLevel < 0 || static_cast<size_t>(b->buildingLevel) >= capacityByLevel.size()) return 0;
  return capacityByLevel[static_cast<size_t>(b->buildingLevel)];
}

// The type and amount are ignored because Launch has already counted them; adding them here would
// count each item twice.
void Storage::ResourceLoaded(ResourceType /*_type*/, int32_t /*_amount*/) {
  feel_.Landed(model.get(), true);
  WriteLabel();
  HapticPulse(engine(), haptics::HapticPreset::Selection);
}

bool Storage::CanTake() const {
  return currentAmount < GetStorageCapacity() &&
         PlayerData::Get().resourcesBalance[static_cast<size_t>(Index(resourceType))] > 0 && isPlayerInside;
}

// The loop ends for good once the stock is full or the balance is used up, and the player has to
// leave and enter again to restart it. A moving player only pauses the launches.
Routine Storage::TakeResources() {
  while (CanTake()) {
    const PlayerController* player = playerController.get();
    if (player && !player->isMoving) Launch();
    co_await Wait(kStepWait);
  }
}

void Storage::Launch() {
  GameObject* stock = resourcesInStock.get();
  ResourceItemSmall* item =
      feel_.Launch(*this, resourceType, stock ? stock->transform() : transform(), audioSource.get(), timeToStopSound);
  // No item, no charge: amount, balance and save are left untouched.
  if (!item) return;
  const int32_t value = item->value;
  // Counted at launch because a flight takes 0.2 s and a step 0.1 s: the next CanTake must already
  // see the units in the air, or it would launch more than the stock has room for.
  currentAmount += value;
  PutInStock();
  // The balance first: the stock's save writes the balance in the same commit.
  PlayerData& data = PlayerData::Get();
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

// An index outside the pieces is ignored, which covers a stock larger than the model can show,
// such as the extra unit of FillToFull.
void Storage::ShowPiece(int32_t index, bool shown) {
  GameObject* stock = resourcesInStock.get();
  if (!stock || index < 0 || static_cast<size_t>(index) >= stock->transform().childCount()) return;
  stock->transform().GetChild(static_cast<size_t>(index)).gameObject().SetActive(shown);
}

}  // namespace eh::game

/*
 * Keeps the output pile as child objects of the wrapper, with currentAmount as their number and as
 * the next cell to fill. AddResource grows the pile, both for new products and when
 * RestoreFromSave lays out the saved ones. The player's entry runs CollectAll, which lists the
 * products lying there, books their sum with PlayerData and hands the list to CollectAnim. That
 * routine sends them off over time, then recounts and rearranges whatever was added meanwhile.
 */
#include "game/economy/result_products.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "game/core/player_data.h"
#include "game/economy/building.h"
#include "game/economy/result_resource.h"

namespace eh::game {
namespace {
constexpr double kCollectInterval = 0.02;  // [s] between two products leaving
constexpr double kSweepDelay = 0.3;        // [s] after the last one left
}  // namespace

void ResultProducts::Awake() { SetShown(warning, false); }

void ResultProducts::OnTriggerEnter(Collider& other) {
  // The flag keeps a second "Player" collider from starting another collection during the same
  // visit.
  if (!other.gameObject().CompareTag("Player") || isPlayerInside) return;
  isPlayerInside = true;
  player = other.gameObject();
  CollectAll();
}

// Leaving does not stop a running collection; `player` stays set, so the remaining products still
// jump to the player.
void ResultProducts::OnTriggerExit(Collider& other) {
  if (other.gameObject().CompareTag("Player") && isPlayerInside) isPlayerInside = false;
}

void ResultProducts::AddResource() {
  currentAmount += 1;
  GameObject* wrapper = resourcesWrapper.get();
  if (resourcePrefab && wrapper) {
    GameObject& item = scene().Instantiate(*resourcePrefab, &wrapper->transform());
    PlaceInCell(item.transform(), currentAmount);
  }
  if (IsFull()) SetShown(warning, true);
  SetShown(particles, true);
}

void ResultProducts::RestoreFromSave() {
  // Init may run again (a slot shown later): the pile is rebuilt, never added to.
  if (GameObject* wrapper = resourcesWrapper.get()) {
    // A copy, because SetParent below takes items out of the wrapper's child list during the loop.
    const std::vector<Transform*> old = wrapper->transform().children();
    for (Transform* item : old) {
      item->gameObject().SetActive(false);
      // Detached at once, so the old items are no longer among the wrapper's children when the
      // pile is next walked.
      item->SetParent(nullptr, false);
      scene().Destroy(item->gameObject());
    }
  }
  currentAmount = 0;
  const Building* b = building.get();
  if (!b) return;
  const save::IntMap& produced = PlayerData::Get().buildingResourcesProduced;
  auto saved = produced.find(b->buildingTitle);
  if (saved == produced.end()) return;
  for (int32_t i = 0; i < saved->second; ++i) AddResource();
}

void ResultProducts::CollectAll() {
  SetShown(particles, false);
  std::vector<Ref<ResultResource>> items;
  ResourceList inFlight = EmptyBalance();
  if (GameObject* wrapper = resourcesWrapper.get()) {
    const auto& children = wrapper->transform().children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      auto* item = (*it)->gameObject().GetComponent<ResultResource>();
      // A sent item was already booked by the collection that sent it, so it stays out of this
      // sum.
      if (!item || item->sent() || (*it)->gameObject().isDestroying()) continue;
      items.emplace_back(*item);
      // Sums units and not objects: three planks with an amount of 2 add 6.
      inFlight[static_cast<size_t>(Index(item->resourceType))] += item->amount;
    }
  }
  if (const Building* b = building.get()) PlayerData::Get().ProducedResourceCollected(b->buildingTitle, inFlight);
  StartRoutine(CollectAnim(std::move(items)));
}

// The list is taken by value because the routine outlives the call that started it. Refs are
// needed because an item may be destroyed during one of the waits.
Routine ResultProducts::CollectAnim(std::vector<Ref<ResultResource>> _items) {
  SetShown(warning, false);
  for (const Ref<ResultResource>& ref : _items) {
    ResultResource* item = ref.get();
    if (!item) continue;
    // Each departure frees its place immediately, so a factory that stopped on a full pile can
    // resume while the collection is still running.
    currentAmount -= 1;
    if (GameObject* to = player.get()) {
      item->GoToPlayer(*to);
    } else {
      item->Arrive();
    }
    co_await Wait(kCollectInterval);
  }
  co_await Wait(kSweepDelay);
  // Only the products this collection took: newer ones wait for the next.
  for (const Ref<ResultResource>& ref : _items) {
    // Normally these items have arrived 0.1 s after their jump and are gone. Arrive does nothing
    // for an item already credited, so this only picks up stragglers.
    if (ResultResource* item = ref.get()) item->Arrive();
  }
  // Those that came meanwhile close up from the first cell.
  currentAmount = 0;
  if (GameObject* wrapper = resourcesWrapper.get()) {
    for (Transform* t : wrapper->transform().children()) {
      const auto* item = t->gameObject().GetComponent<ResultResource>();
      if (!item || item->sent() || t->gameObject().isDestroying()) continue;
      // Recounts and places in one go. Products added during the collection got cells from a
      // falling count; two of them lying in cells 6 and 7 move to cells 1 and 2.
      PlaceInCell(*t, ++currentAmount);
    }
  }
  // With a capacity of 0 even an empty pile counts as full, and that alone should not show the
  // warning.
  if (currentAmount > 0 && IsFull()) SetShown(warning, true);
}

int32_t ResultProducts::Capacity() const {
  const Building* b = building.get();
  if (!b || b->buildingLevel < 1 || static_cast<size_t>(b->buildingLevel - 1) >= capacityByLevel.size()) return 0;
  return capacityByLevel[static_cast<size_t>(b->buildingLevel - 1)];
}

void ResultProducts::SetShown(const Ref<GameObject>& object, bool shown) {
  if (GameObject* o = object.get()) o->SetActive(shown);
}

// `n` counts from 1. With 3 per row and 2 rows, a layer holds 6, so n = 8 gives k = 1: column 1,
// row 0, layer 1. The lower bounds of 1 keep the divisions valid when a limit is authored as 0.
void ResultProducts::PlaceInCell(Transform& item, int32_t n) const {
  const int32_t inRow = std::max(1, maxInRow);
  const int32_t perLayer = inRow * std::max(1, maxRows);
  const int32_t k = (n - 1) % perLayer;
  const int32_t column = k % inRow;
  const int32_t row = k / inRow;
  const int32_t layer = (n - 1) / perLayer;
  item.SetLocalPosition(vec3(minX + xDistance * static_cast<float>(column),
                             minY + yDistance * static_cast<float>(layer), minZ + zDistance * static_cast<float>(row)));
}

}  // namespace eh::game

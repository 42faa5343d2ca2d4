#pragma once
// The input stock of a building: the campfire's logs, or the wood or ore a sawmill or furnace
// works through. It holds one resource up to the capacity of its building's level, shows the
// stock as a pile of pieces (child k of `resourcesInStock` is shown while the stock holds more
// than k) and as a label "amount/capacity". While the player stands in its trigger volume
// without moving, items leave the balance one every 0.1 s and fly onto the pile until it is
// full, the balance is out or the player steps out. The stock is saved under the building key
// at every launch and removal, and read back by Init.
//
// Pitfalls: the stock is counted at launch, not at landing, so the label jumps to the stock
// with the items in flight. A stock above the capacity (a campfire that lost a level, or
// FillToFull's extra log) stays; nothing is taken until it is below the capacity again.
// The trigger volume must contain `resourcesInStock`, where the flights aim.
#include <cstdint>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/tween/tween.h"
#include "game/core/enums.h"
#include "game/economy/delivery_feel.h"

namespace eh::audio {
class AudioSource;
}

namespace eh::game {

class Building;
class BuildingAreaResourceItem;
class PlayerController;

class Storage : public Component {
 public:
  Ref<Building> building;                          // authored; its level picks the capacity, its key the save
  Ref<GameObject> model;                           // authored; scaled on entry, exit and landing
  ResourceType resourceType = ResourceType::WOOD;  // authored; the one resource taken
  Ref<BuildingAreaResourceItem> resourceText;      // authored; the "amount/capacity" label
  int32_t currentAmount = 0;                       // items in stock; saved at every launch and removal
  Ref<GameObject> resourcesInStock;                // authored; the stock pieces, and where flights aim
  std::vector<int32_t> capacityByLevel;            // authored; entry L is the capacity at level L [Limit: >= 0]
  Ref<audio::AudioSource> audioSource;             // authored; the delivery sound
  float timeToStopSound = 0;                       // [s] the sound stops when this runs out
  bool isPlayerInside = false;                     // between the player's entry and exit
  Ref<PlayerController> playerController;          // the player that entered; its isMoving is read

  // The delivery sound's countdown.
  void FixedUpdate() override;
  // The player stepping in starts the delivery; a small item landing is counted.
  void OnTriggerEnter(Collider& other) override;
  // The player stepping out stops the delivery; the sound runs out on its countdown.
  void OnTriggerExit(Collider& other) override;
  // The player counts as out, as when it steps out: its delivery stops. For a trigger volume
  // switched off under the player, which reports no exit.
  void PlayerLeft();

  // Rebuilds the pile from the saved stock (keeping `currentAmount` when none is saved) and
  // writes the label with the capacity of the current level.
  void Init();
  // Hides every stock piece; `currentAmount` is left as it is. Like every change of the stock
  // below, it refreshes the campfire's light bar.
  void Empty();
  // Shows the stock pieces 0 to currentAmount - 1 and hides the others.
  void RefreshStock();
  // Shows the piece of the item just launched, before it lands.
  void PutInStock();
  // Hides the top piece (currentAmount - 1).
  void RemoveFromStock();
  // True when the stock holds nothing.
  bool IsEmpty() const { return currentAmount <= 0; }
  // Takes one item out: the top piece hidden, the stock one less, saved, the label rewritten.
  // Callers test IsEmpty first.
  void RemoveItem();
  // Fills the stock above the brim for the campfire's first log: 1 for the building keyed
  // "Campfire" at level 1, else the capacity + 1. Not saved: the campfire saves when it takes
  // the extra log.
  void FillToFull();
  int32_t GetCurrentAmount() const { return currentAmount; }
  // Entry `buildingLevel` of capacityByLevel; 0 for a level the list does not reach.
  int32_t GetStorageCapacity() const;
  // A small item landed: the model punches and the label shows the stock (both arguments unused).
  void ResourceLoaded(ResourceType _type, int32_t _amount);
  // The delivery routine, started on the player's entry; ends once nothing more can be taken.
  Routine TakeResources();

 private:
  bool CanTake() const;
  void Launch();
  void WriteLabel();
  void RefreshLightBar();
  void ShowPiece(int32_t index, bool shown);

  DeliveryFeel feel_;
};

}  // namespace eh::game

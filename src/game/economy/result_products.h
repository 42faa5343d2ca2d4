#pragma once
// The output pile of a sawmill or furnace: finished products lie in a grid (rows along x, the
// rows of a layer along z, layers up y) until the player walks into the pile's trigger volume;
// then every product there jumps to the player, newest first, 0.02 s apart. The number waiting
// is saved (PlayerData::buildingResourcesProduced) and put back on the pile at level start.
//
// Pitfalls: a collection takes the products lying there when it starts. Products finished
// while it runs stay on the pile (and in the save) for the next one.
#include <cstdint>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/prefab.h"

namespace eh::game {

class Building;
class ResultResource;

class ResultProducts : public Component {
 public:
  Ref<Building> building;                             // authored; the production building
  Ref<GameObject> resourcesWrapper;                   // authored; parent of the products on the pile
  float minX = 0, minY = 0, minZ = 0;                 // [m] local position of the first cell
  int32_t maxInRow = 1;                               // products per row [Limit: >= 1]
  int32_t maxRows = 1;                                // rows per layer [Limit: >= 1]
  float xDistance = 0, yDistance = 0, zDistance = 0;  // [m] between columns, layers and rows
  PrefabRef resourcePrefab;                           // authored; one product, carrying a ResultResource
  std::vector<int32_t> capacityByLevel;               // authored; entry L - 1 is the room at level L [Limit: >= 1]
  Ref<GameObject> warning;                            // shown while the pile is full
  Ref<GameObject> particles;                          // shown while products wait
  Ref<GameObject> player;                             // the player, remembered on entry
  int32_t currentAmount = 0;                          // products on the pile
  bool isPlayerInside = false;

  // The warning starts hidden.
  void Awake() override;
  // The player walking in collects the pile.
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

  // Puts one new product on the next grid cell; shows the warning once the pile is full.
  void AddResource();
  // The pile holds its building level's capacity (always full before the building exists).
  bool IsFull() const { return currentAmount >= Capacity(); }
  // Rebuilds the pile from the saved count, without producing anything.
  void RestoreFromSave();
  // Sends every product lying on the pile to the player; the pile's saved count drops to 0 and
  // the balance they will add is saved at once with it.
  void CollectAll();
  // The collection: products leave newest first, 0.02 s apart; 0.3 s after the last one any of
  // them still on the pile is counted and removed.
  Routine CollectAnim(std::vector<Ref<ResultResource>> _items);

  // Entry level - 1 of capacityByLevel; 0 below level 1 or beyond the list.
  int32_t Capacity() const;

 private:
  void SetShown(const Ref<GameObject>& object, bool shown);
  void PlaceInCell(Transform& item, int32_t n) const;
};

}  // namespace eh::game

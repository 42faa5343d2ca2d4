#pragma once
// The level's registry: references to the scene's main components, the templates the game
// copies at run time and the level's lists. Every other component reaches the scene through it.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "game/core/authored_data.h"

namespace eh::render {
class Camera;
}

namespace eh::game {

class PlayerController;
class PlayerMovement;
class WaveController;
class CameraMovement;
class PlayerAudioManager;
class GameAudioManager;
class MusicManager;
class Campfire;
class LightController;
class Chest;
class Building;
class BuildingSlot;
class LockedArea;
class TutorialController;

class GameData : public Component {
 public:
  static inline Ref<GameData> gameData;

  Ref<PlayerController> playerController;
  Ref<PlayerMovement> playerMovement;
  Ref<WaveController> waveController;
  Ref<CameraMovement> cameraMovement;
  Ref<PlayerAudioManager> playerAudioManager;
  Ref<GameAudioManager> gameAudioManager;
  Ref<MusicManager> musicManager;
  Ref<render::Camera> mainCamera;
  Ref<Campfire> campfire;
  Ref<LightController> lightController;
  Ref<GameObject> onTopCamera;  // drawn over the main view; hidden under panels and popups
  Ref<GameObject> buildingSlots;  // its children in order are the slot list
  std::vector<PrefabRef> buildingPrefabs;  // a building's gamedataID indexes this
  PrefabRef buildingAreaResourceItem;      // one price label of a zone
  std::vector<PrefabRef> lootResourcePrefabs;        // by ResourceType
  std::vector<PrefabRef> resourcesSmallItemPrefabs;  // by ResourceType
  PrefabRef levelUpParticles;
  std::vector<std::shared_ptr<const TurretData>> turretsList;  // turret cards in card order
  std::vector<std::string> turretTypeIcons;                    // sprite names by TurretType
  Ref<GameObject> campFire;  // the point zombies walk to
  PrefabRef ChestPrefab;     // the wave reward chest
  std::vector<Ref<Chest>> levelChests;
  Ref<Building> fireworkBuilding;
  std::vector<Ref<LockedArea>> lockedAreas;
  Ref<TutorialController> tutorialController;

  void Awake() override;

  // The slot list: the BuildingSlot of every child of `buildingSlots`, in child order.
  std::vector<BuildingSlot*> Slots() const;

  // Reveals, with a camera flight, every slot that waits for exactly this building key.
  void CheckSlotsToUnlock(const std::string& _buildingTitle);
  // The slot reveal routine.
  Routine CameraToNewSlot(Ref<BuildingSlot> _target);
};

}  // namespace eh::game

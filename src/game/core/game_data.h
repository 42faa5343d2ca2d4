#pragma once
// The level's registry: references to the scene's main components, the templates the game
// copies at run time and the level's lists. Every other component reaches the scene through it.
// All fields are authored in the level; the level rules say which a level must set.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "game/core/authored_data.h"
#include "game/core/singleton.h"

namespace eh::render {
class Camera;
}

namespace eh::game {

class PlayerController;
class PlayerMovement;
class CameraMovement;
class PlayerAudioManager;
class GameAudioManager;
class MusicManager;
class Chest;
class Building;
class Campfire;
class LightController;
class LockedArea;
class WaveController;

class GameData : public Component {
 public:
  static inline Ref<GameData> gameData;
  // The level's registry.
  static GameData& Get() { return CheckedSingleton(gameData, "GameData"); }

  Ref<PlayerController> playerController;
  Ref<PlayerMovement> playerMovement;  // disabled with the player while a failed wave's popup is up
  Ref<WaveController> waveController;
  Ref<CameraMovement> cameraMovement;
  Ref<PlayerAudioManager> playerAudioManager;
  Ref<GameAudioManager> gameAudioManager;  // event sounds
  Ref<MusicManager> musicManager;          // its object is active exactly while music is on
  Ref<render::Camera> mainCamera;                    // shaken when the player is hit
  Ref<Campfire> campfire;                            // the level's campfire; the storages show its logs
  Ref<LightController> lightController;              // day and night, driven by the campfire's fuel
  Ref<GameObject> onTopCamera;                       // drawn over the main view; hidden under panels and popups
  Ref<GameObject> buildingSlots;                     // its children in order are the slot list
  std::vector<PrefabRef> buildingPrefabs;            // a building's gamedataID indexes this
  PrefabRef buildingAreaResourceItem;                // one price label of a zone
  std::vector<PrefabRef> lootResourcePrefabs;        // by ResourceType; entry 0 is the coin
  std::vector<PrefabRef> resourcesSmallItemPrefabs;  // by ResourceType
  PrefabRef levelUpParticles;                        // spawned where a building levels up
  std::vector<std::shared_ptr<const TurretData>> turretsList;  // turret cards in card order
  std::vector<std::string> turretTypeIcons;                    // sprite names by TurretType
  Ref<GameObject> campFire;                                    // the point zombies walk to
  PrefabRef ChestPrefab;                                       // the wave reward chest
  std::vector<Ref<Chest>> levelChests;                         // hidden at load once opened
  Ref<Building> fireworkBuilding;                              // its refill zone comes back after each wave
  std::vector<Ref<LockedArea>> lockedAreas;
  Ref<GameObject> tutorialController;  // the tutorial's object; active while the level runs its tutorial

  void Awake() override;

  // A building was first built: reveals, each with a camera flight, the slots that wait for
  // exactly this building key.
  void CheckSlotsToUnlock(const std::string& _buildingTitle);
};

}  // namespace eh::game

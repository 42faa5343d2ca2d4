#include "game/tutorial/tutorial_controller.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/sphere_collider.h"
#include "game/analytics/analytics_manager.h"
#include "game/core/game_data.h"
#include "game/core/player_data.h"
#include "game/core/saving_manager.h"
#include "game/core/tutorial_state.h"
#include "game/defence/campfire.h"
#include "game/defence/wave_controller.h"
#include "game/economy/building.h"
#include "game/economy/building_area.h"
#include "game/economy/building_slot.h"
#include "game/economy/storage.h"
#include "game/gathering/tree.h"
#include "game/player/camera_movement.h"
#include "game/tutorial/tutorial_marker.h"
#include "game/ui/gui_controller.h"

namespace eh::game {
namespace {

// The steps, by number, as the end conditions below read them.
enum Step : int32_t {
  kChopFirstTree = 0,
  kBuildCampfire = 1,
  kChopSecondTree = 2,
  kLetFireRunLow = 3,
  kFeedCampfire = 4,
  kBuildFirework = 5,
  kLoadFirework = 6,
  kLaunchFirstWave = 7,
  kTutorialWave = tutorial::kWaveStep,  // 8
  kWinFirstWave = 9,
  kClearWorld = 10,
  kPlaceTurret = 11,
  kBuildTurret = 12,
  kReloadFirework = 13,
  kLaunchSecondWave = 14,
};
static_assert(kTutorialWave == 8);
static_assert(kLaunchSecondWave == tutorial::kTurretUpgradesFrom);

// A level start during the tutorial wave goes back to loading the firework; one after the won
// wave, before its world was cleared, goes on to the turret.
constexpr int32_t kWaveRestartsAt = kLoadFirework;
constexpr int32_t kClearedRestartsAt = kPlaceTurret;

constexpr int32_t kWoodOfAChop = 3;  // wood carried that ends a chopping step as well as the tree
constexpr int32_t kLogsFed = 2;      // logs in the campfire's storage that end step 4
constexpr int32_t kBuilt = 1;
constexpr int32_t kFireworkLoaded = 2;
constexpr double kMarkerDelay = 1.0;  // [s]
constexpr double kCameraDelay = 1.0;  // [s] before the camera leaves for the step's target
constexpr double kCameraStays = 1.5;  // [s] on the target
constexpr const char* kCampfireKey = "Campfire";
constexpr const char* kFireworkKey = "Firework";

// The saved level of `key`; a key not saved yet counts as no level at all.
int32_t LevelOf(const std::string& key) {
  const PlayerData& data = PlayerData::Get();
  const auto found = data.buildingLevels.find(key);
  return found == data.buildingLevels.end() ? -1 : found->second;
}

}  // namespace

void TutorialController::FixedUpdate() {
  if (!currentStep) return;
  if (!StepEnds()) return;
  if (currentStepNumber == kTutorialWave) {
    if (WaveController* waves = GameData::Get().waveController.get()) waves->TutorialEnd();
  }
  NextStep();
}

void TutorialController::LateUpdate() {
  // What the game brings back meanwhile (a slot revealed, a zone offered again) goes again
  // before it is drawn.
  if (currentStep) HideStepObjects();
}

void TutorialController::Init(bool _firstLoad) {
  PlayerData& data = PlayerData::Get();
  currentStepNumber = data.currentTutorialStep;
  if (_firstLoad) {
    int32_t restart = currentStepNumber;
    if (currentStepNumber == kTutorialWave || currentStepNumber == kWinFirstWave) restart = kWaveRestartsAt;
    if (currentStepNumber == kClearWorld) restart = kClearedRestartsAt;
    if (restart != currentStepNumber) {
      currentStepNumber = restart;
      data.currentTutorialStep = restart;
      SavingManager::Get().SaveTutorial();
    }
    GUIController::Get().ShowHideJoystickTutorial(currentStepNumber <= 0);
  }
  if (currentStepNumber < 0 || currentStepNumber >= static_cast<int32_t>(tutorialSteps.size())) {
    // Over (or a step the list does not hold): the turrets' upgrades are no longer held.
    currentStep = nullptr;
    HideMarker();
    RestoreStepObjects();
    OfferTurretUpgrades();
    gameObject().SetActive(false);
    return;
  }
  StartStep();
  if (currentStepNumber == kBuildFirework) StartRoutine(CameraToTarget(currentStep->tutorialStepTarget));
}

void TutorialController::StartStep() {
  if (waypointRoutine_) StopRoutine(waypointRoutine_);
  waypointRoutine_ = {};
  currentStep = &tutorialSteps[static_cast<size_t>(currentStepNumber)];
  if (GameObject* target = currentStep->tutorialStepTarget.get()) {
    PlaceMarker(target);
  } else {
    HideMarker();
  }
  // The last step's objects come back unless this one keeps them out of the way too.
  std::erase_if(hidden_, [this](const Ref<GameObject>& ref) {
    const auto& keep = currentStep->objectsToHide;
    if (std::find(keep.begin(), keep.end(), ref) != keep.end()) return false;
    if (GameObject* object = ref.get()) object->SetActive(true);
    return true;
  });
  HideStepObjects();
  waypointRoutine_ = StartRoutine(ShowWaypoint());
  if (currentStepNumber == kLetFireRunLow) SwitchCampfireStorage(false);
  if (currentStepNumber == kFeedCampfire) SwitchCampfireStorage(true);
  if (currentStepNumber == kLaunchSecondWave) OfferTurretUpgrades();
}

void TutorialController::NextStep() {
  AnalyticsManager::Get().TutorialStepComplete(currentStepNumber + 1);
  HideMarker();
  // The step's objects come back as the next step starts (StartStep), or the tutorial ends.
  PlayerData::Get().NextTutorialStep();
  Init(false);
}

Routine TutorialController::CameraToTarget(Ref<GameObject> _target) {
  co_await Wait(kCameraDelay);
  CameraMovement* camera = GameData::Get().cameraMovement.get();
  if (!camera || !_target) co_return;
  camera->MoveToTarget(_target);
  co_await Wait(kCameraStays);
  camera->BackToPlayer();
}

Routine TutorialController::ShowWaypoint() {
  co_await Wait(kMarkerDelay);
  waypointRoutine_ = {};
  GameObject* target = currentStep ? currentStep->tutorialStepTarget.get() : nullptr;
  if (!target) co_return;
  PlaceMarker(target);
  if (currentStepNumber == kClearWorld) co_return;
  if (GameObject* marker = currentTargetWaypoint.get()) marker->SetActive(true);
}

bool TutorialController::StepEnds() {
  if (!currentStep) return false;
  const GameData& registry = GameData::Get();
  const PlayerData& data = PlayerData::Get();
  const Campfire* campfire = registry.campfire.get();
  const WaveController* waves = registry.waveController.get();
  switch (currentStepNumber) {
    case kChopFirstTree:
    case kChopSecondTree: {
      const GameObject* target = currentStep->tutorialStepTarget.get();
      const Tree* tree = target ? target->GetComponent<Tree>() : nullptr;
      if (!tree) Unreadable("its target is not a tree; it ends on the wood carried alone");
      return (tree && tree->health <= 0) || data.resourcesBalance[Index(ResourceType::WOOD)] >= kWoodOfAChop;
    }
    case kBuildCampfire:
      return LevelOf(kCampfireKey) == kBuilt;
    case kLetFireRunLow:
      // Out of logs with none left in store: a level starts with no log burning, and the fire
      // takes one from the store at its first step.
      return campfire ? campfire->inDangerLogs && campfire->GetStorageAmount() == 0
                      : Unreadable("the level has no campfire");
    case kFeedCampfire:
      return campfire ? campfire->GetStorageAmount() >= kLogsFed : Unreadable("the level has no campfire");
    case kBuildFirework:
      return LevelOf(kFireworkKey) == kBuilt;
    case kLoadFirework:
    case kReloadFirework:
      return LevelOf(kFireworkKey) == kFireworkLoaded;
    case kLaunchFirstWave:
    case kLaunchSecondWave:
      return waves ? waves->startingSoon : Unreadable("the level has no wave controller");
    case kTutorialWave:
      return waves ? !waves->tutorialZombie : Unreadable("the level has no wave controller");
    case kWinFirstWave:
      return data.waveNumber >= 1;
    case kClearWorld:
      return waves ? waves->worldIsClear : Unreadable("the level has no wave controller");
    case kPlaceTurret: {
      const BuildingSlot* slot = TurretSlot();
      return slot ? static_cast<bool>(slot->assignedBuilding) : Unreadable("its target is not in a building slot");
    }
    case kBuildTurret: {
      // Whatever turret the player chose at step 11: every card unlocked there ends here.
      const BuildingSlot* slot = TurretSlot();
      if (!slot) return Unreadable("step 11's target is not in a building slot");
      const GameObject* placed = slot->assignedBuilding.get();
      const Building* turret = placed ? placed->GetComponent<Building>() : nullptr;
      return turret && LevelOf(turret->buildingTitle) == kBuilt;
    }
    default:
      return false;
  }
}

BuildingSlot* TutorialController::TurretSlot() const {
  if (tutorialSteps.size() <= static_cast<size_t>(kPlaceTurret)) return nullptr;
  const GameObject* target = tutorialSteps[kPlaceTurret].tutorialStepTarget.get();
  const Transform* parent = target ? target->transform().parent() : nullptr;
  return parent ? parent->gameObject().GetComponent<BuildingSlot>() : nullptr;
}

TutorialMarker* TutorialController::Marker() const {
  GameObject* marker = currentTargetWaypoint.get();
  return marker ? marker->GetComponent<TutorialMarker>() : nullptr;
}

void TutorialController::PlaceMarker(GameObject* target) {
  GameObject* marker = currentTargetWaypoint.get();
  if (!marker) return;
  if (TutorialMarker* m = Marker()) {
    m->target = target;
    m->PlaceOver(target);
  } else {
    marker->transform().SetPosition(target->transform().position());
  }
}

void TutorialController::HideMarker() {
  if (GameObject* marker = currentTargetWaypoint.get()) marker->SetActive(false);
  if (TutorialMarker* m = Marker()) m->target.Reset();
}

void TutorialController::HideStepObjects() {
  for (const Ref<GameObject>& ref : currentStep->objectsToHide) {
    GameObject* object = ref.get();
    if (!object || !object->activeSelf()) continue;
    object->SetActive(false);
    if (std::find(hidden_.begin(), hidden_.end(), ref) == hidden_.end()) hidden_.push_back(ref);
  }
}

void TutorialController::RestoreStepObjects() {
  for (const Ref<GameObject>& ref : hidden_) {
    if (GameObject* object = ref.get()) object->SetActive(true);
  }
  hidden_.clear();
}

void TutorialController::SwitchCampfireStorage(bool _takesLogs) {
  Campfire* campfire = GameData::Get().campfire.get();
  if (!campfire) return;
  if (BoxCollider* box = campfire->storageBoxCollider.get()) box->SetEnabled(_takesLogs);
  if (SphereCollider* sphere = campfire->storageSphereCollider.get()) sphere->SetEnabled(_takesLogs);
  // A volume switched off reports no exit: a player standing in it would go on delivering.
  if (Storage* stock = campfire->storage.get(); stock && !_takesLogs) stock->PlayerLeft();
}

void TutorialController::OfferTurretUpgrades() {
  // Upgrades of turrets built while they were held back (steps 12 and 13) come now, as they do
  // after a turret's upgrade; restarting the level would show them too.
  for (BuildingSlot* slot : LevelSlots(GameData::Get())) {
    GameObject* placed = slot->assignedBuilding.get();
    Building* b = placed ? placed->GetComponent<Building>() : nullptr;
    if (!b || b->buildingType != BuildingType::TURRET || !b->OffersUpgradeAt(b->buildingLevel)) continue;
    const BuildingArea* up = b->upgradeArea.get();
    if (!up || up->gameObject().activeSelf() || !b->isActiveAndEnabled()) continue;
    b->StartRoutine(b->ShowUpgradeAreaDelay());
  }
}

bool TutorialController::Unreadable(const char* what) {
  if (reportedStep_ != currentStepNumber) {
    LogError("tutorial step {} cannot be followed: {}", currentStepNumber, what);
    reportedStep_ = currentStepNumber;
  }
  return true;
}

}  // namespace eh::game

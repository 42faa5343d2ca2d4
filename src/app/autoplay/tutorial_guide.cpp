// The bot following the first level's tutorial: it looks where the marker points, as a person
// does, and does what the thing there asks.
#include "app/autoplay/bot.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/core/game_data.h"
#include "game/core/player_data.h"
#include "game/core/tutorial_state.h"
#include "game/defence/launch_area.h"
#include "game/defence/zombie_movement.h"
#include "game/economy/building.h"
#include "game/economy/building_area.h"
#include "game/economy/building_slot.h"
#include "game/economy/select_building_area.h"
#include "game/economy/storage.h"
#include "game/gathering/interactable_object.h"
#include "game/player/player_controller.h"
#include "game/tutorial/tutorial_controller.h"
#include "game/tutorial/tutorial_marker.h"

namespace eh::app::autoplay {
namespace {

constexpr double kLookAgain = 2;       // [s] a wait by the target lasts this long before a new look
constexpr double kMarkerPatience = 3;  // [s] without a marker before the bot goes its own way
constexpr float kOnTheSpot = 0.4f;     // [m] on a launch zone
constexpr float kInRange = 4;          // [m] to a zombie: well inside the pistol's reach
constexpr float kNearby = 3;           // [m] to anything else the marker shows (the campfire)

const game::TutorialMarker* ShownMarker() {
  const GameObject* tutorial = game::GameData::Get().tutorialController.get();
  if (!tutorial || !tutorial->activeInHierarchy()) return nullptr;
  const auto* controller = tutorial->GetComponent<game::TutorialController>();
  const GameObject* marker = controller ? controller->currentTargetWaypoint.get() : nullptr;
  const auto* look = marker ? marker->GetComponent<game::TutorialMarker>() : nullptr;
  if (!look || !marker->activeInHierarchy()) return nullptr;
  return look->ArrowShown() || look->PointerShown() ? look : nullptr;
}

// The zone a building offers now: its build zone, else its upgrade zone, when shown.
game::BuildingArea* OfferedZone(const game::Building& b) {
  game::BuildingArea* zone = b.buildingLevel == 0 ? b.buildingArea.get() : b.upgradeArea.get();
  return zone && zone->gameObject().activeInHierarchy() ? zone : nullptr;
}

}  // namespace

Ref<GameObject> Bot::TutorialTarget() const {
  if (!game::GameData::gameData) return {};
  const game::TutorialMarker* marker = ShownMarker();
  return marker ? marker->target : Ref<GameObject>();
}

Bot::Task Bot::TutorialTask(Engine& engine, game::BuildingArea*& guidedZone) const {
  guidedZone = nullptr;
  const Ref<GameObject> ref = TutorialTarget();
  GameObject* target = ref.get();
  const double now = engine.time().time;
  if (!target) {
    // The next step's marker shows a moment after the step begins.
    if (!game::tutorial::Running() || now - markerSeenAt_ > kMarkerPatience) return {};
    return Task{Kind::Wait, {}, "tutorial: wait for the marker", now + kLookAgain / 4};
  }
  const vec3 me = game::GameData::Get().playerController->transform().position();
  const game::PlayerData& data = game::PlayerData::Get();
  auto stand = [&](float reach, const char* label) {
    Task t{Kind::Stand, ref, label, now + kLookAgain};
    t.reach = reach;
    return t;
  };

  if (auto* tree = target->GetComponent<game::InteractableObject>()) {
    if (tree->IsActive()) return Task{Kind::Harvest, ref, "tutorial: work on the marked tree", now + 40};
    return GatherTask(engine.scene(), game::ResourceType::WOOD, me, now);
  }
  if (auto* zone = target->GetComponent<game::BuildingArea>()) {
    guidedZone = zone;
    return {};
  }
  if (auto* stock = target->GetComponent<game::Storage>()) {
    const int32_t have = data.resourcesBalance[static_cast<size_t>(game::Index(stock->resourceType))];
    if (stock->currentAmount >= stock->GetStorageCapacity()) return stand(kNearby, "tutorial: by the full storage");
    if (have > 0) return Task{Kind::Feed, ref, "tutorial: feed the marked storage", now + 40};
    return GatherTask(engine.scene(), stock->resourceType, me, now);
  }
  if (target->GetComponent<game::SelectBuildingArea>()) {
    return Task{Kind::SelectTurret, ref, "tutorial: choose a turret", now + 40};
  }
  if (auto* slot = target->GetComponent<game::BuildingSlot>()) {
    if (GameObject* placed = slot->assignedBuilding.get()) {
      if (auto* b = placed->GetComponent<game::Building>()) guidedZone = OfferedZone(*b);
      return guidedZone ? Task{} : stand(kNearby, "tutorial: by the marked slot");
    }
    if (GameObject* select = slot->selectBuildingArea.get(); select && select->activeInHierarchy()) {
      return Task{Kind::SelectTurret, Ref<GameObject>(*select), "tutorial: choose a turret", now + 40};
    }
    return stand(kNearby, "tutorial: by the marked slot");
  }
  if (target->GetComponent<game::LaunchArea>()) return stand(kOnTheSpot, "tutorial: stand on the launch zone");
  if (target->GetComponent<game::ZombieMovement>()) return stand(kInRange, "tutorial: go for the zombie");
  return stand(kNearby, "tutorial: by the marked place");
}

void Bot::NoteTutorial(double now) {
  const GameObject* tutorial = game::GameData::Get().tutorialController.get();
  const int32_t step = game::PlayerData::Get().currentTutorialStep;
  if (TutorialTarget()) markerSeenAt_ = now;
  if (!tutorial || tutorialStep_ == step) return;
  markerSeenAt_ = now;
  // The first look only learns where the tutorial stands; a level without one says nothing.
  if (tutorialStep_ >= 0 && tutorialStep_ < game::tutorial::kStepCount) {
    milestones_.Note(now,
                     step >= game::tutorial::kStepCount ? "tutorial over" : "tutorial step " + std::to_string(step));
  } else if (tutorialStep_ < 0 && step < game::tutorial::kStepCount && tutorial->activeInHierarchy()) {
    milestones_.Note(now, "tutorial at step " + std::to_string(step));
  }
  tutorialStep_ = step;
}

}  // namespace eh::app::autoplay

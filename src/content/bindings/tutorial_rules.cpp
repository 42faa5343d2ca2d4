// What a level's tutorial must hold for every step to be followed: its fifteen steps, the
// targets their end conditions read, the marker, and what the steps switch in the level.
#include <string>

#include "content/bindings/bindings.h"
#include "content/level_check.h"
#include "engine/core/format.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/sphere_collider.h"
#include "game/core/game_data.h"
#include "game/core/tutorial_state.h"
#include "game/defence/campfire.h"
#include "game/defence/wave_controller.h"
#include "game/economy/building_slot.h"
#include "game/economy/storage.h"
#include "game/gathering/tree.h"
#include "game/tutorial/tutorial_controller.h"
#include "game/tutorial/tutorial_marker.h"

namespace eh::content {
namespace {

// These are indices into tutorialSteps, so inserting or reordering steps means changing them too.
constexpr size_t kTreeSteps[] = {0, 2};  // end when their tree is felled
constexpr size_t kCameraStep = 5;        // the camera visits its target
constexpr size_t kTurretStep = 11;       // ends when the slot holding its target gets a building

// "Base/Slots/Campfire": where an object is, as a level file names it.
std::string PathOf(const GameObject& object) {
  std::string path = object.name();
  // Each parent is put in front, from the nearest up to the root: "Campfire", then
  // "Slots/Campfire", then "Base/Slots/Campfire".
  for (const Transform* p = object.transform().parent(); p; p = p->parent()) path = p->gameObject().name() + "/" + path;
  return path;
}

void CheckSteps(const LevelCheck& level, const game::TutorialController& tutorial) {
  const auto& steps = tutorial.tutorialSteps;
  // A wrong count is reported but does not end the check, so the code below tests the step index
  // against the real size before using it.
  if (steps.size() != static_cast<size_t>(game::tutorial::kStepCount)) {
    level.Error(Format("the tutorial has {} steps (0 to {}), this one has {}", game::tutorial::kStepCount,
                       game::tutorial::kStepCount - 1, steps.size()));
  }
  // Gives null both for a step that does not exist and for a step without a target. Callers test
  // the index first, so a list that is too short does not also raise errors about targets.
  auto target = [&](size_t step) -> const GameObject* {
    return step < steps.size() ? steps[step].tutorialStepTarget.get() : nullptr;
  };
  for (size_t step : kTreeSteps) {
    if (step >= steps.size()) continue;
    const GameObject* tree = target(step);
    if (!tree || !tree->GetComponent<game::Tree>()) {
      level.Error(
          Format("tutorial step {} ends when its target tree is felled: its tutorialStepTarget must be a Tree", step));
    }
  }
  if (kCameraStep < steps.size() && !target(kCameraStep)) {
    level.Error(
        Format("tutorial step {} shows its target with the camera: it needs a tutorialStepTarget", kCameraStep));
  }
  if (kTurretStep < steps.size()) {
    const GameObject* t = target(kTurretStep);
    // Only the direct parent is searched for the slot; a target two levels below it fails. An
    // unset target, a root target and a parent without a BuildingSlot all end in the same error.
    const Transform* parent = t ? t->transform().parent() : nullptr;
    const game::BuildingSlot* slot = parent ? parent->gameObject().GetComponent<game::BuildingSlot>() : nullptr;
    if (!slot) {
      level.Error(Format(
          "tutorial step {} ends when a turret is placed in the slot of its target: its tutorialStepTarget must be a "
          "child of a BuildingSlot (its select zone)",
          kTurretStep));
    } else if (slot->assignedBuilding || !slot->selectBuildingArea) {
      level.Error(
          Format("tutorial step {}: slot '{}' must offer the turret choice (a selectBuildingArea and no "
                 "assignedBuilding)",
                 kTurretStep, slot->id));
    }
  }
  for (size_t step = 0; step < steps.size(); ++step) {
    const GameObject* t = target(step);
    for (const Ref<GameObject>& ref : steps[step].objectsToHide) {
      const GameObject* hidden = ref.get();
      if (!hidden) continue;
      // Hiding the target itself or anything above it is an error: a step that targets
      // Base/Slots/Campfire may hide neither Base/Slots nor Base.
      if (t && (t == hidden || t->transform().IsChildOf(hidden->transform()))) {
        level.Error(Format("tutorial step {} hides '{}', which holds its own target", step, PathOf(*hidden)));
      }
      // Tested apart from the target, so one hidden object that holds both gives two errors.
      if (tutorial.transform().IsChildOf(hidden->transform())) {
        level.Error(Format("tutorial step {} hides '{}', which holds the tutorial itself", step, PathOf(*hidden)));
      }
    }
  }
}

void CheckMarker(const LevelCheck& level, const game::TutorialController& tutorial) {
  const GameObject* marker = tutorial.currentTargetWaypoint.get();
  if (!marker) {
    level.Error("the TutorialController needs its marker (currentTargetWaypoint)");
    return;
  }
  if (marker->activeSelf()) level.Error("the tutorial's marker starts hidden (\"active\": false); its steps show it");
  const auto* look = marker->GetComponent<game::TutorialMarker>();
  // A marker object without a TutorialMarker is accepted, as it has no arrow or pointer to check.
  if (!look) return;
  if (!look->arrow) level.Error("the tutorial marker needs its arrow");
  // Both parts get the same parent check. A missing arrow was reported above and a missing pointer
  // is allowed, so null parts are skipped here.
  for (const Ref<GameObject>* part : {&look->arrow, &look->pointer}) {
    const GameObject* p = part->get();
    if (p && !p->transform().IsChildOf(marker->transform())) {
      level.Error("the tutorial marker's '" + p->name() + "' must be a child of the marker, which hides it with it");
    }
  }
}

// Step 3 lets the fire run low with the storage closed: its colliders must be every way in.
void CheckCampfireStorage(const LevelCheck& level) {
  const game::Campfire* fire = level.gameData().campfire.get();
  if (!fire) {
    level.Error("the tutorial feeds the level's campfire: GameData needs its campfire");
    return;
  }
  const game::Storage* stock = fire->storage.get();
  // One of the two colliders is enough; the error needs both to be unset.
  if (!fire->storageBoxCollider && !fire->storageSphereCollider) {
    level.Error(
        "the tutorial closes the campfire's storage at step 3: the Campfire needs its storage colliders "
        "(storageBoxCollider, storageSphereCollider)");
    return;
  }
  // Both loops below read through `stock`, so a campfire without a storage leaves here.
  if (!stock) return;
  for (const Collider* c : stock->gameObject().GetComponents<Collider>()) {
    // The references are to a box and a sphere collider, so they are cast to the common base
    // before being compared with `c` by address.
    const bool named = c == static_cast<const Collider*>(fire->storageBoxCollider.get()) ||
                       c == static_cast<const Collider*>(fire->storageSphereCollider.get());
    if (!named) {
      level.Error("a collider of the campfire's storage '" + stock->gameObject().name() +
                  "' is not one of the Campfire's storage colliders: logs would reach it at tutorial step 3");
    }
  }
  // This is the reverse of the loop above: that one asks that the storage's colliders are all
  // named by the Campfire, this one that the named colliders sit on the storage object. Together
  // they make the two sets equal. An unset one of the pair is skipped.
  for (const Collider* c : {static_cast<const Collider*>(fire->storageBoxCollider.get()),
                            static_cast<const Collider*>(fire->storageSphereCollider.get())}) {
    if (c && &c->gameObject() != &stock->gameObject()) {
      level.Error("the Campfire's storage colliders must be those of its storage '" + stock->gameObject().name() + "'");
    }
  }
}

}  // namespace

void CheckTutorialLevel(const LevelCheck& level) {
  const std::vector<game::TutorialController*> tutorials = level.AllOf<game::TutorialController>();
  // A level without a tutorial is valid, and then the demands below for a wave controller and a
  // campfire do not apply.
  if (tutorials.empty()) return;
  if (tutorials.size() > 1) {
    level.Error(Format("a level holds at most one TutorialController, this one has {}", tutorials.size()));
  }
  // With several controllers the count error is raised and the first one is still checked in full.
  const game::TutorialController& tutorial = *tutorials.front();
  const game::GameData& g = level.gameData();
  // GameData refers to the object and not to the component, so the comparison is between object
  // addresses; an unset reference fails as well.
  if (g.tutorialController.get() != &tutorial.gameObject()) {
    level.Error("GameData must name the tutorial's object (tutorialController), or the level never starts it");
  }
  if (!g.waveController) level.Error("the tutorial launches the first waves: GameData needs its waveController");
  CheckSteps(level, tutorial);
  CheckMarker(level, tutorial);
  CheckCampfireStorage(level);
}

}  // namespace eh::content

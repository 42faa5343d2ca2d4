#pragma once
// Internal to engine/physics: finds the trigger overlaps and solid touches of a fixed step and
// reports them to the components (see PhysicsWorld for the rules). Finding and reporting are
// apart because reports may change the world: every list is made before the first report.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/physics/bullet_scene.h"
#include "engine/physics/pair_tracker.h"

namespace eh::physics {

class WorldState;

class ContactReporter {
 public:
  // Trigger pairs overlapping now, from the grid and exact tests; those of continuous bodies
  // along the way they went this step.
  void DetectTriggers(WorldState& w);
  // Solid pairs touching after the Bullet step.
  void CollectContacts(WorldState& w);
  // Exit, Enter, Stay, then OnCollisionEnter.
  void Deliver(WorldState& w);

 private:
  void DetectAlongPaths(WorldState& w);

  PairTracker<TriggerPair> triggerPairs_;
  PairTracker<ContactPair> contactPairs_;
  std::vector<TriggerPair> triggers_, enters_, stays_, exits_;
  std::vector<ContactPair> contacts_, contactEnters_, contactStays_, contactExits_;
  std::vector<TriggerPair> sorted_;
  std::vector<uint64_t> keys_, scratch_;
  std::vector<Touch> touches_;
  std::vector<std::pair<uint64_t, uint32_t>> order_;  // (pair key, touch) for sorting
};

}  // namespace eh::physics

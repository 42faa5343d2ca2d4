#pragma once
// The delivery mechanism both kinds of zone share. A zone is a patch of ground with a trigger
// volume, a model, a row of price labels (child i of `resourcesWrapper` for price-list position
// i) and a delivery sound. While the player stands in it without moving, it takes the player's
// resources one item per step, in price-list order: each item leaves the balance at once, is
// recorded at once in the owner's paid-so-far list (saved), and flies into the zone as a small
// item. A landing counts down the label of its resource and completes the zone once nothing is
// left to launch, so the zone completes on the first landing after its last launch.
//
// The kinds (BuildingArea, PurchaseAreaZone) give the owner: the price list, the paid-so-far
// list, how a payment is recorded and what completion does. Where they differ in timing and
// feel is data, their Rules.
//
// Pitfalls: a landing counts in whichever zone the item enters, so zones are placed where
// flights do not cross other zones; the trigger volume must reach the zone's origin high enough
// that an item on its arc enters it before its 0.2 s flight ends.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/save/store.h"
#include "engine/tween/tween.h"
#include "game/core/enums.h"
#include "game/economy/delivery_feel.h"

namespace eh::anim {
class Animator;
}
namespace eh::audio {
class AudioSource;
}

namespace eh::game {

class PlayerController;

class DeliveryZone : public Component {
 public:
  // How one kind of zone behaves where the kinds differ.
  struct Rules {
    float stepWait;           // [s] between delivery steps, whether or not an item left
    bool landingResetsScale;  // a landing sets the model's scale to 1 before its punch
    bool exitStopsSound;      // the player's exit stops the sound at once (else it runs out)
  };

  Ref<GameObject> resourcesWrapper;        // authored; holds the price labels
  Ref<anim::Animator> animator;            // authored; the idle animation, off while occupied
  Ref<GameObject> model;                   // authored; scaled on entry, exit and landing
  std::vector<int32_t> resourceLeft;       // per price-list position: still to be launched
  bool isPlayerInside = false;             // between the player's entry and exit
  Ref<PlayerController> playerController;  // the player that entered; its isMoving is read
  Ref<audio::AudioSource> audioSource;     // authored; the delivery sound
  float timeToStopSound = 0;               // [s] the sound stops when this runs out

  // The delivery sound's countdown; a zone initialised with nothing owed completes here.
  void FixedUpdate() override;
  // The player stepping in starts the delivery; a small item landing is counted.
  void OnTriggerEnter(Collider& other) override;
  // The player stepping out stops the delivery (items in flight still land and count).
  void OnTriggerExit(Collider& other) override;

  // Rebuilds the labels and `resourceLeft` from the price list and the paid-so-far list. When
  // the paid-so-far list already covers the price, the zone completes at its first fixed step
  // in play.
  void Init();
  // The delivery routine, started on the player's entry.
  Routine TakeResources();
  // A small item of `_amount` units of `_type` landed.
  void ResourceLoaded(ResourceType _type, int32_t _amount);
  // Counts `_amount` off the label at child `_index`, and blinks it.
  void UpdateResourceItem(int32_t _index, ResourceType _type, int32_t _amount);
  // Completes the zone when no position has anything left to launch.
  void CheckResources();
  // After the player left: the idle animation restarts from its beginning 0.15 s later.
  Routine ActivateAnimatorDelay();

  const Rules& rules() const { return rules_; }

 protected:
  explicit DeliveryZone(const Rules& rules) : rules_(rules) {}

  struct PriceList {
    std::span<const ResourceType> types;
    std::span<const int32_t> amounts;  // parallel to types
  };
  virtual PriceList Price() const = 0;
  // The owner's paid-so-far list, or nullptr when nothing has been paid.
  virtual const save::IntList* PaidSoFar() const = 0;
  // Records `_amount` paid at position `_index` of a price list of `_positions` (saved).
  virtual void RecordPayment(int32_t _positions, int32_t _index, int32_t _amount) = 0;
  // The price is paid in full.
  virtual void Complete() = 0;

 private:
  bool CanTake(size_t index, ResourceType type) const;
  void Launch(size_t index, ResourceType type);

  const Rules& rules_;
  DeliveryFeel feel_;
  bool owedNothing_ = false;  // Init found the price paid: complete once in play
};

}  // namespace eh::game

#include "app/autoplay/bot.h"

#include <algorithm>
#include <cctype>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/render/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/core/game_data.h"
#include "game/core/player_data.h"
#include "game/defence/campfire.h"
#include "game/defence/wave_controller.h"
#include "game/economy/building.h"
#include "game/economy/building_area.h"
#include "game/economy/building_slot.h"
#include "game/economy/factory.h"
#include "game/economy/locked_area.h"
#include "game/economy/purchase_area_zone.h"
#include "game/economy/result_products.h"
#include "game/economy/select_building_area.h"
#include "game/economy/storage.h"
#include "game/gathering/chest.h"
#include "game/gathering/interactable_object.h"
#include "game/gathering/resource_item.h"
#include "game/player/player_controller.h"
#include "game/ui/gui_controller.h"
#include "game/ui/turret_card.h"
#include "game/ui/turret_panel.h"

namespace eh::app::autoplay {
namespace {

using game::ResourceType;

constexpr float kLootReach = 12;           // [m] loot this close is worth a detour
constexpr double kAvoidFor = 20;           // [s] a target the bot could not reach is left alone
constexpr double kTaskTimeout = 40;        // [s] no task runs longer
constexpr int32_t kCollectFrom = 4;        // products on a pile worth the walk
constexpr float kStepOut = 3;              // [m] out of a pile to walk in again
constexpr int32_t kReportEvery = 10;       // products collected between two milestone lines
constexpr double kReadPopupFor = 1.0;      // [s] of real time a popup is looked at before its button
constexpr double kCoinsWait = 3;           // [s] by an opened chest, for its coins to come out
constexpr float kOffTheLaunchZone = 2.2f;  // [m] from the launch zone's middle: out of it
constexpr float kReachSlack = 2.5f;        // [m] a walk ending this close to a thing reaches it
constexpr double kReachKnownFor = 30;      // [s] whether a thing can be reached is looked at again after this

template <class T>
std::vector<T*> Active(Scene& scene) {
  std::vector<T*> out;
  for (GameObject* root : scene.roots()) {
    for (T* t : root->GetComponentsInChildren<T>()) out.push_back(t);
  }
  return out;
}

ResourceType Yield(game::ObjectType type) {
  switch (type) {
    case game::ObjectType::TREE:
      return ResourceType::WOOD;
    case game::ObjectType::ROCK:
      return ResourceType::STONE;
    default:
      return ResourceType::ORE;
  }
}

// "GunTower" -> "gun tower"
std::string Spoken(const std::string& title) {
  std::string out;
  for (size_t i = 0; i < title.size(); ++i) {
    const char c = title[i];
    if (std::isupper(static_cast<unsigned char>(c)) && i > 0) out += ' ';
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

// What a zone still asks, by resource, against what the player carries.
struct Need {
  int32_t missing[game::kResourceTypeCount] = {};
  bool anyDeliverable = false;  // the player carries something the zone asks
  int32_t totalLeft = 0;
};

// The resources a zone's price list names: a building's, or a fenced area's.
const std::vector<ResourceType>* PricedIn(const game::DeliveryZone& zone) {
  if (const auto* build = dynamic_cast<const game::BuildingArea*>(&zone)) {
    return build->building ? &build->building->resourceTypes : nullptr;
  }
  if (const auto* buy = dynamic_cast<const game::PurchaseAreaZone*>(&zone)) {
    return buy->lockedArea ? &buy->lockedArea->resourceTypes : nullptr;
  }
  return nullptr;
}

// "Campfire", or the fenced area's id.
std::string TitleOf(const game::DeliveryZone& zone) {
  if (const auto* build = dynamic_cast<const game::BuildingArea*>(&zone); build && build->building) {
    return build->building->buildingTitle;
  }
  if (const auto* buy = dynamic_cast<const game::PurchaseAreaZone*>(&zone); buy && buy->lockedArea) {
    return "area " + buy->lockedArea->areaID;
  }
  return zone.gameObject().name();
}

Need NeedOf(const game::DeliveryZone& zone, const game::PlayerData& data) {
  Need need;
  const std::vector<ResourceType>* types = PricedIn(zone);
  if (!types) return need;
  int32_t asked[game::kResourceTypeCount] = {};
  for (size_t i = 0; i < zone.resourceLeft.size() && i < types->size(); ++i) {
    const int32_t left = std::max(0, zone.resourceLeft[i]);
    asked[game::Index((*types)[i])] += left;
    need.totalLeft += left;
  }
  for (int t = 0; t < game::kResourceTypeCount; ++t) {
    const int32_t have = data.resourcesBalance[static_cast<size_t>(t)];
    need.missing[t] = std::max(0, asked[t] - have);
    need.anyDeliverable |= asked[t] > 0 && have > 0;
  }
  return need;
}

bool Complete(const Need& n) {
  return std::all_of(std::begin(n.missing), std::end(n.missing), [](int32_t m) { return m == 0; });
}

}  // namespace

Bot::Bot(uint64_t seed, std::FILE* out) : random_(seed), milestones_(out) {}

void Bot::Avoid(const Ref<GameObject>& target, double now) {
  if (GameObject* o = target.get()) avoid_[o->handle().index] = now + kAvoidFor;
}

bool Bot::Avoided(const GameObject& target, double now) const {
  auto it = avoid_.find(target.handle().index);
  return it != avoid_.end() && it->second > now;
}

void Bot::NoteLevels(double now) {
  const game::PlayerData& data = game::PlayerData::Get();
  const std::vector<game::BuildingSlot*> slots = game::LevelSlots(game::GameData::Get());
  for (const auto& [key, level] : data.buildingLevels) {
    // A building placed into a slot is keyed "<slot id>_<title>": "TURRET_Slot_1 gun tower".
    std::string who = Spoken(key);
    bool placed = false;
    for (const game::BuildingSlot* slot : slots) {
      if (key.size() > slot->id.size() + 1 && key.rfind(slot->id + "_", 0) == 0) {
        who = slot->id + " " + Spoken(key.substr(slot->id.size() + 1));
        placed = true;
      }
    }
    auto seen = levels_.find(key);
    if (seen == levels_.end()) {
      if (levelSeen_ && placed) milestones_.Note(now, who + " placed");
    } else if (level != seen->second) {
      std::string what;
      if (key == "Firework") {
        what = level == 1 && seen->second == 0 ? "firework built"
               : level == 2                    ? "firework loaded"
                                               : "firework launched";
      } else {
        what = seen->second == 0 ? who + " built" : who + " upgraded to level " + std::to_string(level);
      }
      milestones_.Note(now, what);
    }
    levels_[key] = level;
  }
  levelSeen_ = true;
}

bool Bot::TapTurretCard(Engine& engine) {
  game::TurretPanel* panel = game::GUIController::Get().turretPanel.get();
  if (!panel || !panel->gameObject().activeInHierarchy()) return false;
  // The gun tower if it can be chosen, else the first card that can.
  ui::Button* pick = nullptr;
  for (const Ref<game::TurretCard>& ref : panel->turretCards) {
    game::TurretCard* card = ref.get();
    ui::Button* button = card ? card->button.get() : nullptr;
    if (!button || !button->interactable() || !button->isActiveAndEnabled()) continue;
    std::string title = card->title ? card->title->text() : "";
    std::transform(title.begin(), title.end(), title.begin(), [](unsigned char c) { return std::tolower(c); });
    const bool gun = title.find("gun") != std::string::npos && title.find("machine") == std::string::npos;
    if (gun || !pick) pick = button;
    if (gun) break;
  }
  return pick && TapButton(engine, *pick);
}

bool Bot::TapButton(Engine& engine, const ui::Button& button) {
  auto* rect = button.gameObject().GetComponent<ui::RectTransform>();
  const ui::Canvas* canvas = button.gameObject().GetComponentInParent<ui::Canvas>();
  if (!rect || !canvas) return false;
  const auto corners = rect->GetCanvasCorners();
  const vec2 screen = vec2(render::GetScreen(engine).size);
  const vec2 at = (corners[0] + corners[2]) * 0.5f * canvas->ScaleFactor(screen);
  LogDebug("autoplay: tap {} at {} {}", button.gameObject().name(), at.x, at.y);
  finger_->Tap(at);
  return true;
}

bool Bot::TapPopupButton(Engine& engine) {
  game::GUIController& gui = game::GUIController::Get();
  GameObject* open = nullptr;
  for (const Ref<GameObject>& popup : {gui.waveCompletePopup, gui.waveFailedPopup, gui.levelCompletePopup}) {
    if (GameObject* o = popup.get(); o && o->activeInHierarchy()) open = o;
  }
  if (!open) {
    popup_.Reset();
    return false;
  }
  const double now = engine.time().unscaledTime;
  if (popup_.get() != open) {
    popup_ = *open;
    popupSeenAt_ = now;
    finger_->Lift();
  }
  // A tap is a press, then a release a frame later: the release is the click.
  if (finger_->tapping()) {
    finger_->Lift();
    return true;
  }
  if (now - popupSeenAt_ < kReadPopupFor) return true;
  for (ui::Button* button : open->GetComponentsInChildren<ui::Button>()) {
    if (!button->interactable() || !button->isActiveAndEnabled()) continue;
    const auto* label = button->gameObject().GetComponentInChildren<ui::Text>();
    milestones_.Note(engine.time().time, Spoken(open->name()) + ": tap \"" + (label ? label->text() : "") + "\"");
    TapButton(engine, *button);
    break;
  }
  return true;
}

void Bot::NoteLevel(Engine& engine) {
  const int index = engine.scene().buildIndex();
  if (levelIndex_ == index) return;
  const bool first = levelIndex_ < 0;
  levelIndex_ = index;
  waveEndedAt_ = engine.time().time;
  if (first) return;
  task_ = {};
  walker_->Stop();
  levels_.clear();
  avoid_.clear();
  collected_.clear();
  fedOnce_.clear();
  levelSeen_ = false;
  waveOn_ = false;
  waveShown_ = 0;
  endPopup_.Reset();
  milestones_.Note(engine.time().time, "level " + std::to_string(index) + " started: " + engine.scene().name());
}

std::vector<Bot::Works> Bot::BuiltWorks() const {
  std::vector<Works> out;
  for (game::BuildingSlot* slot : game::LevelSlots(game::GameData::Get())) {
    GameObject* object = slot->gameObject().activeInHierarchy() ? slot->assignedBuilding.get() : nullptr;
    auto* b = object ? object->GetComponent<game::Building>() : nullptr;
    if (!b || b->buildingLevel < 1) continue;
    const bool sawmill = b->buildingType == game::BuildingType::SAWMILL;
    if (!sawmill && b->buildingType != game::BuildingType::FURNACE) continue;
    game::Factory* f = b->factory.get();
    game::Storage* stock = b->storage.get();
    game::ResultProducts* pile = f ? f->resultStorage.get() : nullptr;
    // What a person sees: the stock and the pile standing beside the building.
    if (!stock || !pile || !stock->gameObject().activeInHierarchy() || !pile->gameObject().activeInHierarchy())
      continue;
    out.push_back({b, stock, pile, stock->resourceType, sawmill ? ResourceType::PLANK : ResourceType::INGOT});
  }
  return out;
}

GameObject* Bot::NearestReachable(Scene& scene, std::vector<GameObject*> candidates, vec3 me, double now) const {
  std::sort(candidates.begin(), candidates.end(), [&](GameObject* a, GameObject* b) {
    return Flat(a->transform().position(), me) < Flat(b->transform().position(), me);
  });
  for (GameObject* c : candidates) {
    auto& [reachable, until] = reach_[c->handle().index];
    if (until <= now) {
      reachable = Walker::Reachable(scene, me, c->transform().position(), kReachSlack);
      until = now + kReachKnownFor;
    }
    if (reachable) return c;
  }
  return nullptr;
}

Bot::Task Bot::GatherTask(Scene& scene, ResourceType type, vec3 me, double now) const {
  std::vector<GameObject*> sources;
  for (game::InteractableObject* h : Active<game::InteractableObject>(scene)) {
    if (!h->IsActive() || Yield(h->objectType) != type || Avoided(h->gameObject(), now)) continue;
    sources.push_back(&h->gameObject());
  }
  GameObject* source = NearestReachable(scene, std::move(sources), me, now);
  if (!source) return {};
  return Task{Kind::Harvest, Ref<GameObject>(*source), "gather " + std::string(game::NameOf(type)), now + kTaskTimeout};
}

Bot::Task Bot::Choose(Engine& engine) {
  Scene& scene = engine.scene();
  const double now = engine.time().time;
  game::GameData& g = game::GameData::Get();
  const game::PlayerData& data = game::PlayerData::Get();
  const vec3 me = g.playerController->transform().position();
  auto task = [now](Kind kind, GameObject& target, std::string label) {
    return Task{kind, Ref<GameObject>(target), std::move(label), now + kTaskTimeout};
  };

  // Loot on the ground that can be picked up: a person grabs it on the way, but not in a wave.
  const bool waveOn = g.waveController && (g.waveController->startingSoon || g.waveController->isWorking);
  game::ResourceItem* nearest = nullptr;
  float best = kLootReach;
  for (game::ResourceItem* item : waveOn ? std::vector<game::ResourceItem*>{} : Active<game::ResourceItem>(scene)) {
    if (item->target || Avoided(item->gameObject(), now)) continue;
    const float d = Flat(item->transform().position(), me);
    if (d < best) best = d, nearest = item;
  }
  if (nearest) return task(Kind::PickLoot, nearest->gameObject(), "loot");

  // The tutorial's marker comes before the plan: a first-time player does what it points at.
  game::BuildingArea* guided = nullptr;
  if (Task follow = TutorialTask(engine, guided); follow.kind != Kind::None) return follow;
  // The wave on, the campfire's logs, the chests, the launch when its time has come.
  if (!guided) {
    if (Task wave = WaveTask(engine, false); wave.kind != Kind::None) return wave;
  }

  // A full output pile stops its building: it is worth the walk. Other product errands come
  // from the goals that ask for products.
  const std::vector<Works> works = BuiltWorks();
  auto have = [&](ResourceType t) { return data.resourcesBalance[static_cast<size_t>(game::Index(t))]; };
  for (const Works& w : works) {
    if (w.pile->currentAmount > 0 && w.pile->IsFull()) {
      return task(Kind::Collect, w.pile->gameObject(), "collect " + Spoken(w.building->buildingTitle));
    }
  }

  // The goals in order: the campfire, the firework (and its refill), the first turret slot,
  // then anything else on offer, cheapest first.
  std::vector<game::DeliveryZone*> zones;
  GameObject* selectZone = nullptr;
  for (game::BuildingSlot* slot : game::LevelSlots(g)) {
    if (!slot->gameObject().activeInHierarchy()) continue;
    if (GameObject* b = slot->assignedBuilding.get()) {
      auto* building = b->GetComponent<game::Building>();
      if (!building) continue;
      game::BuildingArea* zone =
          building->buildingLevel == 0 ? building->buildingArea.get() : building->upgradeArea.get();
      if (zone && zone->gameObject().activeInHierarchy() && !Avoided(zone->gameObject(), now)) zones.push_back(zone);
    } else if (GameObject* select = slot->selectBuildingArea.get(); select && select->activeInHierarchy()) {
      if (!selectZone && !Avoided(*select, now)) selectZone = select;
    }
  }
  // The fenced areas on offer: what lies behind them may be what nothing outside gives.
  for (const Ref<game::LockedArea>& area : g.lockedAreas) {
    game::PurchaseAreaZone* buy = area ? area->purchaseAreaZone.get() : nullptr;
    if (buy && buy->gameObject().activeInHierarchy() && !Avoided(buy->gameObject(), now)) zones.push_back(buy);
  }
  if (guided) {
    zones = {guided};
    selectZone = nullptr;
  }
  auto rank = [&](game::DeliveryZone* z) {
    const auto* build = dynamic_cast<game::BuildingArea*>(z);
    if (!build || !build->building) return 4;
    const game::Building& b = *build->building;
    if (b.buildingTitle == "Campfire" && (b.buildingLevel == 0 || (g.campfire && g.campfire->isBroken))) return 0;
    if (b.buildingTitle == "Firework") return 1;  // its build, then its refill
    if (b.buildingTitle.rfind("TURRET_Slot_1_", 0) == 0 && b.buildingLevel == 0) return 2;
    return 3;
  };
  std::stable_sort(zones.begin(), zones.end(), [&](game::DeliveryZone* a, game::DeliveryZone* b) {
    const int ra = std::min(rank(a), 3), rb = std::min(rank(b), 3);
    if (ra != rb) return ra < rb;
    return NeedOf(*a, data).totalLeft < NeedOf(*b, data).totalLeft;
  });

  for (game::DeliveryZone* zone : zones) {
    // A slot waiting for its turret comes before the upgrades.
    if (rank(zone) >= 3 && selectZone) break;
    const Need need = NeedOf(*zone, data);
    if (need.totalLeft <= 0) continue;
    if (Complete(need)) return task(Kind::Deliver, zone->gameObject(), "pay " + TitleOf(*zone));
    // Gather the first missing resource, where it can be had.
    for (int t = 0; t < game::kResourceTypeCount; ++t) {
      if (need.missing[t] == 0) continue;
      const auto type = game::ResourceAt(t);
      // A product: from the pile of the building that makes it, or by filling its stock.
      bool made = false;
      for (const Works& w : works) {
        if (w.makes != type) continue;
        made = true;
        // Enough waiting on the pile, or all the stock has become products: collect.
        if (w.pile->currentAmount >= std::min(need.missing[t], kCollectFrom) ||
            (w.pile->currentAmount > 0 && w.stock->IsEmpty())) {
          return task(Kind::Collect, w.pile->gameObject(), "collect " + Spoken(w.building->buildingTitle));
        }
        if (w.stock->currentAmount < w.stock->GetStorageCapacity()) {
          if (have(w.takes) > 0)
            return task(Kind::Feed, w.stock->gameObject(), "feed " + Spoken(w.building->buildingTitle));
          if (Task gather = GatherTask(scene, w.takes, me, now); gather.kind != Kind::None) return gather;
        }
        if (w.pile->currentAmount > 0) {
          return task(Kind::Collect, w.pile->gameObject(), "collect " + Spoken(w.building->buildingTitle));
        }
        return Task{Kind::Wait, {}, "wait for " + Spoken(w.building->buildingTitle), now + 1.0};
      }
      if (made) continue;
      if (type == ResourceType::GOLD) {
        // Coins on the ground first, wherever they lie (a chest opened before a restart throws
        // its coins out again).
        std::vector<GameObject*> coins, chests;
        for (game::ResourceItem* item : Active<game::ResourceItem>(scene)) {
          if (item->target || item->resourceType != type || Avoided(item->gameObject(), now)) continue;
          coins.push_back(&item->gameObject());
        }
        if (GameObject* coin = NearestReachable(scene, std::move(coins), me, now)) {
          return task(Kind::PickLoot, *coin, "pick up coins");
        }
        for (game::Chest* chest : Active<game::Chest>(scene)) {
          if (!chest->colider || !chest->colider->enabled() || Avoided(chest->gameObject(), now)) continue;
          chests.push_back(&chest->gameObject());
        }
        if (GameObject* chest = NearestReachable(scene, std::move(chests), me, now)) {
          return task(Kind::OpenChest, *chest, "open chest");
        }
      } else if (Task gather = GatherTask(scene, type, me, now); gather.kind != Kind::None) {
        return gather;
      }
    }
    // Nothing left to gather for it now: pay what there is, then move on.
    if (need.anyDeliverable) return task(Kind::Deliver, zone->gameObject(), "pay part of " + TitleOf(*zone));
  }
  if (selectZone && !Avoided(*selectZone, now)) return task(Kind::SelectTurret, *selectZone, "choose a turret");
  // Nothing left to build: the firework need not wait.
  if (!guided) {
    if (Task wave = WaveTask(engine, true); wave.kind != Kind::None) return wave;
  }
  return Task{Kind::Wait, {}, "wait", now + 1.0};
}

bool Bot::Run(Engine& engine, Task& task) {
  Scene& scene = engine.scene();
  const double now = engine.time().time;
  if (now > task.until) {
    if (task.kind != Kind::Wait && task.kind != Kind::Stand) Avoid(task.target, now);
    return false;
  }
  if (task.kind == Kind::Guard) return RunGuard(engine, task);
  // Standing still on the launch zone launches the wave: only where that is the task.
  GameObject* launchZone = task.launch ? nullptr : InLaunchZone();
  if (task.kind == Kind::Wait) {
    if (!launchZone) return true;
    const vec3 me = game::GameData::Get().playerController->transform().position();
    const vec3 off = me - launchZone->transform().position();
    const vec2 dir = glm::length(vec2(off.x, off.z)) > 0.01f ? glm::normalize(vec2(off.x, off.z)) : vec2(0, -1);
    const vec2 screen = vec2(render::GetScreen(engine).size);
    walker_->GoTo(scene, launchZone->transform().position() + vec3(dir.x, 0, dir.y) * kOffTheLaunchZone, 0.2f);
    walker_->Step(scene, me, now, {screen.x * 0.5f, screen.y * 0.22f});
    return true;
  }
  GameObject* target = task.target.get();
  if (!target || !target->activeInHierarchy()) return false;
  game::PlayerController& pc = *game::GameData::Get().playerController;
  const vec3 me = pc.transform().position();
  const vec3 at = target->transform().position();
  const game::PlayerData& data = game::PlayerData::Get();

  // Where the task is: what a person sees when they are there.
  bool there = false;
  switch (task.kind) {
    case Kind::Harvest: {
      auto* h = target->GetComponent<game::InteractableObject>();
      if (!h || !h->IsActive()) return false;
      there = std::find(pc.targets.begin(), pc.targets.end(), task.target) != pc.targets.end();
      break;
    }
    case Kind::PickLoot: {
      auto* item = target->GetComponent<game::ResourceItem>();
      if (!item || item->target) return false;  // flying to the player already
      break;
    }
    case Kind::OpenChest: {
      auto* chest = target->GetComponent<game::Chest>();
      if (!chest) return false;
      // Opened: a person stays for the coins it throws out, which the loot pick-up then takes.
      if (!chest->colider || !chest->colider->enabled()) {
        task = Task{Kind::Wait, {}, "wait for the chest's coins", now + kCoinsWait};
        walker_->Stop();
        return true;
      }
      break;
    }
    case Kind::Deliver: {
      auto* zone = target->GetComponent<game::DeliveryZone>();
      if (!zone) return false;
      const Need need = NeedOf(*zone, data);
      if (need.totalLeft <= 0 || !need.anyDeliverable) return false;
      there = zone->isPlayerInside;
      break;
    }
    case Kind::Feed: {
      auto* stock = target->GetComponent<game::Storage>();
      if (!stock) return false;
      const int32_t have = data.resourcesBalance[static_cast<size_t>(game::Index(stock->resourceType))];
      if (stock->currentAmount >= stock->GetStorageCapacity() || have <= 0) {
        if (stock->isPlayerInside && stock->building && fedOnce_.insert(stock->building->buildingTitle).second) {
          milestones_.Note(now, Spoken(stock->building->buildingTitle) + " fed: stock " +
                                    std::to_string(stock->currentAmount) + "/" +
                                    std::to_string(stock->GetStorageCapacity()));
        }
        return false;
      }
      there = stock->isPlayerInside;
      break;
    }
    case Kind::Collect: {
      auto* pile = target->GetComponent<game::ResultProducts>();
      if (!pile) return false;
      if (pile->isPlayerInside && !task.stepOut && task.seen == 0 && pile->currentAmount > 0) task.stepOut = true;
      if (task.stepOut) {
        if (pile->isPlayerInside) {
          const vec3 away = at + vec3(0, 0, -kStepOut);
          if (walker_->state() != Walker::State::Walking || glm::distance(walker_->goal(), away) > 0.05f) {
            walker_->GoTo(scene, away, 0.3f);
          }
          const vec2 screen = vec2(render::GetScreen(engine).size);
          walker_->Step(scene, me, now, {screen.x * 0.5f, screen.y * 0.22f});
          return true;
        }
        task.stepOut = false;
        walker_->Stop();
      } else if (pile->isPlayerInside) {
        // Walked in: the pile comes to the player.
        if (pile->building && task.seen > 0) {
          int32_t& total = collected_[pile->building->buildingTitle];
          const int32_t before = total;
          total += task.seen;
          const std::string what = pile->building->buildingType == game::BuildingType::SAWMILL ? "planks" : "ingots";
          if (before == 0 || before / kReportEvery != total / kReportEvery) {
            milestones_.Note(now, std::to_string(total) + " " + what + " collected from the " +
                                      Spoken(pile->building->buildingTitle));
          }
        }
        return false;
      }
      if (pile->currentAmount <= 0) return false;
      task.seen = pile->currentAmount;
      break;
    }
    case Kind::Stand:
      there = Flat(me, at) <= task.reach;
      break;
    case Kind::SelectTurret: {
      auto* select = target->GetComponent<game::SelectBuildingArea>();
      auto* slot = select ? select->buildingSlot.get() : nullptr;
      if (!select || (slot && slot->assignedBuilding)) return false;
      there = select->isPlayerInside;
      break;
    }
    default:
      break;
  }
  if (there && launchZone) {
    Avoid(task.target, now);
    return false;
  }
  if (there) {
    walker_->Stop();  // stand still: the game does the rest (work, delivery, the panel)
    return true;
  }
  if (walker_->state() != Walker::State::Walking || glm::distance(walker_->goal(), at) > 0.05f) {
    walker_->GoTo(scene, at, 0.15f);
  }
  const vec2 screen = vec2(render::GetScreen(engine).size);
  const Walker::State state = walker_->Step(scene, me, now, {screen.x * 0.5f, screen.y * 0.22f});
  if (state == Walker::State::Stuck) {
    LogDebug("autoplay: cannot reach {} ({})", target->name(), task.label);
    Avoid(task.target, now);
    walker_->Stop();
    return false;
  }
  return true;  // standing: the game does the rest (work, delivery, the panel)
}

void Bot::Step(Engine& engine) {
  game::GameData* g = game::GameData::gameData.get();
  game::PlayerData* data = game::PlayerData::playerData.get();
  if (!input_) {
    input_ = engine.GetService<input::Input>();
    if (!input_) return;
    finger_ = std::make_unique<Finger>(*input_);
    walker_ = std::make_unique<Walker>(*finger_);
  }
  // Nothing to do before a level has started (the loading screen has no level singletons).
  const bool started = data && data->resourcesBalance.size() == static_cast<size_t>(game::kResourceTypeCount);
  if (!g || !started || !g->playerController) {
    finger_->Lift();
    return;
  }
  NoteLevel(engine);
  NoteLevels(engine.time().time);
  NoteWaves(engine);
  // An open popup or turret panel asks for a tap; otherwise hands off while the player is
  // frozen (a camera flight, a popup on its way).
  if (TapPopupButton(engine)) return;
  NoteTutorial(engine.time().time);
  if (TapTurretCard(engine)) return;
  if (!g->playerController->enabled()) {
    finger_->Lift();
    return;
  }
  // The marker moved on: what the bot was doing may no longer be what it asks.
  if (!(TutorialTarget() == guidedBy_)) task_ = {};
  if (task_.kind == Kind::None || !Run(engine, task_)) {
    walker_->Stop();
    guidedBy_ = TutorialTarget();
    task_ = Choose(engine);
    LogDebug("autoplay: {}", task_.label);
    Run(engine, task_);
  }
}

void Bot::Finish(Engine& engine) {
  auto count = [](int32_t n, const char* what) { return std::to_string(n) + " " + what + (n == 1 ? "" : "s"); };
  std::string outcome = count(levelsFinished_, "level") + " finished, " + count(wavesWon_, "wave") + " won, " +
                        std::to_string(wavesLost_) + " lost";
  if (game::PlayerData* data = game::PlayerData::playerData.get()) {
    std::string built;
    for (const auto& [key, level] : data->buildingLevels) {
      if (level > 0) built += (built.empty() ? "" : ", ") + key + " " + std::to_string(level);
    }
    outcome += "; level " + std::to_string(levelNumber_) + ": " + (built.empty() ? "nothing built" : built);
  }
  milestones_.Summary(engine.time().time, outcome);
}

}  // namespace eh::app::autoplay

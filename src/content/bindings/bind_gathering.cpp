// Gathering in content: harvestables with their broken models, loot items and chests.
//   {"type": "Tree", "objectType": "TREE", "maxHealth": 3, "recoveryTime": 25,
//    "piecesPrefab": "harvest/broken/pine", "itemPrefab": "loot/log", "full": "./Full",
//    "triggerCollider": ".", "particles": "./Chips"}
//   {"type": "ResourceItem", "resourceType": "WOOD", "amount": 1, "speed": 4,
//    "collider": "./Pickup", "activateTimer": 1.2}
//   {"type": "Chest", "chestID": "grove", "coinsAmount": 8, "animator": ".", "colider": ".",
//    "audioSource": "."}
// A broken model (piecesPrefab) is checked where it is named: exactly maxHealth debris groups,
// each holding pieces with a kinematic Rigidbody and a ResourcePiece.
#include <map>

#include "content/bindings/audio_records.h"
#include "content/bindings/bindings.h"
#include "content/bindings/game_enums.h"
#include "content/template_library.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "game/gathering/chest.h"
#include "game/gathering/resource_item.h"
#include "game/gathering/resource_piece.h"
#include "game/gathering/rock.h"
#include "game/gathering/tree.h"

namespace eh::content {
namespace {

// What a broken model is made of: its debris groups, or the first thing wrong with them.
struct BrokenModel {
  std::string file;  // where it is written
  size_t groups = 0;
  std::string problem;
  std::vector<std::string> contentErrors;  // of its own file, as read
};

BrokenModel Inspect(Engine& engine, const Prefab& prefab) {
  // Built where nothing wakes.
  Scene scratch(engine, "check", -1);
  auto scope = std::make_unique<Scene::BuildScope>(scratch.Build());
  BrokenModel model;
  const auto* json = dynamic_cast<const JsonPrefab*>(&prefab);
  GameObject& root = json ? json->BuildChecked(scratch, nullptr, model.contentErrors) : prefab.Build(scratch, nullptr);
  model.file = json ? json->file() : prefab.name();
  model.groups = root.transform().childCount();
  for (const Transform* group : root.transform().children()) {
    const std::string where = "debris group '" + group->gameObject().name() + "' of the broken model " + model.file;
    if (group->childCount() == 0) {
      model.problem = where + " holds no pieces";
      break;
    }
    for (const Transform* piece : group->children()) {
      const GameObject& p = piece->gameObject();
      const auto* body = p.GetComponent<Rigidbody>();
      if (!body || !body->isKinematic()) {
        model.problem = "piece '" + p.name() + "' of " + where + " needs a kinematic Rigidbody";
      } else if (!p.GetComponent<game::ResourcePiece>()) {
        model.problem = "piece '" + p.name() + "' of " + where + " needs a ResourcePiece";
      }
      if (!model.problem.empty()) break;
    }
    if (!model.problem.empty()) break;
  }
  scope->Abandon();
  return model;
}

// Every copy of a harvestable names its broken model, so each model is inspected once; `fresh`
// tells the first look.
const BrokenModel& InspectOnce(Engine& engine, const PrefabRef& prefab, bool& fresh) {
  struct Entry {
    std::weak_ptr<const Prefab> prefab;
    BrokenModel model;
  };
  static std::map<const Prefab*, Entry> cache;
  Entry& e = cache[prefab.get()];
  fresh = e.prefab.lock() != prefab;
  if (fresh) e = Entry{prefab, Inspect(engine, *prefab)};
  return e.model;
}

// A field of the harvestables' common base, bound on one kind of harvestable.
template <class H, class F>
auto BaseField(FieldList<H>& f, std::string key, F game::InteractableObject::*member) {
  return f.Add(std::move(key), static_cast<F H::*>(member));
}

template <class H>
void HarvestableFields(FieldList<H>& f, const std::string& kind, std::vector<game::ObjectType> types) {
  using game::InteractableObject;
  BaseField(f, "objectType", &InteractableObject::objectType);
  BaseField(f, "piecesPrefab", &InteractableObject::piecesPrefab);
  BaseField(f, "itemPrefab", &InteractableObject::itemPrefab);
  BaseField(f, "full", &InteractableObject::full);
  BaseField(f, "triggerCollider", &InteractableObject::triggerCollider);
  BaseField(f, "maxHealth", &InteractableObject::maxHealth).AtLeast(1);
  BaseField(f, "recoveryTime", &InteractableObject::recoveryTime).AtLeast(0);
  BaseField(f, "particles", &InteractableObject::particles);
  f.AddRule([kind, types](const H& h, ReadContext& c) {
    if (std::find(types.begin(), types.end(), h.objectType) == types.end()) {
      std::string names;
      for (game::ObjectType t : types) names += std::string(names.empty() ? "" : " or ") + std::string(game::NameOf(t));
      c.Error("a " + kind + " has objectType " + names + ", not " + std::string(game::NameOf(h.objectType)));
    }
    if (!h.itemPrefab) c.Error("itemPrefab names the loot template thrown out at each hit");
    if (!h.piecesPrefab) {
      c.Error("piecesPrefab names the broken model, with one debris group per point of maxHealth");
      return;
    }
    if (!c.holder || h.maxHealth < 1) return;
    bool fresh = false;
    const BrokenModel& model = InspectOnce(c.holder->scene().engine(), h.piecesPrefab, fresh);
    // The model is only built at a first hit, so its own mistakes are told with the first
    // object that names it.
    if (fresh) c.errors().insert(c.errors().end(), model.contentErrors.begin(), model.contentErrors.end());
    if (!model.problem.empty()) {
      c.Error(model.problem);
    } else if (model.groups != static_cast<size_t>(h.maxHealth)) {
      c.Error("the broken model " + model.file + " has " + std::to_string(model.groups) +
              " debris groups; it needs one per point of maxHealth (" + std::to_string(h.maxHealth) + ")");
    }
  });
}

}  // namespace

void BindGathering(ComponentRegistry& r) {
  using game::ObjectType;
  HarvestableFields(r.Register<game::Tree>("Tree"), "Tree", {ObjectType::TREE});
  HarvestableFields(r.Register<game::Rock>("Rock"), "Rock", {ObjectType::ROCK, ObjectType::VEIN});
  r.Register<game::ResourcePiece>("ResourcePiece");

  using game::ResourceItem;
  auto& item = r.Register<ResourceItem>("ResourceItem");
  item.Add("resourceType", &ResourceItem::resourceType);
  item.Add("amount", &ResourceItem::amount).AtLeast(0);
  item.Add("speed", &ResourceItem::speed).AtLeast(0);
  item.Add("collider", &ResourceItem::collider);
  item.Add("activateTimer", &ResourceItem::activateTimer).AtLeast(0);
  item.Add("landedSound", &ResourceItem::landedSound);

  using game::Chest;
  auto& ch = r.Register<Chest>("Chest");
  ch.Add("chestID", &Chest::chestID);
  ch.Add("animator", &Chest::animator);
  ch.Add("coinsAmount", &Chest::coinsAmount).AtLeast(0);
  ch.Add("colider", &Chest::colider);
  ch.Add("audioSource", &Chest::audioSource);
}

}  // namespace eh::content

/*
 * Builds a building's JSON from a few strings and numbers, starts a level with it and reads back
 * what the running game shows and saves. A test edits a StockedBuilding, StockedBuildingJson turns
 * it into the building's node, and StartStocked writes the plank template before the level that
 * refers to it. The remaining helpers read the two sides that tests compare: live objects such as
 * pieces, label and pile, and the entries in the save store. Saves that the level should find at
 * load must be written before StartStocked.
 */
#pragma once
// Buildings with a storage, and production buildings with their works and output pile, for
// the economy's tests. The storage stands 5 m behind the building (+z), the pile 10 m behind,
// each with a 2 x 1 x 2 m trigger volume; products are planks of one unit.
#include <string>
#include <vector>

#include "economy_fixture.h"
#include "game/economy/factory.h"
#include "game/economy/result_products.h"
#include "game/economy/result_resource.h"
#include "game/economy/storage.h"

namespace eh::test {

// The defaults agree with one another and load without error. A test that changes the number of
// levels or the top capacity has to change the other lists and `pieces` with it.
struct StockedBuilding {
  std::string key = "Mill";
  std::string type = "SAWMILL";                           // CAMPFIRE: a storage and no works
  std::vector<std::string> rows = {"[3]", "[4]", "[0]"};  // the price table over WOOD
  // Indexed by level, with level 0 for the unbuilt state: 5 items at level 1, 8 at level 2.
  std::string stockCapacities = "[0, 5, 8]";
  int pieces = 8;                  // stock pieces under resourcesInStock
  // Seconds per unit, also indexed from level 0: 4 s at level 1, 2 s at level 2.
  std::string burn = "[4, 4, 2]";  // burnSpeedByLevel
  // Starts at level 1, unlike the two lists above, so it is one entry shorter: 10 products at
  // level 1, 20 at level 2.
  std::string pileCapacities = "[10, 20]";
  // One layer of the pile holds 5 x 2 = 10 products; the eleventh starts the next layer.
  int maxInRow = 5, maxRows = 2;
};

// A building keyed `s.key` with its storage (and, unless a campfire, its works and pile).
inline std::string StockedBuildingJson(const StockedBuilding& s) {
  // The edits below reach into this JSON by position: component 0 must be the building itself and
  // child 0 the node holding its levels.
  content::Json b = content::Json::parse(BuildingJson(s.key, s.type, R"(["WOOD"])", s.rows));
  content::Json pieces = content::Json::array();
  // The pieces are stacked 0.2 m apart, and their order is the order in which the stock shows
  // them.
  for (int i = 0; i < s.pieces; ++i)
    pieces.push_back({{"name", "Piece" + std::to_string(i)}, {"position", {0, 0.2 * i, 0}}});
  b["components"][0]["storage"] = "./Storage";
  b["children"].push_back(content::Json::parse(R"({"name": "Storage", "position": [0, 0, 5], "components": [
      {"type": "Storage", "building": "..", "model": "./Model", "resourceType": "WOOD", "resourceText": "./Label",
       "resourcesInStock": "./Model/Stock", "capacityByLevel": )" +
                                               s.stockCapacities + R"(, "audioSource": "."},
      {"type": "AudioSource", "clip": "storage", "loop": true},
      {"type": "BoxCollider", "isTrigger": true, "center": [0, 0.5, 0], "size": [2, 1, 2]}],
    "children": [{"name": "Model", "children": [{"name": "Stock"}]}, {"name": "Label", "template": "test/label"}]})"));
  // back() is the Storage node just added, and the path goes on through Model to Stock. This must
  // come before another child is pushed, or the pieces would land under the wrong node.
  b["children"].back()["children"][0]["children"][0]["children"] = pieces;
  // A campfire ends here, without factory, pile, progress canvas or effect.
  if (s.type == "CAMPFIRE") return b.dump();

  b["components"][0]["factory"] = ".";
  // The paths name children that are added further down; they need only exist once the whole node
  // is loaded. "." as audioSource refers to the AudioSource put on the building itself by the next
  // statement.
  b["components"].push_back(content::Json::parse(R"({"type": "Factory", "building": ".", "progressCanvas": "./Progress",
      "warningIcon": "./Progress/Warning", "progressBar": "./Progress/Bar", "storage": "./Storage",
      "burnSpeedByLevel": )" + s.burn + R"(, "resultStorage": "./Pile", "sawsByLevel": [null, "./Levels/L1/Saw"],
      "particles": "./Effect", "audioSource": "."})"));
  b["components"].push_back(content::Json::parse(R"({"type": "AudioSource", "clip": "production"})"));
  // Entry 1 of sawsByLevel is "./Levels/L1/Saw", so the saw goes under the second level node;
  // entry 0 is null because the unbuilt level has no saw.
  b["children"][0]["children"][1]["children"] = content::Json::parse(R"([{"name": "Saw"}])");
  // With five in a row, x runs from -0.5 to 0.5 in steps of 0.25, the two rows lie at z -0.3 and
  // 0.3, and each layer is 0.1 higher. The pile test repeats these numbers, so change both
  // together.
  b["children"].push_back(content::Json::parse(R"({"name": "Pile", "position": [0, 0, 10], "components": [
      {"type": "ResultProducts", "building": "..", "resourcesWrapper": "./Items", "minX": -0.5, "minY": 0.1,
       "minZ": -0.3, "maxInRow": )" + std::to_string(s.maxInRow) +
                                               R"(, "maxRows": )" + std::to_string(s.maxRows) +
                                               R"(, "xDistance": 0.25, "yDistance": 0.1, "zDistance": 0.6,
       "resourcePrefab": "test/plank", "capacityByLevel": )" +
                                               s.pileCapacities + R"(, "warning": "./Full", "particles": "./Waiting"},
      {"type": "BoxCollider", "isTrigger": true, "center": [0, 0.5, 0], "size": [2, 1, 2]}],
    "children": [{"name": "Items"}, {"name": "Full"}, {"name": "Waiting", "active": false}]})"));
  // Canvas and warning start switched off, so a test that finds them active knows the factory
  // switched them on.
  b["children"].push_back(content::Json::parse(R"({"name": "Progress", "active": false, "children": [
      {"name": "Bar", "components": [{"type": "RectTransform"}, {"type": "Image", "imageType": "Filled"}]},
      {"name": "Warning", "active": false}]})"));
  // Neither looping nor playing on awake: isPlaying() turns true when the factory starts the
  // effect, and its duration is 0.2 s.
  b["children"].push_back(content::Json::parse(R"({"name": "Effect", "components": [{"type": "ParticleSystem",
      "playOnAwake": false, "looping": false, "duration": 0.2, "rateOverTime": 0, "bursts": [{"time": 0, "count": 3}]}]})"));
  return b.dump();
}

struct ProductionFixture : EconomyFixture {
  // The product template; call before StartLevel.
  void WriteProducts() {
    // One plank per product lets tests compare the number of products directly with the change in
    // the plank balance.
    WriteTemplate("test/plank", R"({"name": "Plank", "components": [
        {"type": "ResultResource", "resourceType": "PLANK", "amount": 1}]})");
  }
  // `extraSlots` is appended to the slot's JSON as it is, so it must bring its own separator.
  void StartStocked(const StockedBuilding& building, const std::string& extraSlots = "") {
    WriteProducts();
    StartLevel(SlotJson(building.key, 0, StockedBuildingJson(building)) + extraSlots);
  }
  game::Building& Stocked(const std::string& key = "Mill") { return building(key, key); }
  game::Storage& StockOf(game::Building& b) { return *b.storage; }
  // For buildings with works; a campfire's JSON names no factory to follow. The same holds for
  // PileOf.
  game::Factory& WorksOf(game::Building& b) { return *b.factory; }
  game::ResultProducts& PileOf(game::Building& b) { return *b.factory->resultStorage; }

  // Stands the player still in the storage, in the pile.
  void StandInStock(game::Building& b) { PlacePlayer(b.storage->transform().position()); }
  void StandInPile(game::Building& b) { PlacePlayer(PileOf(b).transform().position()); }

  // The indices of the stock pieces shown.
  std::vector<int> PiecesShown(game::Storage& s) {
    // Reads each piece's own active flag, so the result does not depend on whether the storage
    // around it is hidden.
    std::vector<int> out;
    const auto& pieces = s.resourcesInStock->transform().children();
    for (size_t i = 0; i < pieces.size(); ++i) {
      if (pieces[i]->gameObject().activeSelf()) out.push_back(static_cast<int>(i));
    }
    return out;
  }
  std::string LabelOf(game::Storage& s) { return s.resourceText->text->text(); }
  // Returns -1 when nothing is saved under the key, which keeps "not saved" apart from a saved
  // stock of 0.
  int32_t SavedStock(const std::string& key) {
    auto saved = store().Load<save::IntMap>("buildingStorageLoad");
    if (!saved) return -1;
    auto it = saved->find(key);
    return it == saved->end() ? -1 : it->second;
  }
  // Returns 0 both for a missing entry and for a saved 0, since either means that no products
  // wait.
  int32_t SavedProducts(const std::string& key) {
    auto saved = store().Load<save::IntMap>("buildingResourcesProduced");
    if (!saved) return 0;
    auto it = saved->find(key);
    return it == saved->end() ? 0 : it->second;
  }
  int32_t SavedBalance(game::ResourceType t) {
    auto saved = store().Load<save::IntList>("resourcesBalance");
    return saved ? (*saved)[static_cast<size_t>(game::Index(t))] : -1;
  }
  // Products lying on the pile (not on their way to the player).
  int OnPile(game::ResultProducts& pile) {
    // Products stay children of the wrapper while they fly off, so the raw child count would be
    // too high; those sent or being destroyed are left out.
    int n = 0;
    for (Transform* t : pile.resourcesWrapper->transform().children()) {
      const auto* item = t->gameObject().GetComponent<game::ResultResource>();
      n += item && !item->sent() && !t->gameObject().isDestroying();
    }
    return n;
  }
};

}  // namespace eh::test

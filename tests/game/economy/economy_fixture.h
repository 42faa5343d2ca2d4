#pragma once
// Levels for the economy's tests: buildings with a build zone under their level-0 model and an
// upgrade zone beside them, price labels, small items that carry one unit each, a level-up
// effect, and a stand-in player (a kinematic body with a "Player" collider and a controller
// whose isMoving the tests set). Zones have a 2 x 1 x 2 m trigger volume on the ground.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/physics_world.h"
#include "engine/ui/text.h"
#include "game/economy/building.h"
#include "game/economy/building_area.h"
#include "game/economy/building_area_resource_item.h"
#include "game/economy/building_slot.h"
#include "game/level_fixture.h"
#include "game/player/player_controller.h"

namespace eh::test {

// A delivery zone object; `owner` is the Building or LockedArea component line.
inline std::string ZoneJson(const std::string& name, const std::string& kind, const std::string& owner,
                            const std::string& extra = "") {
  return R"({"name": ")" + name + R"(")" + extra + R"(, "components": [
      {"type": ")" +
         kind + R"(", )" + owner + R"(, "resourcesWrapper": "./Labels", "model": "./Model",
       "audioSource": ".", "animator": "."},
      {"type": "AudioSource", "clip": "delivery_loop", "loop": true},
      {"type": "Animator", "controller": "animators/test_zone"},
      {"type": "BoxCollider", "isTrigger": true, "center": [0, 0.5, 0], "size": [2, 1, 2]}],
     "children": [{"name": "Model", "children": [{"name": "Marker"}]}, {"name": "Labels"}]})";
}

// A building keyed `key` with `rows` as its price table over `resources` (JSON lists), one model
// per row. Its build zone is Levels/L0/BuildZone, its upgrade zone UpgradeZone, 3 m in front.
inline std::string BuildingJson(const std::string& key, const std::string& type, const std::string& resources,
                                const std::vector<std::string>& rows, int gamedataID = 0) {
  std::string models, table;
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string zone =
        i == 0 ? ", \"children\": [" + ZoneJson("BuildZone", "BuildingArea", R"("building": "../../..")") + "]" : "";
    models += std::string(i ? "," : "") + R"({"name": "L)" + std::to_string(i) + "\"" + zone + "}";
    table += std::string(i ? "," : "") + rows[i];
  }
  return R"({"name": ")" + key + R"(", "components": [{"type": "Building", "buildingTitle": ")" + key +
         R"(", "gamedataID": )" + std::to_string(gamedataID) + R"(, "buildingType": ")" + type +
         R"(", "levels": "./Levels", "buildingArea": "./Levels/L0/BuildZone", "upgradeArea": "./UpgradeZone",
          "resourceTypes": )" +
         resources + R"(, "resourcePrices": [)" + table + R"(]}],
         "children": [{"name": "Levels", "children": [)" +
         models + "]}," +
         ZoneJson("UpgradeZone", "BuildingArea", R"("building": "..")",
                  R"(, "position": [0, 0, -3], "active": false)") +
         "]}";
}

// A slot `id` at `x` on the x axis holding `building` (JSON of an authored building), or empty
// with its select zone.
inline std::string SlotJson(const std::string& id, float x, const std::string& building = "",
                            const std::string& extra = "") {
  const std::string assigned = building.empty() ? ""
                                                : R"(, "assignedBuilding": "./)" +
                                                      content::Json::parse(building)["name"].get<std::string>() + "\"";
  return R"({"name": ")" + id + R"(", "position": [)" + std::to_string(x) + R"(, 0, 0], "components": [
      {"type": "BuildingSlot", "id": ")" +
         id + R"(", "selectBuildingArea": "./Select")" + assigned + extra + R"(}],
     "children": [{"name": "Select", "components": [
        {"type": "SelectBuildingArea", "buildingSlot": "..", "cameraTarget": "."},
        {"type": "BoxCollider", "isTrigger": true, "center": [0, 0.5, 0], "size": [2, 1, 2]}]})" +
         (building.empty() ? "" : "," + building) + "]}";
}

struct EconomyFixture : ::testing::Test, LevelFixture {
  static constexpr const char* kResources[] = {"GOLD", "WOOD", "STONE", "ORE", "PLANK", "INGOT"};

  // Writes the shared templates and a level with `slots` (JSON, comma-separated; a firework slot
  // is added when they hold none), `objects` spliced into the roots and `gameData` into
  // GameData's fields.
  void WriteEconomyLevel(const std::string& slots, const std::string& objects = "", const std::string& gameData = "") {
    WriteTemplate("test/label", R"({"name": "Label", "components": [
        {"type": "RectTransform", "sizeDelta": [100, 40]}, {"type": "BuildingAreaResourceItem", "text": "./Text"}],
      "children": [{"name": "Text", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]})");
    std::string items;
    for (int i = 0; i < game::kResourceTypeCount; ++i) {
      const std::string name = std::string("test/item_") + kResources[i];
      WriteTemplate(name, R"({"name": "Item", "tag": "ResourceItemSmall", "components": [
          {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
          {"type": "SphereCollider", "isTrigger": true, "radius": 0.15},
          {"type": "ResourceItemSmall", "resourceType": ")" +
                              std::string(kResources[i]) + R"(", "value": 1}]})");
      items += std::string(i ? "," : "") + "\"" + name + "\"";
    }
    WriteTemplate("test/pop", R"({"name": "Pop", "components": [{"type": "ParticleSystem", "looping": false,
        "duration": 0.2, "startLifetime": [0.3, 0.5], "rateOverTime": 0, "bursts": [{"time": 0, "count": 4}]}]})");
    // The pistol's bullet: a real Bullet whose kinematic body stays at the muzzle, so tests
    // count and inspect the shots where they were fired.
    WriteTemplate("test/bullet", R"({"name": "Bullet", "layer": 15, "components": [
        {"type": "Rigidbody", "isKinematic": true, "useGravity": false, "collisionDetectionMode": "Continuous"},
        {"type": "SphereCollider", "isTrigger": true, "radius": 0.05}, {"type": "Bullet", "damage": 1}]})");
    WriteTemplate("test/player", R"({"name": "Player", "components": [
        {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
        {"type": "PlayerController", "tools": [null, "./Tool", "./Tool", "./Tool", "./Tool"], "pistolBullet": "test/bullet"}],
      "children": [{"name": "Body", "tag": "Player", "components": [
        {"type": "CapsuleCollider", "center": [0, 0.9, 0], "radius": 0.3, "height": 1.8}]}, {"name": "Tool"}]})");
    dir().Write("data/animators/test_zone.json", R"({"states": [{"name": "idle", "clip": "idle"}],
      "clips": [{"name": "idle", "length": 1, "tracks": [{"path": "Model/Marker", "property": "position",
        "keys": [[0, 0, 0, 0], [0.5, 0, 0.3, 0], [1, 0, 0, 0]]}]}]})");

    const bool hasFirework = slots.find("\"Firework\"") != std::string::npos;
    const std::string firework =
        hasFirework
            ? ""
            : SlotJson("Firework", 40, BuildingJson("Firework", "FIREWORK", R"(["WOOD"])", {"[6]", "[4]", "[0]"}));
    const std::string allSlots = slots + (firework.empty() ? "" : (slots.empty() ? "" : ",") + firework);
    WriteLevel(1, R"({"name": "Economy test", "objects": [
      {"name": "Systems", "components": [
        {"type": "PlayerData", "timeToSave": 1},
        {"type": "SavingManager"},
        {"type": "GameData", "buildingSlots": "Slots", "playerController": "Player",
         "fireworkBuilding": "Slots/Firework/Firework", "buildingAreaResourceItem": "test/label",
         "resourcesSmallItemPrefabs": [)" +
                      items + R"(], "levelUpParticles": "test/pop")" + (gameData.empty() ? "" : "," + gameData) +
                      R"(}]},
      {"name": "Player", "template": "test/player", "position": [0, 0, -20]},
      {"name": "Slots", "children": [)" +
                      allSlots + "]}" + DefaultSingletons(objects) + (objects.empty() ? "" : "," + objects) + "]}");
  }
  void StartLevel(const std::string& slots, const std::string& objects = "", const std::string& gameData = "") {
    WriteEconomyLevel(slots, objects, gameData);
    Start(1);
    ASSERT_TRUE(levelErrors().empty()) << levelErrors().front();
  }
  // Starts the level written last again, on the same save (a restart of the game).
  void Restart() {
    Start(1);
    ASSERT_TRUE(levelErrors().empty()) << levelErrors().front();
  }

  GameObject& player() { return *scene().Find("Player"); }
  game::PlayerController& controller() { return *player().GetComponent<game::PlayerController>(); }
  // Puts the player at `at`, standing or walking; the zones hear of it in the next fixed step.
  void PlacePlayer(vec3 at, bool moving = false) {
    controller().isMoving = moving;
    player().transform().SetPosition(at);
  }
  void LeaveZones() { PlacePlayer({0, 0, -20}); }

  game::Building& building(const std::string& slot, const std::string& key) {
    return *scene().Find("Slots/" + slot + "/" + key)->GetComponent<game::Building>();
  }
  game::BuildingArea& buildZone(game::Building& b) { return *b.buildingArea; }
  game::BuildingArea& upgradeZone(game::Building& b) { return *b.upgradeArea; }

  // The texts of the zone's labels in child order; "-" for a hidden one.
  std::vector<std::string> Labels(const game::DeliveryZone& zone) {
    std::vector<std::string> out;
    for (Transform* t : zone.resourcesWrapper->transform().children()) {
      auto* item = t->gameObject().GetComponent<game::BuildingAreaResourceItem>();
      out.push_back(!t->gameObject().activeSelf() ? "-" : item->text->text());
    }
    return out;
  }
  int32_t Balance(game::ResourceType t) { return data().resourcesBalance[static_cast<size_t>(game::Index(t))]; }
  // Small items flying now.
  int Flying() {
    int n = 0;
    for (GameObject* root : scene().roots()) n += root->name() == "Item" && root->activeSelf() && !root->isDestroying();
    return n;
  }
  save::IntList Paid(const std::string& key) {
    auto it = data().buildingResourcesLoaded.find(key);
    return it == data().buildingResourcesLoaded.end() ? save::IntList{} : it->second;
  }
};

// The icon tag and amount a resource label shows.
inline std::string Tag(game::ResourceType t, int amount) {
  return "<sprite index=" + std::to_string(game::Index(t)) + "> " + std::to_string(amount);
}

}  // namespace eh::test

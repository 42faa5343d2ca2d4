/*
 * Builds the JSON of a campfire level, writes it to the test's data directory, starts it and gives
 * short access to its parts. CampfireBuildingJson extends the stocked building of the production
 * fixture, and CampfireSceneJson and kCampfireGameData supply the objects and registry entries it
 * refers to. StartCampfire fills the store first, then writes and starts the level, because saved
 * values are applied at load. The accessors look things up in the running scene, so they need a
 * started level.
 */
#pragma once
// A level with a campfire for the defence's tests: the building keyed "Campfire" with a price
// table of four levels over WOOD (3, 4, 5, 0), its log storage (capacities 0, 4, 6, 8; nine
// pieces) 5 m behind it, its upgrade zone 3 m in front; health 30, 30, 50, 80 by level and 20 s
// a log. A gauge, the lighting (a sun and one overlay), a camera looking down at the base like
// the game's, and the campfire's indicator over it. The player stands 20 m away.
#include <functional>
#include <string>

#include "engine/anim/animator.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/ui/image.h"
#include "game/ambience/light_controller.h"
#include "game/defence/campfire.h"
#include "game/defence/campfire_main_canvas.h"
#include "game/defence/light_bar.h"
#include "game/economy/production_fixture.h"
#include "game/ui/health_progress_bar.h"

namespace eh::test {

// Both colours are pasted between quotes into the LightController's JSON by CampfireSceneJson.
inline constexpr const char* kDayLight = "#fff0d0";
inline constexpr const char* kNightLight = "#304070";

// The campfire building; `campfire` is merged into its Campfire component, then `edit` may
// change the whole object.
inline std::string CampfireBuildingJson(const std::string& campfire = "{}",
                                        const std::function<void(content::Json&)>& edit = nullptr) {
  // The four price rows make levels 0 to 3. Everything listed by level has to match that count:
  // the capacities here, and the health and fire lists below.
  StockedBuilding building;
  building.key = "Campfire";
  building.type = "CAMPFIRE";
  building.rows = {"[3]", "[4]", "[5]", "[0]"};
  building.stockCapacities = "[0, 4, 6, 8]";
  building.pieces = 9;
  content::Json b = content::Json::parse(StockedBuildingJson(building));
  // The Building is the first component, and "." points to its own object, where the Campfire
  // component is added below. The campfire names the building in the same way, as the load demands
  // that both name each other.
  b["components"][0]["campfire"] = ".";
  content::Json fire = content::Json::parse(R"({"type": "Campfire", "enabled": false, "building": ".",
      "storage": "./Storage", "lightBar": "/Gauge", "progressCanvas": "./Progress",
      "logEatingProgressBar": "./Progress/Log", "blackSmoke": "./Smoke", "brokenParticles": "./Broken",
      "campfireProgressBar": "./Progress/Health", "animator": "./Progress/Warning",
      "warningIcon": "./Progress/Warning", "progressBar": "./Progress/Log/Fill", "burnSpeed": 20,
      "healthByLevel": [30, 30, 50, 80],
      "fireParticlesByLevel": [null, "./Levels/L1/Fire", "./Levels/L2/Fire", "./Levels/L3/Fire"],
      "upgradeAreaModel": "./UpgradeZone/Model", "fixAreaModel": "./UpgradeZone/Fix",
      "needsToBeHideWhenBroken": ["./Decor"], "audioSource": ".",
      "destroyedSound": "campfire_destroyed", "getDamageSound": "campfire_hit",
      "normalWaypoint": "./Indicator/Normal", "noLogsWaypoint": "./Indicator/NoLogs",
      "zombieWaypoint": "./Indicator/Attack"})");
  // The merge works key by key: a given healthByLevel replaces the whole list, and keys that are
  // not given keep the values above.
  fire.update(content::Json::parse(campfire));
  // Appended behind the Building, which has to stay at index 0 for the line above and for edits
  // that use that index.
  b["components"].push_back(fire);
  b["components"].push_back(content::Json::parse(R"({"type": "AudioSource"})"));
  // Starts at 1 because level 0 has no fire, matching the null that opens fireParticlesByLevel.
  // The first child is the Levels object, and each fire is created inactive at the path the
  // component names, such as ./Levels/L1/Fire.
  for (size_t level = 1; level < 4; ++level)
    b["children"][0]["children"][level]["children"] = content::Json::parse(R"([{"name": "Fire", "active": false}])");
  // The zone comes from the stocked building and gets the second model that fixAreaModel points
  // to.
  for (content::Json& child : b["children"]) {
    if (child["name"] == "UpgradeZone")
      child["children"].push_back(content::Json::parse(R"({"name": "Fix", "active": false})"));
  }
  // The names and nesting of these parts must agree with the paths in the Campfire component
  // above; ./Progress/Log/Fill, for example, is found through three of them. They are appended, so
  // Levels remains the first child.
  for (const char* part : {
           R"({"name": "Progress", "active": false, "children": [
             {"name": "Health", "components": [{"type": "RectTransform", "sizeDelta": [100, 20]},
               {"type": "HealthProgressBar", "greenMask": "./Green", "orangeMask": "./Orange",
                "healthText": "./Number", "width": 100}],
              "children": [
               {"name": "Green", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1]}]},
               {"name": "Orange", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1]}]},
               {"name": "Number", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
             {"name": "Log", "children": [
               {"name": "Fill", "components": [{"type": "RectTransform"}, {"type": "Image", "imageType": "Filled"}]}]},
             {"name": "Warning", "active": false, "components": [
               {"type": "Animator", "controller": "animators/test_blink", "enabled": false}]}]})",
           R"({"name": "Smoke", "active": false})",
           R"({"name": "Broken", "components": [{"type": "ParticleSystem", "playOnAwake": false, "looping": false,
             "duration": 0.2, "rateOverTime": 0, "bursts": [{"time": 0, "count": 3}]}]})",
           R"({"name": "Decor"})",
           R"({"name": "Indicator", "position": [0, 3, 0], "components": [
             {"type": "CampfireMainCanvas", "pointsToCheck": ["../Levels"]}],
            "children": [{"name": "Normal"}, {"name": "NoLogs", "active": false}, {"name": "Attack", "active": false}]})",
       }) {
    b["children"].push_back(content::Json::parse(part));
  }
  // Runs last, so that an edit sees the complete building, the indicator included, and nothing
  // overwrites its changes.
  if (edit) edit(b);
  return b.dump();
}

// Bare members without braces, because the text is placed inside the GameData component. A test
// that replaces it has to supply each entry it still needs.
inline constexpr const char* kCampfireGameData =
    R"("campfire": "Slots/Campfire/Campfire", "lightController": "Lighting", "mainCamera": "Camera")";

// The gauge, the lighting and the camera, as level roots.
inline std::string CampfireSceneJson() {
  // The result is a list of objects separated by commas, without brackets, so a caller can append
  // another one starting with a comma. The raw string is closed and reopened around the two
  // colours, and the quotes at these seams belong to the JSON.
  return std::string(R"({"name": "Gauge", "components": [
      {"type": "LightBar", "logsAmount": "./Logs", "logProgresBar": "./Bar", "redBg": "./Red",
       "activeCampfireIcon": "./Lit", "inactiveCampfireIcon": "./Out", "arrow": "./Needle", "warningAnim": "./Red"}],
     "children": [
      {"name": "Logs", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
      {"name": "Bar", "components": [{"type": "RectTransform"}, {"type": "Image", "imageType": "Filled"}]},
      {"name": "Red", "active": false, "components": [
        {"type": "Animator", "controller": "animators/test_blink", "enabled": false}]},
      {"name": "Lit"}, {"name": "Out", "active": false}, {"name": "Needle"}]},
    {"name": "Lighting", "components": [{"type": "LightController", "light": "Sun", "sprites": ["Shade/Image"],
      "dayLight": ")") +
         kDayLight + R"(", "nightLight": ")" + kNightLight + R"(",
      "nightAmbientSky": "#202840", "nightAmbientGround": "#101018", "fog": "Sun", "sceneCamera": "Camera",
      "nightFog": "#181c28"}]},
    {"name": "Sun", "components": [{"type": "Light", "color": "#ffffff", "ambientSky": "#8090a0",
      "ambientGround": "#605040"}, {"type": "Fog", "fog": {"enabled": true, "color": "#a0c0d0"}}]},
    {"name": "Shade", "components": [{"type": "Canvas"}], "children": [
      {"name": "Image", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]},
    {"name": "Camera", "position": [0, 15, -19], "rotation": [50, 0, 0], "components": [
      {"type": "Camera", "fieldOfView": 60, "backgroundColor": "#a0c0d0"}]})";
}

// Adds the campfire level to the production fixture. Use StartCampfire for a valid level with a
// saved state, or WriteCampfireLevel followed by Start for content that is expected to fail.
struct CampfireFixture : ProductionFixture {
  // Starts the level with the campfire at `level` holding `logs` in its storage, and the saved
  // `health` (none: nothing saved). The tutorial is over unless `tutorialStep` says otherwise.
  void StartCampfire(int32_t level, int32_t logs, float health = -1, int32_t tutorialStep = 15,
                     const std::string& campfire = "{}") {
    store().Save("buildingLevels", save::IntMap{{"Campfire", level}, {"Firework", 0}});
    store().Save("buildingStorageLoad", save::IntMap{{"Campfire", logs}});
    // A negative health writes nothing, while 0 is stored as a real value. An older entry is not
    // removed here, so a second call without a health leaves the stored one in place.
    if (health >= 0) store().Save("campfireHealth", health);
    store().Save("currentTutorialStep", tutorialStep);
    WriteCampfireLevel(CampfireBuildingJson(campfire));
    Start(1);
    // This ends only the helper on failure; the calling test carries on unless it checks for that.
    ASSERT_TRUE(levelErrors().empty()) << levelErrors().front();
  }
  // Writes the level with `building` (JSON) in the campfire's slot.
  void WriteCampfireLevel(const std::string& building, const std::string& objects = CampfireSceneJson(),
                          const std::string& gameData = kCampfireGameData) {
    // The level refers to the blink controller and to the product templates by name, so they are
    // written along with it, before any start.
    WriteBlink();
    WriteProducts();
    WriteEconomyLevel(SlotJson("Campfire", 0, building), objects, gameData);
  }
  void WriteBlink() {
    // One looping state that grows the object to 1.3 times its width and height at 0.3 s and
    // brings it back at 0.6 s, so the loop has no jump. The gauge and the campfire's warning share
    // it.
    dir().Write("data/animators/test_blink.json", R"({"states": [{"name": "blink", "clip": "blink"}],
      "clips": [{"name": "blink", "length": 0.6, "loop": true, "tracks": [{"path": "", "property": "scale",
        "keys": [[0, 1, 1, 1], [0.3, 1.3, 1.3, 1], [0.6, 1, 1, 1]]}]}]})");
  }

  // The accessors below start here or at the scene and follow the references wired in the JSON, so
  // they also check nothing for null. A level that was refused at load is not fit for them.
  game::Building& campfireBuilding() { return building("Campfire", "Campfire"); }
  game::Campfire& campfire() { return *campfireBuilding().campfire; }
  game::Storage& logs() { return *campfireBuilding().storage; }
  game::LightBar& gauge() { return *campfire().lightBar; }
  game::LightController& lighting() { return game::LightController::Get(); }
  render::Light& sun() { return *lighting().light; }
  ui::Image& shade() { return *lighting().sprites[0]; }
  game::CampfireMainCanvas& indicator() {
    return *scene().Find("Slots/Campfire/Campfire/Indicator")->GetComponent<game::CampfireMainCanvas>();
  }
  // The path is relative to the campfire building, as in "Progress/Health", and must name an
  // existing object.
  GameObject& part(const std::string& path) { return *scene().Find("Slots/Campfire/Campfire/" + path); }
  bool Shown(const std::string& path) { return part(path).activeSelf(); }
  // "normal", "noLogs", "attack" or "none" (or several, joined by "+").
  std::string Waypoint() {
    // Checks the three waypoints in a fixed order, so the text can be compared directly. If Normal
    // and Attack are both active, the result is "normal+attack", which lets a test notice two
    // waypoints shown at once.
    std::string out;
    for (const auto& [name, path] : {std::pair{"normal", "Indicator/Normal"}, std::pair{"noLogs", "Indicator/NoLogs"},
                                     std::pair{"attack", "Indicator/Attack"}}) {
      if (Shown(path)) out += (out.empty() ? "" : "+") + std::string(name);
    }
    return out.empty() ? "none" : out;
  }
  float SavedHealth() {
    // Returns -1 for a missing key, which keeps "nothing saved" apart from a saved health of 0.
    auto saved = store().Load<float>("campfireHealth");
    return saved ? *saved : -1;
  }
  int32_t SavedLevel() {
    // Returns -1 only if the whole map is missing. A map without a Campfire entry makes at()
    // throw.
    auto saved = store().Load<save::IntMap>("buildingLevels");
    return saved ? saved->at("Campfire") : -1;
  }
  std::string HealthShown() { return part("Progress/Health/Number").GetComponent<ui::Text>()->text(); }
  // Medium-impact pulses played so far.
  int MediumPulses() {
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise. The count covers the whole recording, so
    // a test interested in one action compares the values before and after it.
    for (haptics::HapticPreset p : haptics().recorder().presets()) n += p == haptics::HapticPreset::MediumImpact;
    return n;
  }
  void GiveWood(int32_t amount) {
    // Sets the amount instead of adding to it, and bypasses BalanceChanged, so this call by itself
    // does not start the delayed balance save.
    data().resourcesBalance[static_cast<size_t>(game::Index(game::ResourceType::WOOD))] = amount;
  }
};

}  // namespace eh::test

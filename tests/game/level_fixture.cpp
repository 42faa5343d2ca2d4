/*
 * Gives level tests something to play: it puts levels together as JSON text, copies the game's
 * content into the fixture's temp folder and checks the errors that loading reported. The small
 * level grows from the inside out, buildings spliced into slots and slots into the level's roots,
 * as plain strings that nothing parses here. Files have to be in the folder before the fixture
 * starts a level, because each start makes a new content object on that folder. The errors are
 * those of the latest start.
 */
#include "game/level_fixture.h"

#include <algorithm>
#include <filesystem>

#include "app/options.h"

namespace eh::test {
namespace {
// Names the object after its `key`, so that a slot can point to it with a path. The strings go in
// unescaped and must hold no quotes or backslashes.
std::string Building(const std::string& key, const std::string& type, int levels) {
  std::string models;
  std::string prices;
  // Makes one model and one price list per level, with a comma before each but the first. With 3
  // levels the models are L0, L1 and L2 and the prices [3], [4] and [5], all in WOOD.
  for (int i = 0; i < levels; ++i) {
    models += std::string(i ? "," : "") + R"({"name": "L)" + std::to_string(i) + R"("})";
    prices += std::string(i ? "," : "") + "[" + std::to_string(3 + i) + "]";
  }
  return R"({"name": ")" + key + R"(", "components": [{"type": "Building", "buildingTitle": ")" + key +
         R"(", "buildingType": ")" + type + R"(", "levels": "./Levels", "resourceTypes": ["WOOD"],
          "resourcePrices": [)" +
         prices + R"(]}],
          "children": [{"name": "Levels", "children": [)" +
         models + "]}]}";
}

// A slot named after its id; with `key`, holding the authored building of that key.
std::string Slot(const std::string& id, const std::string& key = "", const std::string& type = "", int levels = 0,
                 const std::string& extra = "") {
  // The path starts at the slot, whose child carries the name `key`. `extra` follows inside the
  // same component, so it has to bring its own leading comma.
  const std::string assigned = key.empty() ? "" : R"(, "assignedBuilding": "./)" + key + R"(")";
  const std::string building = key.empty() ? "" : "," + Building(key, type, levels);
  return R"({"name": ")" + id + R"(", "components": [{"type": "BuildingSlot", "id": ")" + id +
         R"(", "selectBuildingArea": "./Select")" + assigned + extra + R"(}], "children": [{"name": "Select"})" +
         building + "]}";
}
}  // namespace

// Each fixture opens its own in-memory store, so no saved progress passes from one test to the
// next. A constructor cannot use the ASSERT macros, hence the recorded failure and the early
// return when the icons are missing.
LevelFixture::LevelFixture() : store_(save::Store::Open(":memory:")) {
  const std::filesystem::path icons = std::filesystem::path(app::ResolveAssetsDir({})) / "icons";
  if (!std::filesystem::is_directory(icons)) {
    ADD_FAILURE() << "the game's content folder has no icons at " << icons << " (EMBERHOLD_ASSETS names another)";
    return;
  }
  std::filesystem::copy(icons, dir_.path() / "icons", std::filesystem::copy_options::recursive);
}

// Looks for each kind in quotes anywhere in the text, so a longer name that merely contains the
// kind does not count. Empty `objects` yield all three. Each piece starts with a comma and can
// only follow an earlier root.
std::string DefaultSingletons(const std::string& objects) {
  auto brings = [&](const char* kind) { return objects.find("\"" + std::string(kind) + "\"") != std::string::npos; };
  std::string out;
  if (!brings("GUIController")) out += R"(, {"name": "HUD", "components": [{"type": "GUIController"}]})";
  if (!brings("AnalyticsManager")) out += R"(, {"name": "Analytics", "components": [{"type": "AnalyticsManager"}]})";
  if (!brings("LightController")) out += R"(, {"name": "Lighting", "components": [{"type": "LightController"}]})";
  return out;
}

// Passes when any error contains `part`, with case counting. On failure the message shows the
// number of errors and the first of them.
void LevelFixture::ExpectLevelError(const std::string& part) const {
  const std::vector<std::string>& errors = levelErrors();
  const bool found = std::any_of(errors.begin(), errors.end(),
                                 [&](const std::string& e) { return e.find(part) != std::string::npos; });
  EXPECT_TRUE(found) << "expected \"" << part << "\" among " << errors.size() << " errors"
                     << (errors.empty() ? "" : ", first: " + errors.front());
}

// A file that cannot be read or parsed fails the test but does not stop it, and the caller still
// gets a value back.
content::Json LevelFixture::ReadLevel(int n) const {
  content::Json level;
  std::string error;
  const std::string path = (dir_.path() / ("levels/level" + std::to_string(n) + ".json")).string();
  EXPECT_TRUE(content::TemplateLibrary::ReadJsonFile(path, level, error)) << error;
  return level;
}

void LevelFixture::CopyShipped() {
  const std::string assets = app::ResolveAssetsDir({});
  ASSERT_TRUE(std::filesystem::is_directory(assets))
      << "the game's content folder " << assets << " is not there (EMBERHOLD_ASSETS names another)";
  // Overwriting is needed because the constructor has already put the icons there, and without it
  // the copy throws on the first existing file. It also means that a level the test rewrote under
  // a shipped name is the shipped one again afterwards.
  std::filesystem::copy(assets, dir_.path(),
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

// The errors are read after the start, since starting replaces the content object that holds them.
void LevelFixture::StartShipped(int level) {
  CopyShipped();
  Start(level);
  ASSERT_TRUE(levelErrors().empty()) << levelErrors().front();
}

// The mask's anchors span its parent with no extra size, so it is as large as the bar, 400 by 40.
// The loader's `width` repeats that 400, so change the two together.
void LevelFixture::WriteLoadingScene() {
  dir_.Write("scenes/loading.json", R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Bar", "components": [{"type": "RectTransform", "sizeDelta": [400, 40]}], "children": [
        {"name": "Mask", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                         "sizeDelta": [0, 0]}, {"type": "Mask"}]}]}]},
    {"name": "Loader", "components": [{"type": "LoadingScene", "mask": "Canvas/Bar/Mask", "width": 400}]}]})");
}

std::string SmallLevel(const std::string& extraSlots, const std::string& extraObjects) {
  // The second turret slot passes an empty key only to reach `extra`: it gets `minWave` but no
  // building.
  const std::string slots =
      Slot("Campfire", "Campfire", "CAMPFIRE", 3) + "," + Slot("Firework", "Firework", "FIREWORK", 3) + "," +
      Slot("Sawmill", "Sawmill", "SAWMILL", 2, R"(, "buildingNeeded": "Campfire")") + "," + Slot("TURRET_Slot_1") +
      "," + Slot("TURRET_Slot_2", "", "", 0, R"(, "minWave": 2)") + (extraSlots.empty() ? "" : "," + extraSlots);
  // The paths in GameData must match the names below: Slots/Firework/Firework is the slot and then
  // the building inside it. `extraObjects` comes without a leading comma, which is added here, and
  // a singleton it brings is left out of the defaults.
  return R"({"name": "Test level", "objects": [
    {"name": "Systems", "components": [
      {"type": "PlayerData", "timeToSave": 1},
      {"type": "SavingManager"},
      {"type": "GameData", "buildingSlots": "Slots", "fireworkBuilding": "Slots/Firework/Firework",
       "levelChests": ["Chests/Chest1", "Chests/Chest2"]}]},
    {"name": "Slots", "children": [)" +
         slots + R"(]},
    {"name": "Chests", "children": [
      {"name": "Chest1", "components": [{"type": "Chest", "chestID": "c1", "coinsAmount": 5}]},
      {"name": "Chest2", "components": [{"type": "Chest", "chestID": "c2", "coinsAmount": 3}]}]})" +
         DefaultSingletons(extraObjects) + (extraObjects.empty() ? "" : "," + extraObjects) + "]}";
}

}  // namespace eh::test

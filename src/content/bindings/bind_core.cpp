/*
 * Describes to the component registry how the player's data, saving, the joystick display,
 * resource counters, the loading scene and the shared GameData are filled from content. For each
 * type BindCore registers a name, ties JSON keys to members and, where values can be wrong, adds a
 * rule that sees the whole component. GameData holds by far the most references, and other checks
 * build on it: CheckAmbienceLevel reports a level whose sound or music manager it does not name.
 */
#include "content/bindings/bindings.h"
#include "content/bindings/game_records.h"
#include "content/template_library.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/ambience/game_audio_manager.h"
#include "game/ambience/light_controller.h"
#include "game/ambience/music_manager.h"
#include "game/core/game_data.h"
#include "game/core/loading_scene.h"
#include "game/core/player_data.h"
#include "game/core/saving_manager.h"
#include "game/defence/campfire.h"
#include "game/defence/wave_controller.h"
#include "game/economy/building.h"
#include "game/economy/locked_area.h"
#include "game/gathering/chest.h"
#include "game/player/camera_movement.h"
#include "game/player/player_audio_manager.h"
#include "game/player/player_canvas.h"
#include "game/player/player_controller.h"
#include "game/player/player_movement.h"
#include "game/ui/joystick_display.h"
#include "game/ui/resource_block.h"
#include "game/ui/turret_panel.h"

namespace eh::content {

void BindCore(ComponentRegistry& r) {
  using game::PlayerData;
  auto& pd = r.Register<PlayerData>("PlayerData");
  pd.Add("isDebug", &PlayerData::isDebug);
  pd.Add("tutorialOff", &PlayerData::tutorialOff);
  pd.Add("timeToSave", &PlayerData::timeToSave);
  pd.Add("playerCanvas", &PlayerData::playerCanvas);
  // Zero is allowed here; negative values alone are refused.
  pd.AddRule([](const PlayerData& d, ReadContext& c) {
    if (d.timeToSave < 0) c.Error("timeToSave is 0 or more seconds");
  });

  // No fields are added, so content gives this component by its type name alone.
  r.Register<game::SavingManager>("SavingManager");

  using game::JoystickDisplay;
  auto& jd = r.Register<JoystickDisplay>("JoystickDisplay");
  jd.Add("background", &JoystickDisplay::background);
  jd.Add("knob", &JoystickDisplay::knob);

  using game::ResourceBlock;
  auto& rb = r.Register<ResourceBlock>("ResourceBlock");
  rb.Add("icon", &ResourceBlock::icon);
  rb.Add("amount", &ResourceBlock::amount);
  rb.Add("resourceType", &ResourceBlock::resourceType);

  using game::LoadingScene;
  auto& ls = r.Register<LoadingScene>("LoadingScene");
  ls.Add("mask", &LoadingScene::mask);
  ls.Add("width", &LoadingScene::width);

  using game::GameData;
  // The references below have no rule that demands them; the rule at the end looks at three lists
  // and nothing else.
  auto& gd = r.Register<GameData>("GameData");
  gd.Add("playerController", &GameData::playerController);
  gd.Add("playerMovement", &GameData::playerMovement);
  gd.Add("waveController", &GameData::waveController);
  gd.Add("playerAudioManager", &GameData::playerAudioManager);
  // May stay empty in a level without a GameAudioManager. Once the level has one, CheckSounds
  // requires this field, and CheckMusic does the same for musicManager.
  gd.Add("gameAudioManager", &GameData::gameAudioManager);
  gd.Add("musicManager", &GameData::musicManager);
  gd.Add("cameraMovement", &GameData::cameraMovement);
  gd.Add("mainCamera", &GameData::mainCamera);
  // Not the same key as campFire further down. The two differ in one capital letter and fill
  // different members, so content must match the case.
  gd.Add("campfire", &GameData::campfire);
  gd.Add("lightController", &GameData::lightController);
  gd.Add("onTopCamera", &GameData::onTopCamera);
  gd.Add("buildingSlots", &GameData::buildingSlots);
  gd.Add("buildingPrefabs", &GameData::buildingPrefabs);
  gd.Add("buildingAreaResourceItem", &GameData::buildingAreaResourceItem);
  gd.Add("lootResourcePrefabs", &GameData::lootResourcePrefabs);
  gd.Add("resourcesSmallItemPrefabs", &GameData::resourcesSmallItemPrefabs);
  gd.Add("levelUpParticles", &GameData::levelUpParticles);
  gd.Add("turretsList", &GameData::turretsList);
  gd.Add("turretTypeIcons", &GameData::turretTypeIcons);
  gd.Add("campFire", &GameData::campFire);
  gd.Add("ChestPrefab", &GameData::ChestPrefab);
  gd.Add("levelChests", &GameData::levelChests);
  gd.Add("fireworkBuilding", &GameData::fireworkBuilding);
  gd.Add("lockedAreas", &GameData::lockedAreas);
  gd.Add("tutorialController", &GameData::tutorialController);
  gd.AddRule([](const GameData& g, ReadContext& c) {
    // An empty list is accepted as not given; any other length must match the count exactly. With
    // a count of 6, a list of five gives "needs one entry per ResourceType (6), has 5". The helper
    // is also used for turret types, and for a count other than 6 the message says "value".
    auto sixOrNone = [&](size_t n, const char* field, int want) {
      if (n != 0 && n != static_cast<size_t>(want)) {
        c.Error(std::string(field) + " needs one entry per " + (want == 6 ? "ResourceType" : "value") + " (" +
                std::to_string(want) + "), has " + std::to_string(n));
      }
    };
    // The wanted lengths come from the game's own counts, so raising a count makes filled lists of
    // the old length an error until content is extended.
    sixOrNone(g.lootResourcePrefabs.size(), "lootResourcePrefabs", game::kResourceTypeCount);
    sixOrNone(g.resourcesSmallItemPrefabs.size(), "resourcesSmallItemPrefabs", game::kResourceTypeCount);
    sixOrNone(g.turretTypeIcons.size(), "turretTypeIcons", game::kTurretTypeCount);
  });
}

}  // namespace eh::content

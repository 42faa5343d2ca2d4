// The rules a whole level must keep, beyond what each component checks of its own fields: each
// subsystem's, in the order below. A new subsystem adds its rules file beside its bindings and
// one line here.
#include "content/bindings/bindings.h"
#include "content/level_builder.h"
#include "content/level_check.h"
#include "game/core/game_data.h"

namespace eh::content {
namespace {

using LevelRules = void (*)(const LevelCheck& level);
constexpr LevelRules kSubsystemRules[] = {
    CheckCoreLevel,     CheckEconomyLevel,  CheckProductionLevel, CheckGatheringLevel,
    CheckAmbienceLevel, CheckCampfireLevel, CheckDefenceLevel,    CheckHudLevel,
    CheckTurretLevel,   CheckTutorialLevel,
};

}  // namespace

void CheckLevelRules(Scene& scene, const std::string& file, std::vector<std::string>& errors) {
  std::vector<game::GameData*> registries;
  for (GameObject* root : scene.roots()) {
    for (game::GameData* g : root->GetComponentsInChildren<game::GameData>(true)) registries.push_back(g);
  }
  // Every other rule reads the level through its one registry.
  if (registries.size() != 1) {
    errors.push_back(file + ": a level holds exactly one GameData, this one has " + std::to_string(registries.size()));
    return;
  }
  const LevelCheck level(scene, *registries[0], file, errors);
  for (LevelRules rules : kSubsystemRules) rules(level);
}

}  // namespace eh::content

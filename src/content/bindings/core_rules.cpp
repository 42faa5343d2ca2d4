// What every level holds for the game core: one of each singleton and the slots' parent.
#include "content/bindings/bindings.h"
#include "content/level_check.h"
#include "engine/core/format.h"
#include "game/ambience/light_controller.h"
#include "game/analytics/analytics_manager.h"
#include "game/core/game_data.h"
#include "game/core/player_data.h"
#include "game/core/saving_manager.h"
#include "game/ui/gui_controller.h"

namespace eh::content {
namespace {

// T selects the components to count, while name only appears in the message, so the two must be
// kept matching by hand at each call. Zero fails as well as two or more, and the message gives the
// number found.
template <class T>
void ExactlyOne(const LevelCheck& level, std::string_view name) {
  const size_t n = level.AllOf<T>().size();
  if (n != 1) level.Error(Format("a level holds exactly one {}, this one has {}", name, n));
}

}  // namespace

void CheckCoreLevel(const LevelCheck& level) {
  ExactlyOne<game::PlayerData>(level, "PlayerData");
  ExactlyOne<game::SavingManager>(level, "SavingManager");
  ExactlyOne<game::GUIController>(level, "GUIController");
  ExactlyOne<game::AnalyticsManager>(level, "AnalyticsManager");
  ExactlyOne<game::LightController>(level, "LightController");
  // Tests only that the parent is set; the slots' ids and buildings are checked by CheckSlots.
  if (!level.gameData().buildingSlots) level.Error("GameData needs its buildingSlots parent");
}

}  // namespace eh::content

// What a level's HUD needs: popups that wait hidden until their moment, a way out of every
// popup that pauses the game, a wave bar that can build its blocks, settings switches and a
// joystick hint that the controller knows.
#include "content/bindings/bindings.h"
#include "content/level_check.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/gui_controller.h"
#include "game/ui/joystick_tutorial.h"
#include "game/ui/new_wave_popup.h"
#include "game/ui/settings_panel.h"
#include "game/ui/wave_progress_bar.h"
#include "game/ui/wave_progress_block.h"

namespace eh::content {
namespace {

// Climbs the parent chain starting at the object itself, so an object counts as within itself. A
// root's null parent ends the loop with false.
bool Within(const GameObject& object, const GameObject& ancestor) {
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    if (t == &ancestor.transform()) return true;
  }
  return false;
}

// An unset popup is accepted without an error. The button is asked for only when `pauses` is true;
// the inactive start is asked for either way.
void CheckPopup(const LevelCheck& level, const GameObject* popup, const char* field, bool pauses) {
  if (!popup) return;
  const std::string what = std::string("GUIController's ") + field + " ('" + popup->name() + "')";
  if (popup->activeSelf()) level.Error(what + " must start inactive: it shows only at its moment");
  // The game is paused under it; without a button the player could never go on.
  if (pauses && popup->GetComponentsInChildren<ui::Button>(true).empty()) {
    level.Error(what + " pauses the game and needs a Button to close it");
  }
}

void CheckController(const LevelCheck& level, const game::GUIController& gui) {
  // newWavePopup refers to a component, so its object is taken only after the null test; the other
  // three refer to objects directly. It passes false because this popup is not held to have a
  // button.
  CheckPopup(level, gui.newWavePopup ? &gui.newWavePopup->gameObject() : nullptr, "newWavePopup", false);
  CheckPopup(level, gui.waveCompletePopup.get(), "waveCompletePopup", true);
  CheckPopup(level, gui.waveFailedPopup.get(), "waveFailedPopup", true);
  CheckPopup(level, gui.levelCompletePopup.get(), "levelCompletePopup", true);

  const auto panels = level.AllOf<game::SettingsPanel>();
  // The reference is required only when the level holds a SettingsPanel, so a level without one
  // may leave it unset.
  if (!panels.empty() && !gui.settingsPanel) {
    level.Error("the level has a SettingsPanel: GUIController's settingsPanel must name it");
  }
  for (const game::SettingsPanel* panel : panels) {
    const std::string name = panel->gameObject().name();
    // One error covers the three controls, so a panel lacking two of them is reported once.
    if (!panel->musicOnBtn || !panel->soundOnBtn || !panel->vibrationsOnBtn) {
      level.Error("SettingsPanel '" + name +
                  "' needs the on control of each switch (musicOnBtn, soundOnBtn, "
                  "vibrationsOnBtn)");
    }
  }

  for (const game::JoystickTutorial* hint : level.AllOf<game::JoystickTutorial>()) {
    const GameObject* shown = gui.joystickTutorial.get();
    // An unset joystickTutorial fails for each hint found, while a level without hints may leave
    // it unset.
    if (!shown || !Within(hint->gameObject(), *shown)) {
      level.Error("JoystickTutorial on '" + hint->gameObject().name() +
                  "' must lie on or under GUIController's joystickTutorial, which shows and hides it");
    }
  }
}

void CheckWaveBars(const LevelCheck& level) {
  for (const game::WaveProgressBar* bar : level.AllOf<game::WaveProgressBar>()) {
    const std::string what = "WaveProgressBar on '" + bar->gameObject().name() + "'";
    if (!bar->blocksWrapper) level.Error(what + " needs its blocksWrapper, the blocks' parent");
    if (!bar->progressBlockPrefab) {
      level.Error(what + " needs its progressBlockPrefab");
      // The check below dereferences the prefab, so a bar without one stops here and the loop goes
      // on to the next bar.
      continue;
    }
    // The block is looked up on an inspection copy of the prefab, not on the prefab itself. The
    // callback holds `what` and `bar` by reference, so it must run before this iteration ends.
    level.InspectCopy(*bar->progressBlockPrefab, [&](GameObject& copy) {
      const auto* block = copy.GetComponent<game::WaveProgressBlock>();
      if (!block) {
        level.Error(what + ": progressBlockPrefab ('" + bar->progressBlockPrefab->name() +
                    "') needs a WaveProgressBlock on its root");
      } else if (!block->blockTransform || !block->orangeProgress) {
        level.Error(what + ": the WaveProgressBlock of '" + bar->progressBlockPrefab->name() +
                    "' needs its blockTransform and orangeProgress");
      }
    });
  }
}

}  // namespace

void CheckHudLevel(const LevelCheck& level) {
  // The popup, settings panel and joystick hint rules hang on a GUIController, so they do not run
  // in a level without one. Wave bars are checked regardless.
  for (const game::GUIController* gui : level.AllOf<game::GUIController>()) CheckController(level, *gui);
  CheckWaveBars(level);
}

}  // namespace eh::content

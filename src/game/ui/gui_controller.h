#pragma once
// The level's screen interface: the balance block at the top of the screen, the turret and
// settings panels, the four wave popups, the red damage frame and the joystick hint. Other parts
// of the game call it on their events; the popups' buttons call its hide operations.
//
// A wave ends in one popup: won (wave complete, or level complete after the level's last wave)
// or failed. Each opens 2 s after the wave's end and pauses the game (time scale 0) until its
// button closes it; the new-wave popup opens 2 s after the launch and does not pause.
//
// Pitfalls:
// - Only the first end of a wave opens a popup: while one is on its way or open, another
//   failure or win is ignored (the player dying after the campfire fell, or the reverse).
// - A close acts once: a second tap on the same button in one frame does nothing more.
// - The drawn-on-top camera (onTopCamera of GameData) hides while any panel or popup is open.
#include <cstdint>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/tween/sequence.h"
#include "game/core/enums.h"
#include "game/core/singleton.h"

namespace eh::ui {
class Image;
}

namespace eh::game {

class NewWavePopup;
class SelectBuildingArea;
class SettingsPanel;
class TurretPanel;

class GUIController : public Component {
 public:
  static inline Ref<GUIController> guiController;
  // The level's HUD.
  static GUIController& Get() { return CheckedSingleton(guiController, "GUIController"); }

  Ref<GameObject> resourcesBlock;  // child i is the ResourceBlock of resource i
  Ref<TurretPanel> turretPanel;
  Ref<SettingsPanel> settingsPanel;
  Ref<NewWavePopup> newWavePopup;
  Ref<GameObject> waveCompletePopup;                  // after a won wave that is not the level's last
  Ref<GameObject> waveFailedPopup;                    // after a lost wave
  Ref<GameObject> levelCompletePopup;                 // after the level's last wave
  Ref<ui::Image> damageFrame;                         // full-screen red frame, flashed when the player is hit
  Ref<GameObject> joystickTutorial;                   // the joystick hint
  Ref<SelectBuildingArea> currentSelectBuildingArea;  // the select zone whose turret panel is open
  RoutineHandle delayedCoroutine;                     // the wave-failed routine, while it runs
  bool isPlayerDied = false;                          // the open wave-failed popup came from the player's death

  void Awake() override;
  // The level starts with the turret panel closed and the damage frame clear.
  void Start() override;
  // Leaves the level once the level-complete button asked for it.
  void Update() override;

  // --- the balance block
  // Refreshes every entry of the balance block.
  void Init();
  // Shows the entry of a resource the player holds (with its amount), hides it at 0 or less.
  void UpdateBalance(ResourceType _resourceType);
  // A HUD control for testing the economy: +100 of every resource.
  void CheatResources();

  // --- panels
  // Opens the turret panel for the slot of `_area`, with the camera flying to the slot.
  void ShowTurretPanel(SelectBuildingArea* _area);
  // Closes the panel; the camera flies back to the player.
  void CloseTurretPanel();
  // Opens the settings panel, its switches as the settings stand. The game goes on under it.
  void ShowSettingsPanel();
  void CloseSettingsPanel();

  // --- wave popups
  // The launch zone fired: 2 s later the new-wave popup opens (and starts the wave 4 s after
  // that); 5.2 s after the launch the wave-started sound plays.
  void ShowNewWavePopup();
  // The wave starts: the new-wave popup closes.
  void HideNewWavePopup();
  // A won wave that is not the level's last: 2 s later its popup opens and the game pauses.
  void ShowWaveCompletePopup();
  // The level's last wave is won: 2 s later the level-complete popup opens and the game pauses.
  void ShowLevelCompletePopup();
  // A lost wave, by the player's death (`_isPlayer`) or the campfire's fall: the camera shows
  // what happened, the failure sound follows 1 s later and the popup 1 s after that, pausing the
  // game and freezing the player.
  void ShowWaveFailedPopup(bool _isPlayer);
  // The wave-complete popup's button: the game goes on, the world is cleared, the wave's chest
  // is placed and the firework's refill zone is offered again.
  void HideWaveCompletePopup();
  // The wave-failed popup's button: the game goes on, the world is cleared, the refill zone is
  // offered again and the player is free; a dead player (whatever ended the wave) respawns.
  void HideWaveFailedPopup();
  // The level-complete popup's button: in this frame's update the level's progress is dropped
  // and the next level loads through the loading scene. Any number of taps move on once.
  void MoveToNextLevel();

  // --- the rest
  // The player was hit: the damage frame flashes (full at once, held 0.1 s, gone over 0.25 s).
  void GetDamage();
  // Shows or hides the joystick hint.
  void ShowHideJoystickTutorial(bool _isActive);

  Routine NewWavePopupDelay();
  Routine WaveCompletePopupDelay(int32_t _wave);
  Routine LevelCompletePopupDelay();
  Routine WaveFailedPopupDelay(bool _isPlayer);

 private:
  // A wave's end is on its way to its popup, or its popup is open.
  bool WaveEndPending() const;
  void SetOnTopCamera(bool _shown);
  void SetPlayerFree(bool _free);

  input::ActionBinding closePanelOnBack_;     // Escape or the back button closes the open panel
  input::ActionBinding closeSettingsOnBack_;  // likewise for the settings panel
  RoutineHandle newWaveRoutine_;
  RoutineHandle waveWonRoutine_;  // the wave-complete or level-complete routine
  tween::Sequence damageFlash_;
  bool nextLevelAsked_ = false;
  bool leftLevel_ = false;
};

}  // namespace eh::game

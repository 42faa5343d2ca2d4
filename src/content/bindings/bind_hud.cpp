// The HUD's component kinds: the controller with its panels and popups, the wave bar, the
// settings switches and the joystick hint, and the operations their buttons call.
//   {"type": "Button", "onClick": {"target": "/HUD", "call": "GUIController.HideWaveCompletePopup"}}
#include "content/bindings/bindings.h"
#include "content/field_list.h"
#include "engine/anim/animator.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/ui/gui_controller.h"
#include "game/ui/joystick_tutorial.h"
#include "game/ui/keep_on_screen.h"
#include "game/ui/new_wave_popup.h"
#include "game/ui/settings_panel.h"
#include "game/ui/turret_panel.h"
#include "game/ui/wave_popup.h"
#include "game/ui/wave_progress_bar.h"
#include "game/ui/wave_progress_block.h"

namespace eh::content {

// Connects the HUD's components to content in two directions. Fields hand each component the
// objects, texts and animators it works with, and actions give its methods names that buttons can
// call. An action is found by its whole string, including the part before the dot, so the names
// below must agree with the "call" entries in content. Upper limits are checked in rules, because
// AtLeast covers only the lower end.
void BindHud(ComponentRegistry& r) {
  using game::GUIController;
  auto& gui = r.Register<GUIController>("GUIController");
  gui.Add("resourcesBlock", &GUIController::resourcesBlock);
  gui.Add("turretPanel", &GUIController::turretPanel);
  gui.Add("settingsPanel", &GUIController::settingsPanel);
  gui.Add("newWavePopup", &GUIController::newWavePopup);
  gui.Add("waveCompletePopup", &GUIController::waveCompletePopup);
  gui.Add("waveFailedPopup", &GUIController::waveFailedPopup);
  gui.Add("levelCompletePopup", &GUIController::levelCompletePopup);
  gui.Add("damageFrame", &GUIController::damageFrame);
  gui.Add("joystickTutorial", &GUIController::joystickTutorial);
  // The actions on the controller are the ones that open and close its panels and popups or move
  // the game on, so a button needs only the HUD object as its target and not the panel itself.
  r.RegisterAction("GUIController.CheatResources", &GUIController::CheatResources);
  r.RegisterAction("GUIController.CloseTurretPanel", &GUIController::CloseTurretPanel);
  r.RegisterAction("GUIController.ShowSettingsPanel", &GUIController::ShowSettingsPanel);
  r.RegisterAction("GUIController.CloseSettingsPanel", &GUIController::CloseSettingsPanel);
  r.RegisterAction("GUIController.HideWaveCompletePopup", &GUIController::HideWaveCompletePopup);
  r.RegisterAction("GUIController.HideWaveFailedPopup", &GUIController::HideWaveFailedPopup);
  r.RegisterAction("GUIController.MoveToNextLevel", &GUIController::MoveToNextLevel);

  using game::SettingsPanel;
  // Each setting has one button field but two actions. On and Off are separate calls and not a
  // toggle, so content decides which of them a given button makes.
  auto& settings = r.Register<SettingsPanel>("SettingsPanel");
  settings.Add("musicOnBtn", &SettingsPanel::musicOnBtn);
  settings.Add("soundOnBtn", &SettingsPanel::soundOnBtn);
  settings.Add("vibrationsOnBtn", &SettingsPanel::vibrationsOnBtn);
  r.RegisterAction("SettingsPanel.MusicOn", &SettingsPanel::MusicOn);
  r.RegisterAction("SettingsPanel.MusicOff", &SettingsPanel::MusicOff);
  r.RegisterAction("SettingsPanel.SoundOn", &SettingsPanel::SoundOn);
  r.RegisterAction("SettingsPanel.SoundOff", &SettingsPanel::SoundOff);
  r.RegisterAction("SettingsPanel.VibrationsOn", &SettingsPanel::VibrationsOn);
  r.RegisterAction("SettingsPanel.VibrationsOff", &SettingsPanel::VibrationsOff);

  // The hint reads the engine's joystick; nothing of it is authored.
  r.Register<game::JoystickTutorial>("JoystickTutorial");

  // On a world-space canvas: {"type": "KeepOnScreen", "margin": 0.02}
  using game::KeepOnScreen;
  // The lower bound is set on the field and the upper one in the rule below; together they allow 0
  // to 0.25, both ends included.
  auto& onScreen = r.Register<KeepOnScreen>("KeepOnScreen");
  onScreen.Add("margin", &KeepOnScreen::margin).AtLeast(0);
  onScreen.AddRule([](const KeepOnScreen& k, ReadContext& c) {
    // The margin is taken at both edges, so the largest value still leaves half of the screen's
    // width: 1 - 2 * 0.25 = 0.5. The example's 0.02 leaves 0.96.
    if (k.margin > 0.25f) c.Error("margin is the share of the screen's width kept clear at each edge: 0 to 0.25");
  });

  using game::NewWavePopup;
  auto& newWave = r.Register<NewWavePopup>("NewWavePopup");
  newWave.Add("animator", &NewWavePopup::animator);

  using game::WavePopup;
  auto& popup = r.Register<WavePopup>("WavePopup");
  popup.Add("numberText", &WavePopup::numberText);
  popup.Add("numberPrefix", &WavePopup::numberPrefix);
  popup.Add("rewardRow", &WavePopup::rewardRow);
  popup.Add("rewardText", &WavePopup::rewardText);
  popup.Add("panel", &WavePopup::panel);
  // Zero is allowed for both the scale and the time. The rule below adds the upper limit for
  // popFrom; popSeconds has none.
  popup.Add("popFrom", &WavePopup::popFrom).AtLeast(0);
  popup.Add("popSeconds", &WavePopup::popSeconds).AtLeast(0);
  popup.AddRule([](const WavePopup& p, ReadContext& c) {
    // Exactly 1 passes, which means the panel starts at its full scale.
    if (p.popFrom > 1) c.Error("popFrom is the panel's scale as it opens: 0 to 1");
  });

  using game::WaveProgressBar;
  auto& bar = r.Register<WaveProgressBar>("WaveProgressBar");
  bar.Add("waveNumberText", &WaveProgressBar::waveNumberText);
  bar.Add("progressBlockPrefab", &WaveProgressBar::progressBlockPrefab);
  bar.Add("blocksWrapper", &WaveProgressBar::blocksWrapper);
  bar.Add("rightChestWrapper", &WaveProgressBar::rightChestWrapper);
  bar.Add("leftChestWrapper", &WaveProgressBar::leftChestWrapper);
  bar.Add("leftChestClosed", &WaveProgressBar::leftChestClosed);
  bar.Add("leftChestOpened", &WaveProgressBar::leftChestOpened);
  bar.Add("rightChestLight", &WaveProgressBar::rightChestLight);
  // Neither width uses AtLeast(0), because that would accept 0 and both must be strictly above it.
  // The rule does the whole check instead.
  bar.Add("width", &WaveProgressBar::width);
  bar.Add("widthOfCurrentWave", &WaveProgressBar::widthOfCurrentWave);
  bar.AddRule([](const WaveProgressBar& b, ReadContext& c) {
    if (!(b.width > 0)) c.Error("width is the whole strip: above 0 UI units");
    // The negated comparison refuses zero, negative values and NaN alike.
    if (!(b.widthOfCurrentWave > 0) || b.widthOfCurrentWave > b.width) {
      // The current wave may fill the whole strip but not exceed it: with width 400, a value of
      // 400 passes and 401 fails. When width itself is 0, a positive value here is reported as
      // well, so one wrong width can give two messages. std::to_string prints the float with six
      // decimals, so the message shows 400.000000.
      c.Error("widthOfCurrentWave is the current wave's share of the strip: above 0 and at most width (" +
              std::to_string(b.width) + ")");
    }
  });

  using game::WaveProgressBlock;
  auto& block = r.Register<WaveProgressBlock>("WaveProgressBlock");
  block.Add("blockTransform", &WaveProgressBlock::blockTransform);
  block.Add("orangeProgress", &WaveProgressBlock::orangeProgress);
  block.Add("greenFinal", &WaveProgressBlock::greenFinal);
  block.Add("redBg", &WaveProgressBlock::redBg);
}

}  // namespace eh::content

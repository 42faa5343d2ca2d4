#pragma once
// The settings panel: three switches, music, sound and vibrations. Each switch is saved at once
// (all three keys, by SaveSettings) and takes effect at once: the music object goes on or off
// with music, playing sounds stop when sound goes off. The keys outlive the level.
//
// Each switch is a control whose "on" object (`musicOnBtn`...) lies over it and shows exactly
// while the setting is on: the off control calls the On operation, the on object the Off one.
#include "engine/core/game_object.h"

namespace eh::game {

class SettingsPanel : public Component {
 public:
  Ref<GameObject> musicOnBtn;
  Ref<GameObject> soundOnBtn;
  Ref<GameObject> vibrationsOnBtn;

  // Shows each switch as its setting stands; the music object is active exactly while music is on.
  void Init();

  // Music on: the music object shows and the normal track starts from its beginning.
  void MusicOn();
  // Music off: the music object hides, which silences it.
  void MusicOff();
  void SoundOn();
  // Sound off also stops every sound that plays now (not the music).
  void SoundOff();
  void VibrationsOn();
  void VibrationsOff();

 private:
  void SetSound(bool _on);
  void SetVibrations(bool _on);
};

}  // namespace eh::game

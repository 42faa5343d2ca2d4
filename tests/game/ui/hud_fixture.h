#pragma once
// Level 1 as shipped, with the campfire and the firework built and the tutorial over, so the
// HUD's popups run against the real scene: the player, the camera rig, the firework's refill
// zone, the music and the event sounds.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_input.h"
#include "engine/ui/ui_system.h"
#include "game/ambience/game_audio_manager.h"
#include "game/ambience/music_manager.h"
#include "game/economy/building.h"
#include "game/level_fixture.h"
#include "game/player/player_controller.h"
#include "game/ui/gui_controller.h"

namespace eh::test {

struct HudFixture : ::testing::Test, LevelFixture {
  void StartLevelOne() {
    store().Save("buildingLevels", save::IntMap{{"Campfire", 1}, {"Firework", 1}});
    store().Save("currentTutorialStep", 15);
    StartShipped();
    ui::UiSystem::Of(scene()).SetScreenSize({540, 960});
    runner().Frame();
  }

  game::GUIController& gui() { return *game::GUIController::guiController; }
  game::PlayerController& player() { return *gameData().playerController; }
  GameObject& onTopCamera() { return *gameData().onTopCamera; }
  game::Building& firework() { return *gameData().fireworkBuilding; }
  audio::AudioSource& soundSource() { return *gameData().gameAudioManager->audioSource; }
  audio::AudioSource& musicSource() { return *gameData().musicManager->audioSource; }
  float timeScale() { return runner().time().timeScale; }

  // The clip a source plays now, "" when it is silent.
  static std::string Playing(const audio::AudioSource& source) {
    return source.isPlaying() ? source.playingClip()->name() : "";
  }

  // Presses and releases the middle of `button` on the screen, as a finger does.
  void Tap(GameObject& button) {
    auto* rect = button.GetComponent<ui::RectTransform>();
    const ui::Canvas* canvas = button.GetComponentInParent<ui::Canvas>();
    ASSERT_TRUE(rect && canvas) << button.name();
    const auto corners = rect->GetCanvasCorners();
    const vec2 at = (corners[0] + corners[2]) * 0.5f * canvas->ScaleFactor({540, 960});
    ui::UiInput& in = ui::UiInput::Of(scene());
    ASSERT_TRUE(in.PointerDown(at, 1)) << "nothing to tap at the middle of " << button.name();
    in.PointerUp(at, 1);
  }

  // Runs frames for `seconds` of real time and gives, for each probe, the real time [s] from
  // now of the first frame at which it held (-1: never).
  std::vector<double> Timeline(const std::vector<std::function<bool()>>& probes, double seconds) {
    std::vector<double> at(probes.size(), -1);
    const double frame = runner().frameTime();
    for (double t = 0; t <= seconds + 1e-9; t += frame) {
      for (size_t i = 0; i < probes.size(); ++i) {
        if (at[i] < 0 && probes[i]()) at[i] = t;
      }
      runner().Frame();
    }
    return at;
  }
};

// A wait of `expected` seconds resumes in the first frame at which the time has passed.
inline void ExpectAt(double actual, double expected, const std::string& what) {
  EXPECT_TRUE(actual >= expected - 1e-6 && actual <= expected + 0.021)
      << what << " at " << actual << " s, expected " << expected << " s";
}

}  // namespace eh::test

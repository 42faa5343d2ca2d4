// The bot closes the popups that end a wave as a player does: it looks at the popup for a
// moment, then taps its button through the screen, and a level's last popup takes it on to the
// next level.
#include <gtest/gtest.h>

#include "app/autoplay/bot.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "engine/ui/ui_input.h"
#include "engine/ui/ui_system.h"
#include "game/level_fixture.h"
#include "game/player/player_controller.h"
#include "game/ui/gui_controller.h"

namespace eh::app::autoplay {
namespace {

struct BotPopupsTest : ::testing::Test, test::LevelFixture {
  BotPopupsTest() {
    store().Save("buildingLevels", save::IntMap{{"Campfire", 1}, {"Firework", 1}});
    store().Save("currentTutorialStep", 15);
    StartShipped();
  }
  game::GUIController& gui() { return *game::GUIController::guiController; }

  // One frame of the game's loop with the bot at the controls: its look and finger, then the
  // presses the UI took handed on to it, then the engine's frame.
  void Frame() {
    Engine& engine = runner().engine();
    input::Input& in = input();
    if (!in.pointerClaimedByUi) {
      in.pointerClaimedByUi = [&engine](input::PointerId pointer, glm::vec2 position) {
        return ui::UiInput::Of(engine.scene()).PointerDown(position, static_cast<int>(pointer));
      };
    }
    in.BeginFrame();
    render::SetScreen(engine, {{540, 960}, 1});
    ui::UiSystem::Of(engine.scene()).SetScreenSize({540, 960});
    bot.Step(engine);
    for (const input::PointerEvent& e : in.pointerEvents()) {
      if (!e.claimedByUi) continue;
      ui::UiInput& ui = ui::UiInput::Of(engine.scene());
      if (e.phase == input::PointerEvent::Phase::Move) ui.PointerMove(e.position, static_cast<int>(e.pointer));
      if (e.phase == input::PointerEvent::Phase::Up) ui.PointerUp(e.position, static_cast<int>(e.pointer));
    }
    runner().Frame();
  }
  // Frames until `done` or `seconds` of real time; the real time it took.
  double PlayUntil(const std::function<bool()>& done, double seconds) {
    double t = 0;
    for (; t < seconds && !done(); t += runner().frameTime()) Frame();
    return t;
  }
  bool Noted(const std::string& what) {
    for (const std::string& m : bot.milestones().reached()) {
      if (m.find(what) != std::string::npos) return true;
    }
    return false;
  }

  Bot bot{1, nullptr};
};

TEST_F(BotPopupsTest, ReadsAWonWavesPopupForAMomentThenTapsItsButton) {
  gui().ShowWaveCompletePopup();
  runner().Advance(2.1);
  GameObject& popup = *gui().waveCompletePopup;
  ASSERT_TRUE(popup.activeSelf());
  const double took = PlayUntil([&] { return !popup.activeSelf(); }, 5);
  EXPECT_FALSE(popup.activeSelf());
  EXPECT_GE(took, 1.0) << "a person reads the popup first";
  EXPECT_LT(took, 1.5);
  EXPECT_EQ(runner().time().timeScale, 1) << "closed by its button: the game goes on";
  EXPECT_TRUE(Noted("wave complete popup: tap \"Claim\""));
}

TEST_F(BotPopupsTest, TapsAFailedWavesPopupAndPlaysOn) {
  gui().ShowWaveFailedPopup(false);
  runner().Advance(2.1);
  GameObject& popup = *gui().waveFailedPopup;
  ASSERT_TRUE(popup.activeSelf());
  PlayUntil([&] { return !popup.activeSelf(); }, 5);
  EXPECT_FALSE(popup.activeSelf());
  const vec3 before = gameData().playerController->transform().position();
  PlayUntil([] { return false; }, 3);
  EXPECT_GT(glm::distance(gameData().playerController->transform().position(), before), 0.5f)
      << "the bot walks on to its next goal";
}

TEST_F(BotPopupsTest, TheLevelCompletePopupTakesItToTheNextLevel) {
  gui().ShowLevelCompletePopup();
  runner().Advance(2.1);
  ASSERT_TRUE(gui().levelCompletePopup->activeSelf());
  PlayUntil([&] { return scene().buildIndex() == 2 && gameData().playerController; }, 15);
  ASSERT_EQ(scene().buildIndex(), 2);
  EXPECT_EQ(*store().Load<int32_t>("currentScene"), 2);
  EXPECT_FALSE(store().Exists("waveNumber"));
  PlayUntil([] { return false; }, 1);
  EXPECT_TRUE(Noted("level 2 started"));
}

}  // namespace
}  // namespace eh::app::autoplay

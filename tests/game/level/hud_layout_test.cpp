// The HUD every level places (assets/templates/level/hud.json): what stays on the screen while
// the player walks (the balance, the campfire's gauge, the settings button, the wave bar with
// its chests and label) lies side by side, never one over another, on a phone's screen and on
// a wider window.
#include <map>
#include <set>

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/level_fixture.h"

namespace eh::game {
namespace {

struct Box {
  vec2 min, max;  // [px] from the screen's lower left
};

bool Overlap(const Box& a, const Box& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

struct HudLayout : ::testing::Test, test::LevelFixture {
  Box On(const std::string& path, vec2 screen) {
    GameObject* o = scene().Find("HUD/" + path);
    EXPECT_NE(o, nullptr) << path;
    const auto* rect = o->GetComponent<ui::RectTransform>();
    const float scale = o->GetComponentInParent<ui::Canvas>()->ScaleFactor(screen);
    const auto corners = rect->GetCanvasCorners();
    return {corners[0] * scale, corners[2] * scale};
  }
};

TEST_F(HudLayout, WhatStaysOnTheScreenLiesSideBySide) {
  // The wave bar at its last wave, where its label and chests stand furthest right.
  store().Save("waveNumber", 7);
  store().Save("buildingLevels", save::IntMap{{"Campfire", 1}, {"Firework", 1}});
  StartShipped(3);
  for (vec2 screen : {vec2(540, 960), vec2(1080, 1920), vec2(900, 1200)}) {
    SCOPED_TRACE(std::to_string(static_cast<int>(screen.x)) + "x" + std::to_string(static_cast<int>(screen.y)));
    ui::UiSystem::Of(scene()).SetScreenSize(screen);
    runner().Advance(1.2);  // the label and the chests settle at the current block
    const std::map<std::string, Box> boxes = {
        {"gold", On("Balance/Gold", screen)},
        {"ingot", On("Balance/Ingot", screen)},
        {"light bar", On("LightBar", screen)},
        {"settings", On("SettingsButton", screen)},
        {"wave bar", On("WaveBar", screen)},
        {"wave label", On("WaveBar/Label", screen)},
        {"left chest", On("WaveBar/LeftChest", screen)},
        {"right chest", On("WaveBar/RightChest", screen)},
    };
    const std::set<std::string> bar = {"wave bar", "wave label", "left chest", "right chest"};
    for (auto a = boxes.begin(); a != boxes.end(); ++a) {
      EXPECT_GE(a->second.min.x, 0) << a->first;
      EXPECT_LE(a->second.max.x, screen.x) << a->first;
      for (auto b = std::next(a); b != boxes.end(); ++b) {
        if (bar.count(a->first) && bar.count(b->first)) continue;  // the bar's own parts meet by design
        EXPECT_FALSE(Overlap(a->second, b->second)) << a->first << " lies over " << b->first;
      }
    }
  }
}

}  // namespace
}  // namespace eh::game

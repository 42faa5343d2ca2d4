/*
 * Drives a health bar through hits and healing and checks its two masks and its number.
 * UpdateHealth takes the fraction and the value to show: the green fill jumps to the fraction at
 * once, while the orange strip waits half a second and then slides down to it. Frames have to be
 * run for the strip to move, so the tests alternate between hits and stretches of game time.
 */
#include "game/ui/health_progress_bar.h"

#include <gtest/gtest.h>

#include "game/level_fixture.h"

namespace eh::game {
namespace {

// A bar 160 wide whose strip slides at 80 units per second.
std::string Bar() {
  // Both masks stretch over the whole bar, so the x of offsetMax is 0 when full and -160 when
  // empty.
  return R"({"name": "Bar", "components": [
      {"type": "Canvas", "renderMode": "World"}, {"type": "RectTransform", "sizeDelta": [160, 20]},
      {"type": "HealthProgressBar", "greenMask": "./Green", "orangeMask": "./Orange", "healthText": "./Number",
       "orangeSpeed": 80, "width": 160}],
    "children": [
      {"name": "Orange", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"type": "Mask"}]},
      {"name": "Green", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"type": "Mask"}]},
      {"name": "Number", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]})";
}

struct HealthBarTest : ::testing::Test, test::LevelFixture {
  void SetUp() override {
    WriteLevel(1, test::SmallLevel("", Bar()));
    Start(1);
    ASSERT_TRUE(levelErrors().empty()) << levelErrors().front();
  }
  HealthProgressBar& bar() { return *scene().Find("Bar")->GetComponent<HealthProgressBar>(); }
  float Strip() { return bar().orangeMask->offsetMax().x; }
  float Fill() { return bar().greenMask->offsetMax().x; }
  // Runs fixed steps until the strip first moves; returns the time that took [s].
  double UntilTheStripMoves(double limit = 2) {
    // A resting strip keeps the very same value, so an exact comparison finds its first step. If
    // it never moves, the result is about `limit`.
    const float start = Strip();
    const double from = runner().time().time;
    runner().RunUntil([&] { return Strip() != start; }, limit);
    return runner().time().time - from;
  }
};

TEST_F(HealthBarTest, TheStripWaitsHalfASecondThenSlidesAtItsSpeedAndStopsExactlyAtTheFill) {
  // (0.6 - 1) * 160 = -64. Sliding that far at 80 units per second takes 0.8 s, which the last
  // Advance(1) covers.
  bar().UpdateHealth(0.6f, 60);
  EXPECT_FLOAT_EQ(Fill(), -64);
  EXPECT_EQ(Strip(), 0) << "the lost part stays visible";
  const double waited = UntilTheStripMoves();
  EXPECT_GE(waited, 0.5);
  EXPECT_LE(waited, 0.5 + 2 * runner().frameTime());
  // One step of slide per fixed step, 80 units per second.
  const float before = Strip();
  runner().Frame();
  EXPECT_NEAR(before - Strip(), 80 * 0.02f, 1e-4f);
  runner().Advance(1);
  EXPECT_EQ(Strip(), Fill()) << "stops exactly at the fill";
  EXPECT_FALSE(bar().orange.isMoving);
  EXPECT_FALSE(bar().orange.canMove);
}

TEST_F(HealthBarTest, AHitDuringTheSlideExtendsItWithoutANewWait) {
  bar().UpdateHealth(0.6f, 60);
  UntilTheStripMoves();
  runner().Advance(0.2);
  // After about 0.2 s the strip has gone only some 16 of its 64 units, so this hit lands in
  // mid-slide and moves the goal to -128.
  bar().UpdateHealth(0.2f, 20);
  float last = Strip();
  for (int i = 0; i < 5; ++i) {
    runner().Frame();
    EXPECT_LT(Strip(), last) << "no pause at the new hit";
    last = Strip();
  }
  runner().Advance(2);
  EXPECT_EQ(Strip(), -128.0f);

  // Caught up: the next hit waits again.
  bar().UpdateHealth(0.1f, 10);
  EXPECT_GE(UntilTheStripMoves(), 0.5);
  runner().Advance(1);
  EXPECT_EQ(Strip(), Fill());
}

TEST_F(HealthBarTest, RisingHealthGrowsTheFillAndLeavesTheStrip) {
  bar().UpdateHealth(0.5f, 50);
  runner().Advance(2);
  ASSERT_EQ(Strip(), -80);
  // The fill now lies to the right of the strip, which must stay at -80 and not follow it up.
  bar().UpdateHealth(1, 100);
  EXPECT_EQ(Fill(), 0);
  runner().Advance(1);
  EXPECT_EQ(Strip(), -80) << "it only ever moves down to meet the fill";
}

TEST_F(HealthBarTest, HidingTheBarDuringTheWaitDoesNotStrandTheStrip) {
  bar().UpdateHealth(0.5f, 50);
  runner().Advance(0.2);
  // Hidden 0.2 s into the half-second wait. Even if the wait starts afresh once the bar is shown,
  // 0.5 s and a 1 s slide over 80 units fit into the final 2 s.
  bar().gameObject().SetActive(false);
  runner().Advance(1);
  bar().gameObject().SetActive(true);
  runner().Advance(2);
  EXPECT_EQ(Strip(), -80);
}

TEST_F(HealthBarTest, TheNumberHasNoFixedDecimals) {
  // Fractions appear only as far as they are needed, and negative zero must lose its sign.
  const std::pair<float, const char*> cases[] = {
      {100, "100"}, {40, "40"}, {37.5f, "37.5"}, {0.1f, "0.1"}, {99.25f, "99.25"}, {0, "0"}, {-0.0f, "0"},
  };
  for (const auto& [health, shown] : cases) {
    bar().UpdateHealth(health / 100, health);
    EXPECT_EQ(bar().healthText->text(), shown) << health;
  }
}

}  // namespace
}  // namespace eh::game

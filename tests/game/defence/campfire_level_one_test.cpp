// Level 1's campfire as shipped: the level starts at night; built, its one log gives an almost
// dark base; once the fire runs out the warning shows and night falls; logs carried into its
// storage bring the day back.
#include "engine/input/input.h"
#include "engine/render/light.h"
#include "engine/ui/image.h"
#include "game/ambience/light_controller.h"
#include "game/defence/campfire.h"
#include "game/defence/light_bar.h"
#include "game/economy/economy_fixture.h"
#include "game/economy/storage.h"

namespace eh::game {
namespace {

using Lighting = LightController::Lighting;

struct LevelOneCampfire : test::EconomyFixture {
  Campfire& Fire() { return *gameData().campfire; }
  // Zeroes the stick before placing the player, so that leftover input does not walk it off the
  // spot.
  void StandAt(vec3 at) {
    input().joystick().SetGamepad(vec2(0));
    player().transform().SetPosition(at);
  }
};

TEST_F(LevelOneCampfire, TheFireThatRunsOutBringsTheNightAndLogsBringTheDayBack) {
  // Saved before StartShipped, so that the start-up reads it. The test gives the player nothing
  // later, so this balance has to cover both the build price and the logs carried in at the end.
  store().Save("resourcesBalance", save::IntList{0, 20, 10, 0, 0, 0});
  StartShipped();
  LightController& lighting = LightController::Get();
  ASSERT_EQ(gameData().lightController.get(), &lighting);
  Campfire& fire = Fire();
  Building& b = *fire.building;
  EXPECT_EQ(lighting.lighting(), Lighting::Night) << "an unbuilt campfire leaves the level dark";
  EXPECT_FLOAT_EQ(lighting.sprites.front()->alpha(), 1);
  EXPECT_FALSE(fire.lightBar->gameObject().activeSelf());

  StandAt(b.buildingArea->transform().position());
  ASSERT_TRUE(runner().RunUntil([&] { return b.buildingLevel == 1; }, 10.0)) << "the build zone is paid";
  StandAt({-10, 0, -7});
  runner().Advance(1.2);
  EXPECT_TRUE(fire.lightBar->gameObject().activeSelf());
  EXPECT_TRUE(fire.isLight) << "its one log burns";
  EXPECT_EQ(lighting.lighting(), Lighting::AlmostDark) << "one log of five: the base is almost dark";

  // A log lasts burnSpeed seconds, so one second more is enough for the only one to burn away.
  ASSERT_TRUE(runner().RunUntil([&] { return !fire.isLight; }, fire.burnSpeed + 1.0));
  runner().Frame();
  EXPECT_TRUE(fire.inDangerLogs);
  EXPECT_TRUE(fire.noLogsWaypoint->activeSelf()) << "the out-of-logs warning";
  EXPECT_TRUE(fire.warningIcon->activeSelf());
  EXPECT_EQ(lighting.lighting(), Lighting::Night);
  // The lighting value switches at once, but the light's colour is compared exactly, so it gets
  // 1.1 s to arrive there.
  runner().Advance(1.1);
  EXPECT_EQ(lighting.light->color(), lighting.nightLight);

  Storage& logs = *fire.storage;
  StandAt(logs.transform().position());
  // Two in store, because the fire takes one of them: the other must still lie there for Day, as a
  // burning log alone gave only AlmostDark above.
  ASSERT_TRUE(runner().RunUntil([&] { return logs.currentAmount >= 2; }, 5.0)) << "logs carried in";
  StandAt({-10, 0, -7});
  runner().Advance(1.2);
  EXPECT_TRUE(fire.isLight);
  EXPECT_EQ(lighting.lighting(), Lighting::Day);
  EXPECT_EQ(lighting.light->color(), lighting.dayLight);
  EXPECT_FLOAT_EQ(lighting.sprites.front()->alpha(), 0);
  EXPECT_TRUE(fire.normalWaypoint->activeSelf());
}

}  // namespace
}  // namespace eh::game

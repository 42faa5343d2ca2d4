/*
 * Drives the camera rig through real frames in a hand-built scene with no level file, and checks
 * where it stands, what its cameras show and whether the player may walk. The fixture wires rig,
 * player and cameras, the tests push a pointer or call the rig, then let time pass and compare.
 * The waits are chosen just past the length of each movement, so a change to the rig's timings has
 * to be carried over here.
 */
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/core/runner.h"
#include "game/player/camera_movement.h"
#include "game/player/player_controller.h"
#include "game/player/player_movement.h"

namespace eh::game {
namespace {

// A player that walks with the joystick, and the rig 15 m up and 12 m behind it.
struct CameraTest : ::testing::Test {
  Runner runner;
  // Kept here as well as in the engine, so that a push from the test reaches the same object the
  // game reads.
  std::shared_ptr<input::Input> input = std::make_shared<input::Input>();
  // These point into the runner's scene and are valid only while it lives. The fixture deletes
  // none of them.
  GameObject* player = nullptr;
  CameraMovement* rig = nullptr;
  render::Camera* main = nullptr;
  render::Camera* ui = nullptr;

  CameraTest() {
    runner.engine().SetService(input);
    Scene& s = runner.scene();
    auto scope = s.Build();
    player = &s.CreateObject("Player");
    player->transform().SetPosition({2, 0, 3});
    player->AddComponent<Rigidbody>().SetKinematic(true);
    auto& controller = player->AddComponent<PlayerController>();
    auto& movement = player->AddComponent<PlayerMovement>();
    movement.playerController = controller;
    GameObject& rigObject = s.CreateObject("Rig");
    // With the player at (2, 0, 3), this place gives the offset (0, 15, -12) that the first test
    // expects.
    rigObject.transform().SetPosition({2, 15, -9});
    GameObject& camObject = s.CreateObject("Main", &rigObject.transform());
    camObject.transform().SetLocalEulerAngles({50, 0, 0});
    main = &camObject.AddComponent<render::Camera>();
    // As a child of the main camera it shares that camera's pose, but its field of view is its own
    // and is checked separately.
    ui = &s.CreateObject("Ui", &camObject.transform()).AddComponent<render::Camera>();
    rig = &rigObject.AddComponent<CameraMovement>();
    rig->player = *player;
    rig->playerContrtoller = controller;
    rig->playerMovement = movement;
    rig->mainCamera = main;
    rig->uiCamera = ui;
  }
  PlayerMovement& movement() { return *player->GetComponent<PlayerMovement>(); }
  PlayerController& controller() { return *player->GetComponent<PlayerController>(); }
  // Presses at (200, 200) and drags 100 along `d`. The pointer is never lifted, so the stick stays
  // pushed for the rest of the test.
  void Push(vec2 d) {
    input->PointerDown(1, {200, 200});
    input->PointerMove(1, vec2(200, 200) + d * 100.0f);
  }
};

TEST_F(CameraTest, FollowsThePlayerAtItsOffset) {
  // No frame has run yet, so the offset must be known as soon as the scene is built.
  EXPECT_EQ(rig->offset, vec3(0, 15, -12));
  Push({1, 0});
  runner.Advance(0.5);
  EXPECT_GT(player->transform().position().x, 3.5f);
  EXPECT_NEAR(rig->transform().position().x, player->transform().position().x, 1e-4);
  EXPECT_NEAR(rig->transform().position().z, player->transform().position().z - 12, 1e-4);
}

TEST_F(CameraTest, GlidingElsewhereFreezesThePlayerUntilTheReturnHasEnded) {
  GameObject& target = runner.scene().CreateObject("Slot");
  target.transform().SetPosition({10, 4, 10});
  Push({1, 0});
  // The player has to be walking before the glide, or the checks that it stopped would prove
  // nothing.
  runner.Frames(3);
  ASSERT_TRUE(movement().isMoving);
  rig->MoveToTarget(target);
  EXPECT_FALSE(movement().isMoving) << "stopped at once";
  EXPECT_FALSE(controller().isMoving);
  EXPECT_FALSE(movement().enabled());
  EXPECT_FALSE(controller().enabled());
  runner.Advance(0.6);
  EXPECT_NEAR(rig->transform().position().x, 10, 1e-4);
  // The target's z of 10 plus the offset's -12 gives -2. The target's height of 4 is not added, so
  // the rig stays at 15 and does not rise to 19.
  EXPECT_NEAR(rig->transform().position().z, -2, 1e-4);
  EXPECT_NEAR(rig->transform().position().y, 15, 1e-6) << "the rig's height never changes";
  const vec3 frozenAt = player->transform().position();
  runner.Advance(1);
  EXPECT_EQ(player->transform().position(), frozenAt) << "the stick is still pushed, but nobody walks";

  rig->BackToPlayer();
  // The two waits bracket the end of the return: 0.48 s is just short of 0.5 s, and 0.48 + 0.04 =
  // 0.52 s is just past it.
  runner.Advance(0.48);
  EXPECT_FALSE(movement().enabled()) << "frozen until the 0.5 s return has ended";
  runner.Advance(0.04);
  EXPECT_TRUE(movement().enabled());
  EXPECT_TRUE(controller().enabled());
  EXPECT_TRUE(rig->isFollowing);
}

TEST_F(CameraTest, TwoGlidesInARowEndAtTheSecondAndOneReturnSuffices) {
  GameObject& a = runner.scene().CreateObject("A");
  a.transform().SetPosition({-5, 0, 0});
  GameObject& b = runner.scene().CreateObject("B");
  b.transform().SetPosition({6, 0, 1});
  rig->MoveToTarget(a);
  runner.Advance(0.2);
  // Starts while the first glide is still under way. The rig must end at B's x of 6, with nothing
  // left pulling it to A's -5.
  rig->MoveToTarget(b);
  runner.Advance(0.6);
  EXPECT_NEAR(rig->transform().position().x, 6, 0.05);
  rig->BackToPlayer();
  // Nobody pushed the stick, so the player still stands at x = 2 and the rig returns there.
  runner.Advance(0.6);
  EXPECT_TRUE(movement().enabled());
  EXPECT_NEAR(rig->transform().position().x, 2, 1e-4);
}

TEST_F(CameraTest, ViewsSetBothFieldsOfViewAndTheMainCameraPose) {
  struct Case {
    std::function<void()> act;
    double after;
    float fov;
    float localZ;
    float pitch;
  };
  // The cases run in order on one rig, each from the view the last one left. The normal view
  // therefore has to undo the wide one, from 95 back to 60, and the zoom's pose of 0 and 50 is the
  // one the normal view set.
  const Case cases[] = {
      {[this] { rig->AttackPosition(); }, 1.0, 95, 3.7f, 60},
      {[this] { rig->NormalPosition(); }, 1.0, 60, 0, 50},
      {[this] { rig->ZoomToPlayer(); }, 3.0, 30, 0, 50},  // the zoom keeps the pose
  };
  for (const Case& c : cases) {
    c.act();
    // `after` is the length of the change in seconds, and the extra 0.02 s carries the clock just
    // past its end.
    runner.Advance(c.after + 0.02);
    EXPECT_NEAR(main->fieldOfView(), c.fov, 1e-3);
    EXPECT_NEAR(ui->fieldOfView(), c.fov, 1e-3) << "the UI camera zooms with the main one";
    EXPECT_NEAR(main->transform().localPosition().z, c.localZ, 1e-4);
    EXPECT_NEAR(main->transform().localEulerAngles().x, c.pitch, 1e-2);
  }
}

TEST_F(CameraTest, WaveStartedDuringTheReturnEndsInTheNormalView) {
  GameObject& target = runner.scene().CreateObject("T");
  rig->MoveToTarget(target);
  runner.Advance(0.6);
  rig->BackToPlayer();
  runner.Advance(0.2);
  rig->AttackPosition();  // the wave starts mid-return
  // About 0.3 s of the return is left when the wave starts, and a change of view takes 1 s, so
  // both are over after 2 s. The wide view's 95 and 3.7 must not remain.
  runner.Advance(2);
  EXPECT_NEAR(main->fieldOfView(), 60, 1e-3);
  EXPECT_NEAR(main->transform().localPosition().z, 0, 1e-4);
}

}  // namespace
}  // namespace eh::game

/*
 * Plays a small hand-made controller through whole frames and checks the state reached, the pose
 * of the parts and the events heard. Most tests share a fixture whose body carries an Animator and
 * a Listener and has a child named Leg. They set bools or triggers, let the runner advance, then
 * read stateName(), the pitch of the leg and the listener's list. Parameters must be set before
 * the frames that are meant to act on them. One test builds its own runner to get long frames, and
 * the last one examines controllers without playing them.
 */
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/runner.h"

namespace eh::anim {
namespace {

// idle <-> run on the bool "isRunning"; any state -> dead on the trigger "Dead"; chop loops
// with a blow event at 0.25 s; "kick" plays once and returns to idle at its end.
std::shared_ptr<Controller> MakeController() {
  auto c = std::make_shared<Controller>();
  c->bools = {"isRunning", "isChopping"};
  c->triggers = {"Dead", "Kick"};
  // The idle state names no clip, so nothing in it moves the leg, which is how the tests see the
  // rest pose come back.
  c->states = {{"idle", "", 1}, {"run", "run", 1}, {"chop", "chop", 1}, {"dead", "dead", 1}, {"kick", "kick", 1}};
  // The first two fields are the states left and entered, with an empty first one standing for any
  // state. The last number is the fade in seconds, used only by idle to run. The flag is true for
  // kick to idle alone, which has no condition and leaves at exit time 1, the full length of its
  // clip: 0.4 s, not one second.
  c->transitions = {
      {"", "dead", {{"Dead", Condition::Mode::Trigger}}, false, 1, 0},
      {"idle", "run", {{"isRunning", Condition::Mode::If}}, false, 1, 0.1f},
      {"run", "idle", {{"isRunning", Condition::Mode::IfNot}}, false, 1, 0},
      {"idle", "chop", {{"isChopping", Condition::Mode::If}}, false, 1, 0},
      {"chop", "idle", {{"isChopping", Condition::Mode::IfNot}}, false, 1, 0},
      {"idle", "kick", {{"Kick", Condition::Mode::Trigger}}, false, 1, 0},
      {"kick", "idle", {}, true, 1, 0},
  };
  // Tracks find their part by name below the animator. The pitch of Leg climbs from 0 to 40
  // degrees at 0.25 s and is back at 0 at 0.5 s, so the loop closes without a jump.
  Clip run{"run", 0.5f, true, {{"Leg", Track::Property::LocalRotation, {{0, {0, 0, 0}}, {0.25f, {40, 0, 0}}, {0.5f, {0, 0, 0}}}}}, {}};
  Clip chop{"chop", 0.5f, true, {}, {{0.25f, "Blow"}}};
  // The empty part name moves the animator's own object. Fallen sits exactly on the end of the
  // clip, the edge where an event is easily lost or fired twice.
  Clip dead{"dead", 1.0f, false, {{"", Track::Property::LocalPosition, {{0, {0, 0, 0}}, {1, {0, -1, 0}}}}}, {{1.0f, "Fallen"}}};
  Clip kick{"kick", 0.4f, false, {}, {{0.2f, "Coins"}}};
  c->clips = {run, chop, dead, kick};
  return c;
}

// Keeps the names in the order they arrive, repeats included, so a test can compare both the count
// and the sequence.
struct Listener : Component, AnimationEventReceiver {
  std::vector<std::string> heard;
  bool OnAnimationEvent(std::string_view f) override {
    heard.emplace_back(f);
    return f != "Unknown";
  }
};

struct AnimatorTest : ::testing::Test {
  Runner runner;
  GameObject& body = runner.scene().CreateObject("Body");
  GameObject& leg = runner.scene().CreateObject("Leg", &body.transform());
  Listener* listener = nullptr;
  Animator* animator = nullptr;
  AnimatorTest() {
    // The build scope holds back Awake until the constructor ends. By then the animator has its
    // controller and the listener is on the same object.
    auto scope = runner.scene().Build();
    animator = &body.AddComponent<Animator>();
    animator->controller = MakeController();
    listener = &body.AddComponent<Listener>();
  }
  float LegPitch() { return leg.transform().localEulerAngles().x; }
};

TEST_F(AnimatorTest, BoolsPickStatesAndClipsPoseTheParts) {
  runner.Advance(0.2);
  EXPECT_EQ(animator->stateName(), "idle");
  animator->SetBool("isRunning", true);
  runner.Advance(0.26);  // 0.1 s fade, then a quarter of the run loop
  EXPECT_EQ(animator->stateName(), "run");
  EXPECT_NEAR(LegPitch(), 40, 1.5);
  // The way back to idle has a fade of 0, so a single frame must both switch the state and put the
  // leg back.
  animator->SetBool("isRunning", false);
  runner.Frame();
  EXPECT_EQ(animator->stateName(), "idle");
  EXPECT_NEAR(LegPitch(), 0, 1e-3) << "a part the new state does not move returns to its rest pose";
}

TEST_F(AnimatorTest, LoopingClipFiresItsEventEveryLoop) {
  animator->SetBool("isChopping", true);
  runner.Advance(1.3);  // blows at 0.25, 0.75, 1.25
  EXPECT_EQ(listener->heard, (std::vector<std::string>{"Blow", "Blow", "Blow"}));
  runner.time().timeScale = 0;
  runner.Advance(2);
  EXPECT_EQ(listener->heard.size(), 3u) << "a paused game fires nothing";
}

TEST_F(AnimatorTest, LongFrameFiresEveryEventItCrosses) {
  // 0.3 s stays just below the 1/3 s at which a frame is clamped, so the full step reaches the
  // animator. In clip time the third frame runs from 0.1 to 0.4 and crosses the blow at 0.25; the
  // fourth wraps round to 0.2 and stops short of the next.
  Runner slow(RunnerOptions{0.3f});
  GameObject& o = slow.scene().CreateObject("O");
  Listener* l;
  {
    auto scope = slow.scene().Build();
    o.AddComponent<Animator>().controller = MakeController();
    l = &o.AddComponent<Listener>();
  }
  o.GetComponent<Animator>()->SetBool("isChopping", true);
  slow.Frames(4);  // 1.2 s of chop in 0.3 s frames: 0.25, 0.75 (and 1.25 not yet)
  EXPECT_EQ(l->heard.size(), 2u);
}

TEST_F(AnimatorTest, TriggerIsConsumedByOneTransition) {
  animator->SetTrigger("Dead");
  animator->SetTrigger("Dead");
  // 1.2 s runs past the end of the 1 s clip, so both the held pose and the single Fallen are
  // tested after the clip is over.
  runner.Advance(1.2);
  EXPECT_EQ(animator->stateName(), "dead");
  EXPECT_NEAR(body.transform().localPosition().y, -1, 1e-4) << "a one-shot clip holds its last pose";
  EXPECT_EQ(listener->heard, (std::vector<std::string>{"Fallen"})) << "once, at the end";
}

TEST_F(AnimatorTest, ExitTimeReturnsAfterAOneShotClip) {
  animator->SetTrigger("Kick");
  // 0.3 s lies between the Coins event at 0.2 and the end of the clip at 0.4; the next 0.2 s
  // carries it over that end.
  runner.Advance(0.3);
  EXPECT_EQ(animator->stateName(), "kick");
  EXPECT_EQ(listener->heard, (std::vector<std::string>{"Coins"}));
  runner.Advance(0.2);
  EXPECT_EQ(animator->stateName(), "idle");
}

TEST_F(AnimatorTest, RebindReturnsToTheDefaultStateAndRestPose) {
  animator->SetBool("isRunning", true);
  runner.Advance(0.35);
  // Makes sure the leg is off its rest pose first, otherwise the check after Rebind would prove
  // nothing. No frame runs after Rebind, so its effect has to be immediate.
  ASSERT_GT(LegPitch(), 1);
  animator->Rebind();
  EXPECT_EQ(animator->stateName(), "idle");
  EXPECT_FALSE(animator->GetBool("isRunning"));
  EXPECT_NEAR(LegPitch(), 0, 1e-4);
}

TEST_F(AnimatorTest, DisabledAnimatorHoldsStill) {
  animator->SetBool("isChopping", true);
  animator->SetEnabled(false);
  // A running animator would pass the blows at 0.25 and 0.75 in this second. Exactly one blow in
  // the 0.3 s after enabling shows that the bool was kept and that the clip time did not run on.
  runner.Advance(1);
  EXPECT_TRUE(listener->heard.empty());
  animator->SetEnabled(true);
  runner.Advance(0.3);
  EXPECT_EQ(listener->heard.size(), 1u);
}

// A crowd's animators out of view keep their states, times and events; only their parts wait.
TEST_F(AnimatorTest, OutOfViewACullingAnimatorPlaysOnWithoutPosing) {
  animator->cullingMode = Animator::Culling::CullUpdateTransforms;
  animator->cullRadius = 1;
  AnimatorSystem& system = AnimatorSystem::Of(runner.scene());
  // A plane is in view where x * 1 - 5 >= 0. The body at x = 0 is 5 outside, more than its radius
  // of 1; at x = 4.5 it is 0.5 outside and counts as in view.
  const glm::vec4 eastOfX5[] = {{1, 0, 0, -5}};  // in view: x >= 5
  system.SetView(eastOfX5);
  animator->SetBool("isRunning", true);
  runner.Advance(0.36);  // 0.1 s fade, then a quarter of the run loop and a little more
  EXPECT_EQ(animator->stateName(), "run") << "its states go on";
  EXPECT_EQ(LegPitch(), 0) << "its parts wait";

  body.transform().SetPosition({4.5f, 0, 0});  // within its radius of the view
  runner.Frame();
  EXPECT_GT(LegPitch(), 5) << "posed at once where its clip is now";

  body.transform().SetPosition({0, 0, 0});
  animator->SetBool("isRunning", false);
  animator->SetBool("isChopping", true);
  // 0.6 s covers the blow at 0.25 but not the one at 0.75.
  runner.Advance(0.6);
  EXPECT_EQ(listener->heard, (std::vector<std::string>{"Blow"})) << "its events fire out of view";
  system.SetView({});
  runner.Frame();
  EXPECT_NEAR(LegPitch(), 0, 1e-3) << "with no view set everything is in view";
}

TEST(AnimatorController, CheckNamesEveryBrokenReference) {
  Controller c;
  c.bools = {"isRunning"};
  c.states = {{"idle", "missing", 1}};
  // Between them the state, the transitions and the clip hold one fault for each text looked for
  // below, and a single Check must report them all. The clip has length 0 with an event at 2,
  // which gives two problems at once.
  c.transitions = {{"nowhere", "idle", {{"isJumping", Condition::Mode::If}}, false, 1, 0}, {"", "gone", {}, false, 1, 0}};
  c.clips = {{"bad", 0, true, {}, {{2, "Late"}}}};
  const auto problems = c.Check();
  // Joined into one text so that the search does not depend on the order of the problems.
  const std::string all = [&] {
    std::string s;
    for (const auto& p : problems) s += p + "\n";
    return s;
  }();
  for (const char* needle : {"unknown clip 'missing'", "unknown state 'nowhere'", "unknown state 'gone'",
                             "unknown bool 'isJumping'", "length above 0", "event 'Late' lies outside"}) {
    EXPECT_NE(all.find(needle), std::string::npos) << needle << "\n" << all;
  }
  EXPECT_TRUE(MakeController()->Check().empty());
}

}  // namespace
}  // namespace eh::anim

// Controlling tweens: loops, kill and complete, weak handles, the clock they run on, and what
// happens to a tween whose target is destroyed.
#include <functional>
#include <utility>

#include "tween_test_support.h"

namespace eh::test {
namespace {

using tween::Ease;
using tween::LoopType;
using tween::Tween;

struct Fixture : ::testing::Test {
  // Must come first: members are initialized in the order of declaration, and the two references
  // below point into this runner's scene.
  Runner runner;
  GameObject& object = runner.scene().CreateObject("Object");
  Transform& t = object.transform();
};

TEST_F(Fixture, LoopsRestartOrGoOnAndEndExactly) {
  struct Case {
    int loops;
    LoopType type;
    double at;
    float x;
    bool active;
  };
  // 0 -> 1 over 0.2 s, linear.
  const Case cases[] = {
      {3, LoopType::Restart, 0.3, 0.5f, true},     {3, LoopType::Restart, 0.6, 1, false},
      {3, LoopType::Incremental, 0.3, 1.5f, true}, {3, LoopType::Incremental, 0.6, 3, false},
      {-1, LoopType::Restart, 10.1, 0.5f, true},   {-1, LoopType::Incremental, 10.1, 50.5f, true},
  };
  for (const Case& c : cases) {
    // A runner for each case, not the fixture's, so that `at` counts from 0.
    Runner r;
    Transform& x = r.scene().CreateObject("X").transform();
    int completions = 0;
    Tween tw = tween::LocalMoveX(x, 1, 0.2f).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] {
      ++completions;
    });
    r.Advance(c.at);
    EXPECT_NEAR(x.localPosition().x, c.x, 1e-4f) << c.loops << " loops, at " << c.at;
    EXPECT_EQ(tw.IsActive(), c.active) << c.loops << " loops, at " << c.at;
    // Completion is reported once after the last loop, not once a loop; an endless tween does not
    // report it.
    EXPECT_EQ(completions, c.active ? 0 : 1);
    if (!c.active) {
      // The tolerance above is for values on the way; the final one must be hit exactly.
      EXPECT_EQ(x.localPosition().x, c.x) << "exact at the end of the last loop";
    }
  }
}

TEST_F(Fixture, KillStopsWhereItIsAndCompletingJumpsToTheEnd) {
  struct Case {
    bool complete;
    int loops;
    float x;  // after the kill at 0.3 s of 0 -> 1 over 0.2 s a loop, linear
    int callbacks;
  };
  // At 0.3 s a tween of three loops is half way through its second, at 0.5. Completing it gives
  // the end of a loop, which is 1 for restarting loops.
  const Case cases[] = {
      {false, 1, 1, 0},  // already done: the kill finds nothing
      {false, 3, 0.5f, 0},
      {true, 3, 1, 1},
      {true, -1, 1, 1},  // endless: the end of the loop it is in
  };
  for (const Case& c : cases) {
    Runner r;
    Transform& x = r.scene().CreateObject("X").transform();
    int callbacks = 0;
    Tween tw = tween::LocalMoveX(x, 1, 0.2f).SetEase(Ease::Linear).SetLoops(c.loops).OnComplete([&] { ++callbacks; });
    r.Advance(0.3);
    // The single loop ended by itself at 0.2 s and has called back already.
    const int before = callbacks;
    tw.Kill(c.complete);
    EXPECT_FALSE(tw.IsActive());
    EXPECT_NEAR(x.localPosition().x, c.x, 1e-4f) << "complete " << c.complete << ", loops " << c.loops;
    r.Advance(0.5);
    EXPECT_NEAR(x.localPosition().x, c.x, 1e-4f) << "and stays there";
    // That earlier call is taken off for the single loop, which leaves the calls caused by the
    // kill. For the other cases nothing is taken off, so a callback that came too early would fail
    // here.
    EXPECT_EQ(callbacks - (c.loops == 1 ? before : 0), c.callbacks);
  }
}

TEST_F(Fixture, HandlesAreWeakAndKillingADeadOneIsHarmless) {
  Tween tw = tween::Scale(t, 2.0f, 0.1f);
  Tween copy = tw;
  // Copies of a handle refer to the same tween and compare equal; when it ends, all of them turn
  // inactive together.
  EXPECT_EQ(copy, tw);
  runner.Advance(0.2);
  EXPECT_FALSE(tw.IsActive());
  EXPECT_FALSE(copy);
  // A dead handle still answers, with a duration of 0.
  EXPECT_EQ(tw.Duration(), 0.0);

  // A new tween takes the freed slot; the old handle must not reach it.
  Tween next = tween::Scale(t, 3.0f, 1.0f);
  tw.Kill();
  tw.Kill(true);
  // Each setter on a stale handle returns something the next can be called on, so whole chains
  // must be harmless. The callback fails the test if it is ever attached to the live tween and
  // runs.
  tw.SetLoops(5).SetEase(Ease::Linear).OnComplete([] { FAIL() << "a stale handle reached a new tween"; });
  EXPECT_TRUE(next.IsActive());
  runner.Advance(1);
  EXPECT_EQ(t.localScale(), vec3(3));

  Tween empty;
  empty.Kill(true);
  EXPECT_FALSE(empty.IsActive());

  // The whole scene gone: its handles are stale, not dangling.
  Tween kept = tween::Scale(t, 5.0f, 1.0f);
  // `object` and `t` refer to the scene that goes away here, so nothing below may use them.
  runner.engine().ResetScene();
  EXPECT_FALSE(kept.IsActive());
  kept.Kill(true);
}

TEST_F(Fixture, TimeScaleZeroStandsTweensStillUnlessTheyRunOnRealTime) {
  Transform& realtime = runner.scene().CreateObject("Realtime").transform();
  tween::LocalMoveX(t, 1, 1.0f);
  tween::LocalMoveX(realtime, 1, 1.0f).SetRealtime();
  runner.Advance(0.2);
  const float x = t.localPosition().x;
  runner.time().timeScale = 0;  // a popup pauses the game
  // Twice the length of the real-time tween, and no time at all for the scaled one.
  runner.Advance(2);
  EXPECT_EQ(t.localPosition().x, x);
  EXPECT_EQ(realtime.localPosition().x, 1.0f) << "real time plays through the pause";
  runner.time().timeScale = 1;
  // 0.2 s before the pause and 0.8 s after it make up the full 1 s, so the end is expected
  // exactly.
  runner.Advance(0.8);
  EXPECT_EQ(t.localPosition().x, 1.0f) << "and the scaled one carries on where it stood";
}

TEST_F(Fixture, HalfTimeScaleTakesTwiceAsLong) {
  runner.time().timeScale = 0.5f;
  Tween tw = tween::LocalMoveX(t, 1, 0.5f);
  // Advance counts unscaled time: 0.98 s is 49 frames, each worth 0.01 s to the tween. That makes
  // 0.49 s, and frame 50 completes the 0.5 s.
  runner.Advance(0.98);
  EXPECT_TRUE(tw.IsActive());
  runner.Frame();
  EXPECT_FALSE(tw.IsActive());
  EXPECT_EQ(t.localPosition().x, 1.0f);
}

TEST_F(Fixture, DestroyingTheTargetKillsItsTweensSilently) {
  struct Case {
    const char* name;
    std::function<Tween(GameObject&)> start;
  };
  const Case cases[] = {
      {"transform", [](GameObject& o) { return tween::Scale(o.transform(), 2.0f, 1.0f); }},
      {"component", [](GameObject& o) { return tween::To(*o.GetComponent<Paint>(), &Paint::opacity, 0.0f, 1.0f); }},
      {"delayed", [](GameObject& o) { return tween::Jump(o.transform(), vec3(3), 1, 1, 1.0f).SetDelay(0.5f); }},
      {"child of the destroyed", [](GameObject& o) { return tween::Move(o.transform().GetChild(0), vec3(2), 1.0f); }},
  };
  for (const Case& c : cases) {
    Runner r;
    GameObject& doomed = r.scene().CreateObject("Doomed");
    // Each case gets the component and the child, though one case needs the former and another the
    // latter, so that all share one setup.
    doomed.AddComponent<Paint>();
    r.scene().CreateObject("Child", &doomed.transform());
    Transform& bystander = r.scene().CreateObject("Bystander").transform();
    bool called = false;
    Tween tw = c.start(doomed).OnComplete([&] { called = true; });
    Tween other = tween::Scale(bystander, 2.0f, 1.0f);
    LogCapture log;
    // The delayed tween is still waiting out its 0.5 s here, so it is killed before it has begun.
    r.Advance(0.2);
    r.scene().Destroy(doomed);
    // Lets frames pass, because a destroyed object goes at the end of a frame and not inside the
    // call.
    r.Advance(0.1);
    EXPECT_FALSE(tw.IsActive()) << c.name;
    EXPECT_TRUE(other.IsActive()) << c.name;
    // Time for the bystander's tween to finish its 1 s, which shows that the kill did not spread
    // to it.
    r.Advance(1);
    EXPECT_FALSE(called) << c.name;
    EXPECT_EQ(bystander.localScale(), vec3(2)) << c.name;
    EXPECT_TRUE(log.lines().empty()) << c.name;
  }
}

TEST_F(Fixture, ADelayedTweenTakesItsStartWhenItBegins) {
  tween::LocalMoveX(t, 10, 0.2f).SetDelay(0.3f).SetEase(Ease::Linear);
  runner.Advance(0.2);
  EXPECT_EQ(t.localPosition().x, 0.0f) << "nothing happens during the delay";
  t.SetLocalPosition({4, 0, 0});
  // The time is 0.4 s, so the tween is half way through its 0.2 s: 4 + (10 - 4) * 0.5 = 7. A start
  // taken when the tween was made would give 5.
  runner.Advance(0.2);  // 0.1 s into the tween
  EXPECT_NEAR(t.localPosition().x, 7, 1e-4f) << "from 4, where it was when the delay ended";
  runner.Advance(0.1);
  EXPECT_EQ(t.localPosition().x, 10.0f);
}

// Calls a function in one of its frame hooks; a `once` function is dropped after its call.
struct Hooks : Component {
  std::function<void()> onUpdate, onUpdateOnce, onLateOnce;
  void Update() override {
    if (onUpdate) onUpdate();
    // exchange empties the member before the call, so the function may set a new one-time function
    // while it runs.
    if (onUpdateOnce) std::exchange(onUpdateOnce, nullptr)();
  }
  void LateUpdate() override {
    if (onLateOnce) std::exchange(onLateOnce, nullptr)();
  }
  // Both parameters are taken by value because a coroutine keeps copies of them in its frame.
  // References could be gone by the time the wait is over.
  Routine WaitThen(double seconds, std::function<void()> then) {
    co_await Wait(seconds);
    then();
  }
};

TEST(TweenClock, EndsInTheSameFrameAsAWaitOfTheSameLength) {
  for (float frameTime : {1 / 60.0f, 0.02f, 0.05f, 1 / 30.0f}) {
    for (double seconds : {0.1, 0.35, 1.0}) {
      Runner r(RunnerOptions{frameTime});
      auto& hooks = r.scene().CreateObject("H").AddComponent<Hooks>();
      // -1 stands for "has not happened". The check that `waited` is above 0 keeps two missing
      // events from passing as equal.
      int64_t waited = -1, tweened = -1;
      // Both are started in the same Update, so they have their first frame in common. Lengths
      // such as 0.1 and 0.35 have no exact binary form, and the tween's is a float while the
      // wait's is a double; they must still end in the same frame.
      hooks.onUpdateOnce = [&] {
        hooks.StartRoutine(hooks.WaitThen(seconds, [&] { waited = r.time().frameCount; }));
        tween::To(
            r.scene(), [] { return 0.0f; }, [](float) {}, 1.0f, static_cast<float>(seconds))
            .OnComplete([&] { tweened = r.time().frameCount; });
      };
      r.Advance(seconds + 0.2);
      EXPECT_GT(waited, 0);
      EXPECT_EQ(tweened, waited) << seconds << " s at " << frameTime << " s a frame";
    }
  }
}

TEST(TweenClock, AOneFrameTweenMadeEachFrameTrailsByOneFrame) {
  // Something that follows the player on the ground: a move of x lasting one frame, every frame.
  Runner r;
  auto& player = r.scene().CreateObject("Player");
  auto& follower = r.scene().CreateObject("Follower");
  auto& hooks = r.scene().CreateObject("H").AddComponent<Hooks>();
  std::vector<float> playerX;
  // The player moves first, and the tween aims at where it is now. That tween ends one frame
  // later, when the player has moved on by another unit.
  hooks.onUpdate = [&] {
    player.transform().Translate({1, 0, 0});
    playerX.push_back(player.transform().position().x);
    tween::MoveX(follower.transform(), player.transform().position().x, r.time().deltaTime);
  };
  r.Frames(10);
  // After ten frames the player is at 10, which is playerX[9], and the follower at 9, which is
  // playerX[8].
  EXPECT_EQ(follower.transform().position().x, playerX[8]);
  EXPECT_EQ(tween::TweenSystem::Of(r.scene()).playingCount(), 1u) << "each ends a frame after it is made";
}

TEST(TweenClock, ATweenMadeInLateUpdateBeginsNextFrame) {
  Runner r;
  Transform& t = r.scene().CreateObject("T").transform();
  auto& hooks = r.scene().CreateObject("H").AddComponent<Hooks>();
  Tween tw;
  hooks.onLateOnce = [&] { tw = tween::LocalMoveX(t, 1, 0.1f); };
  r.Frame();
  EXPECT_EQ(t.localPosition().x, 0.0f);
  // 0.1 s is five frames, counted from the one after the LateUpdate: active after four, done after
  // the fifth.
  r.Frames(4);
  EXPECT_TRUE(tw.IsActive());
  r.Frame();
  EXPECT_FALSE(tw.IsActive()) << "0.1 s after it was made";
}

TEST(TweenClock, ACompletionCallbackCanStartTheNextTweenOrKillOthers) {
  Runner r;
  Transform& t = r.scene().CreateObject("T").transform();
  Tween victim = tween::LocalMoveZ(t, 9, 1.0f);
  Tween second;
  // `victim` and `second` are captured by reference: `second` is assigned in the callback and read
  // by the test afterwards.
  tween::LocalMoveX(t, 1, 0.1f).OnComplete([&] {
    victim.Kill();
    second = tween::LocalMoveY(t, 1, 0.1f);
  });
  r.Advance(0.1);
  EXPECT_TRUE(second.IsActive());
  EXPECT_FALSE(victim.IsActive());
  // The second tween gets its full 0.1 s from the frame in which the first one ended, so it is
  // done exactly here.
  r.Advance(0.1);
  EXPECT_FALSE(second.IsActive());
  EXPECT_EQ(t.localPosition().y, 1.0f) << "the second ends 0.1 s after the first";
}

TEST(TweenClock, CallbacksMayKillOrCompleteAnythingOnTheWay) {
  Runner r;
  Transform& a = r.scene().CreateObject("A").transform();
  Transform& b = r.scene().CreateObject("B").transform();
  auto& system = tween::TweenSystem::Of(r.scene());
  int started = 0;
  tween::Sequence seq(r.scene());
  // At 0.1 s the callback completes the sequence that is calling it. The 0.5 s move lands on y = 3
  // at once, and the completion callback starts a move along z that is due at 0.2 s.
  seq.Append(tween::LocalMoveX(b, 2, 0.1f))
      .AppendCallback([&] { seq.Complete(); })  // completes itself from inside
      .Append(tween::LocalMoveY(b, 3, 0.5f))
      .OnComplete([&] { tween::LocalMoveZ(b, 1, 0.1f).OnComplete([&] { ++started; }); });
  // This ends at 0.2 s too. KillAll completes what is playing, including the 1 s move along z, but
  // not the tween created on the next line, which plays on as usual.
  tween::LocalMoveX(a, 1, 0.2f).OnComplete([&] {
    system.KillAll(true);  // from inside the frame's own pass
    tween::LocalMoveY(a, 1, 0.1f).OnComplete([&] { ++started; });
  });
  tween::LocalMoveZ(a, 5, 1.0f);
  r.Advance(0.2);
  EXPECT_EQ(b.localPosition(), vec3(2, 3, 1)) << "the sequence completed itself; its follower was completed";
  EXPECT_EQ(a.localPosition().z, 5.0f) << "killed with completion";
  r.Advance(0.2);
  EXPECT_EQ(a.localPosition().y, 1.0f) << "a tween made after KillAll plays";
  // One count comes from the sequence's follower and one from the move made after KillAll, so
  // neither was lost or reported twice.
  EXPECT_EQ(started, 2);
  EXPECT_EQ(system.playingCount(), 0u);
}

TEST(TweenClock, KillAllWithCompletionLandsEveryTweenOnItsEnd) {
  Runner r;
  Transform& a = r.scene().CreateObject("A").transform();
  Transform& b = r.scene().CreateObject("B").transform();
  tween::LocalMoveX(a, 3, 1.0f);
  // The second step has not begun when KillAll comes, so it must be carried to its end as well,
  // not merely stopped.
  tween::Sequence(r.scene()).Append(tween::Scale(b, 2.0f, 1.0f)).Append(tween::LocalMoveY(b, 4, 1.0f));
  r.Advance(0.1);
  tween::TweenSystem::Of(r.scene()).KillAll(true);
  EXPECT_EQ(a.localPosition().x, 3.0f);
  EXPECT_EQ(b.localScale(), vec3(2));
  EXPECT_EQ(b.localPosition().y, 4.0f);
  // Checked without another frame in between: the tweens are gone as soon as KillAll returns.
  EXPECT_EQ(tween::TweenSystem::Of(r.scene()).playingCount(), 0u);
}

TEST(TweenErrors, BadSettingsAreReportedAndPlayedSafely) {
  struct Case {
    const char* name;
    std::function<Tween(Transform&)> start;
    const char* says;
    float endX;
  };
  // A bad setting is reported and then replaced, not obeyed and not a reason to drop the tween, so
  // the moves still arrive at 2. The punch does not touch the position, hence its 0.
  const Case cases[] = {
      {"negative duration", [](Transform& t) { return tween::LocalMoveX(t, 2, -1.0f); }, "duration -1", 2},
      {"NaN duration", [](Transform& t) { return tween::LocalMoveX(t, 2, std::nanf("")); }, "duration nan", 2},
      {"zero loops", [](Transform& t) { return tween::LocalMoveX(t, 2, 0.1f).SetLoops(0); }, "SetLoops(0)", 2},
      {"negative delay", [](Transform& t) { return tween::LocalMoveX(t, 2, 0.1f).SetDelay(-3); }, "SetDelay(-3)", 2},
      {"no jumps",
       [](Transform& t) {
         return tween::Jump(t, {2, 0, 0}, 1, 0, 0.1f);
       },
       "jumps 0", 2},
      {"no vibrato", [](Transform& t) { return tween::PunchScale(t, vec3(1), 0.1f, 0); }, "vibrato 0", 0},
  };
  for (const Case& c : cases) {
    Runner r;
    Transform& t = r.scene().CreateObject("T").transform();
    LogCapture log;
    c.start(t);
    // The captured text includes the bad value as well as the setting's name, and it must be
    // reported exactly once.
    EXPECT_EQ(log.Count(c.says, LogLevel::Error), 1) << c.name;
    // Longer than the 0.1 s tweens, so a wrong replacement value that made one run on would show.
    r.Advance(0.2);
    EXPECT_EQ(t.localPosition().x, c.endX) << c.name;
    // For the punch this is the return to its starting scale; for the moves it shows that scale
    // was left alone.
    EXPECT_EQ(t.localScale(), vec3(1)) << c.name;
  }
}

}  // namespace
}  // namespace eh::test

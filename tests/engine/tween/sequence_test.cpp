// Sequences: where append, join, insert, intervals and callbacks place things in time, nested
// sequences, loops of a whole sequence, and what a long frame or a lost target does to one.
#include <functional>
#include <string>
#include <vector>

#include "tween_test_support.h"

namespace eh::test {
namespace {

using tween::Ease;
using tween::Sequence;
using tween::Tween;

// Writes down, by name, the scene time at which things happen.
struct Marks {
  // The callbacks made below keep a pointer to this object, so it must stay where it is for as
  // long as the tweens can play.
  explicit Marks(Runner& r) : runner(r) {}
  Runner& runner;
  std::vector<std::pair<std::string, double>> seen;
  float value = 0;  // a value for the marking tweens to move

  // A linear tween of `seconds` that notes `name` when it completes.
  Tween Step(std::string name, float seconds) {
    // The target, value + 1, is fixed when the step is made, not when it begins. The moved value
    // is of no interest to the tests; they look at when the steps complete.
    return tween::To(
               runner.scene(), [this] { return value; }, [this](float v) { value = v; }, value + 1, seconds)
        .SetEase(Ease::Linear)
        .OnComplete([this, name] { Note(name); });
  }
  std::function<void()> Callback(std::string name) {
    return [this, name] { Note(name); };
  }
  // Records the time of the frame in which something happens, not its exact place in the sequence.
  // That is why a callback at 0 is expected at 0.02, the end of the first frame.
  void Note(const std::string& name) { seen.emplace_back(name, runner.time().time); }
};

TEST(Sequence, PlacesEachStepWhereAppendJoinInsertAndIntervalsSay) {
  struct Case {
    const char* name;
    std::function<void(Sequence&, Marks&)> build;
    double duration;
    std::vector<std::pair<std::string, double>> expected;  // completions, in order
  };
  // A joined step starts together with the step before it: b runs from 0.2 to 0.4, so c starts at
  // 0.2 and its 0.4 s end at 0.6. An appended step starts at the end of everything placed so far,
  // which after an insert at 0.5 lasting 0.1 is 0.6.
  const Case cases[] = {
      {"append after append",
       [](Sequence& s, Marks& m) { s.Append(m.Step("a", 0.2f)).Append(m.Step("b", 0.3f)); },
       0.5,
       {{"a", 0.2}, {"b", 0.5}}},
      {"join runs with the one before",
       [](Sequence& s, Marks& m) { s.Append(m.Step("a", 0.2f)).Append(m.Step("b", 0.2f)).Join(m.Step("c", 0.4f)); },
       0.6,
       {{"a", 0.2}, {"b", 0.4}, {"c", 0.6}}},
      {"insert at a time",
       [](Sequence& s, Marks& m) { s.Append(m.Step("a", 0.2f)).Insert(0.1f, m.Step("b", 0.3f)); },
       0.4,
       {{"a", 0.2}, {"b", 0.4}}},
      {"insert beyond the end lengthens it",
       [](Sequence& s, Marks& m) { s.Insert(0.5f, m.Step("a", 0.1f)).Append(m.Step("b", 0.1f)); },
       0.7,
       {{"a", 0.6}, {"b", 0.7}}},
      {"interval, then callback",
       [](Sequence& s, Marks& m) {
         s.AppendInterval(0.1f).Append(m.Step("a", 0.2f)).AppendInterval(0.1f).AppendCallback(m.Callback("cb"));
       },
       0.4,
       {{"a", 0.3}, {"cb", 0.4}}},
      {"callback inserted mid-way",
       [](Sequence& s, Marks& m) { s.Append(m.Step("a", 0.4f)).InsertCallback(0.1f, m.Callback("cb")); },
       0.4,
       {{"cb", 0.1}, {"a", 0.4}}},
      {"a callback at the start fires in the first frame",
       [](Sequence& s, Marks& m) { s.AppendCallback(m.Callback("cb")).Append(m.Step("a", 0.2f)); },
       0.2,
       {{"cb", 0.02}, {"a", 0.2}}},
      {"a tween's delay and loops take room",
       [](Sequence& s, Marks& m) {
         // With its delay, a takes 0.1 + 0.1 = 0.2 s. The three loops of b take 0.3 s and end at
         // 0.5, and c follows.
         s.Append(m.Step("a", 0.1f).SetDelay(0.1f)).Append(m.Step("b", 0.1f).SetLoops(3)).Append(m.Step("c", 0.1f));
       },
       0.6,
       {{"a", 0.2}, {"b", 0.5}, {"c", 0.6}}},
      {"nested sequence",
       [](Sequence& s, Marks& m) {
         // `inner` is just a local handle; its steps go on playing after it goes out of scope. It
         // starts at 0.2, when a ends, so i1 ends at 0.3, the interval at 0.4 and i2 at 0.5.
         Sequence inner(m.runner.scene());
         inner.Append(m.Step("i1", 0.1f)).AppendInterval(0.1f).Append(m.Step("i2", 0.1f));
         // Set before the append, because settings of something already inside a sequence are
         // refused.
         inner.OnComplete(m.Callback("inner"));
         s.Append(m.Step("a", 0.2f)).Append(inner).Append(m.Step("b", 0.1f));
       },
       0.6,
       {{"a", 0.2}, {"i1", 0.3}, {"i2", 0.5}, {"inner", 0.5}, {"b", 0.6}}},
  };
  for (const Case& c : cases) {
    // A new scene for each case makes its clock start at 0, which the expected times count from.
    Runner runner;
    Marks marks{runner};
    Sequence seq(runner.scene());
    c.build(seq, marks);
    seq.OnComplete(marks.Callback("end"));
    EXPECT_NEAR(seq.Duration(), c.duration, 1e-6) << c.name;
    // The extra 0.2 s gives anything late or repeated the chance to show up in the count below.
    runner.Advance(c.duration + 0.2);
    auto expected = c.expected;
    expected.emplace_back("end", c.duration);
    // Stops here on a wrong count, since the loop below indexes both lists by the same number.
    ASSERT_EQ(marks.seen.size(), expected.size()) << c.name;
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(marks.seen[i].first, expected[i].first) << c.name << " #" << i;
      EXPECT_NEAR(marks.seen[i].second, expected[i].second, 1e-6) << c.name << ": " << expected[i].first;
    }
  }
}

TEST(Sequence, EachStepStartsFromWhereTheOneBeforeEnded) {
  // The pop a building plays when it levels up: 0.1 at once, 1.3 over 0.35 s, 1 over 0.1 s.
  Runner runner(RunnerOptions{0.05f});
  Transform& building = runner.scene().CreateObject("Building").transform();
  // The object starts at 2, a size no step leads to, so a step that took its start when it was
  // made would be noticed.
  building.SetLocalScale(2);
  Sequence pop(building.gameObject());
  pop.Append(tween::Scale(building, 0.1f, 0))
      .Append(tween::Scale(building, 1.3f, 0.35f))
      .Append(tween::Scale(building, 1.0f, 0.1f));
  EXPECT_NEAR(pop.Duration(), 0.45, 1e-6);
  // 0.05 s of the 0.35 s growth is one seventh. The default out-quad ease makes that 1 - (6/7)^2 =
  // 0.265 of the way, so the scale is about 0.1 + 1.2 * 0.265 = 0.42.
  runner.Frame();
  EXPECT_GT(building.localScale().x, 0.1f);
  EXPECT_LT(building.localScale().x, 0.6f) << "grows from 0.1, not from 2";
  runner.Frames(6);  // t = 0.35: the growth is over, the settling begins from its end
  EXPECT_NEAR(building.localScale().x, 1.3f, 1e-5f);
  // Two more frames bring the time to 0.45, the end of the whole pop.
  runner.Frames(2);
  EXPECT_EQ(building.localScale(), vec3(1));
  EXPECT_FALSE(pop.IsActive());
}

TEST(Sequence, ALongFramePlaysEveryStepPassedOverInOrder) {
  // One frame of 0.3 s is twice as long as the three steps of 0.05 s together.
  Runner runner(RunnerOptions{0.3f});
  Transform& t = runner.scene().CreateObject("T").transform();
  std::vector<std::string> order;
  Sequence s(runner.scene());
  s.Append(tween::Scale(t, 0.1f, 0.05f).OnComplete([&] { order.push_back("shrink"); }))
      .AppendCallback([&] { order.push_back("cue"); })
      .Append(tween::Scale(t, 3.0f, 0.05f).OnComplete([&] { order.push_back("grow"); }))
      .Append(tween::ScaleX(t, 0.5f, 0.05f));
  runner.Frame();
  EXPECT_EQ(order, (std::vector<std::string>{"shrink", "cue", "grow"}));
  // ScaleX changes x alone, so y and z still show the 3 that the step before it reached.
  EXPECT_EQ(t.localScale(), vec3(0.5f, 3, 3)) << "each step began from the end of the one before";
}

TEST(Sequence, RestartLoopsBeginAgainFromTheStartAndIncrementalOnesGoOn) {
  // Over then up: restarting draws the same step again, incremental loops climb a staircase.
  struct Case {
    tween::LoopType type;
    vec2 midway;  // (x, y) half way through the second loop
    vec2 end;
  };
  // A loop lasts 0.4 s, x first and then y, so 0.6 s is the point in the second loop where x is
  // done and y is about to start. Restarting has put y back to 0 and moved x from 0 to 1 again.
  // The incremental loop goes on from (1, 1) and has x at 2.
  const Case cases[] = {{tween::LoopType::Restart, {1, 0}, {1, 1}}, {tween::LoopType::Incremental, {2, 1}, {3, 3}}};
  for (const Case& c : cases) {
    Runner runner;
    Transform& t = runner.scene().CreateObject("T").transform();
    int cues = 0;
    Sequence s(runner.scene());
    s.Append(tween::LocalMoveX(t, 1, 0.2f))
        .Append(tween::LocalMoveY(t, 1, 0.2f))
        .AppendCallback([&] { ++cues; })
        .SetLoops(3, c.type);
    EXPECT_NEAR(s.Duration(), 1.2, 1e-6);
    runner.Advance(0.6);
    EXPECT_EQ(vec2(t.localPosition()), c.midway) << static_cast<int>(c.type);
    runner.Advance(0.6);
    EXPECT_EQ(vec2(t.localPosition()), c.end) << static_cast<int>(c.type);
    EXPECT_EQ(cues, 3) << "the callback fires once a loop";
    EXPECT_FALSE(s.IsActive());
  }
}

TEST(Sequence, RestartRewindsEveryStepOfTheLoop) {
  // A restarting pop must not keep the last step's value for the start of the next loop.
  Runner runner;
  Transform& t = runner.scene().CreateObject("T").transform();
  Sequence pop(runner.scene());
  pop.Append(tween::Scale(t, 0.1f, 0)).Append(tween::Scale(t, 2.0f, 0.2f)).SetLoops(2);
  // A tenth of the second growth with the default ease is 1 - 0.9^2 = 0.19 of the way, so the
  // scale is about 0.1 + 1.9 * 0.19 = 0.46. Without the rewind it would grow from 2 to 2 and stand
  // still.
  runner.Advance(0.22);  // 0.02 into the second loop
  EXPECT_LT(t.localScale().x, 0.5f);
  runner.Advance(0.2);
  EXPECT_EQ(t.localScale(), vec3(2));
}

TEST(Sequence, ANestedSequenceRewindsWithItsParentWhateverItsOwnLoops) {
  for (auto innerLoops : {tween::LoopType::Restart, tween::LoopType::Incremental}) {
    Runner runner;
    Transform& t = runner.scene().CreateObject("T").transform();
    Sequence inner(runner.scene());
    // Two loops of 0.2 s make 0.4 s for one pass of the outer sequence. An incremental inner
    // sequence has y at 2 by then, so the 0 expected below shows that the parent's rewind undoes
    // the inner loops too.
    inner.Append(tween::LocalMoveX(t, 1, 0.1f)).Append(tween::LocalMoveY(t, 1, 0.1f)).SetLoops(2, innerLoops);
    Sequence outer(runner.scene());
    outer.Append(inner).SetLoops(2);
    runner.Advance(0.44);  // 0.04 into the outer sequence's second loop
    EXPECT_EQ(t.localPosition().y, 0.0f) << "the up step waits at its start again";
    // Brings the time to 0.84 s, just past the outer sequence's two loops of 0.4 s.
    runner.Advance(0.4);
    EXPECT_FALSE(outer.IsActive());
  }
}

TEST(Sequence, AStepWhoseTargetIsDestroyedDropsOutAndTheRestPlaysOn) {
  Runner runner;
  GameObject& doomed = runner.scene().CreateObject("Doomed");
  Transform& stays = runner.scene().CreateObject("Stays").transform();
  bool ended = false;
  LogCapture log;
  // Tied to the scene and not to the doomed object, so losing that object costs one step and not
  // the sequence.
  Sequence s(runner.scene());
  s.Append(tween::Scale(doomed.transform(), 2.0f, 0.2f)).Join(tween::Scale(stays, 3.0f, 0.4f)).OnComplete([&] {
    ended = true;
  });
  runner.Advance(0.1);
  runner.scene().Destroy(doomed);
  // The joined step sets the length, so the sequence still ends at 0.4 s; the time is now 0.5.
  runner.Advance(0.4);
  EXPECT_EQ(stays.localScale(), vec3(3));
  EXPECT_TRUE(ended);
  EXPECT_TRUE(log.lines().empty());
}

TEST(Sequence, DestroyingItsTargetKillsItSilently) {
  Runner runner;
  GameObject& chest = runner.scene().CreateObject("Chest");
  Transform& other = runner.scene().CreateObject("Other").transform();
  bool ended = false;
  LogCapture log;
  // The sequence belongs to the chest while its step scales another object, so nothing but the
  // loss of the sequence's own target can stop it.
  Sequence s(chest);
  s.Append(tween::Scale(other, 3.0f, 0.4f)).OnComplete([&] { ended = true; });
  runner.Advance(0.1);
  runner.scene().Destroy(chest);
  runner.Frame();  // the chest goes at the end of this frame
  // Read after the frame in which the chest goes, because the step may still move during that
  // frame.
  const float scaleThen = other.localScale().x;
  // Longer than what is left of the 0.4 s step, so a surviving sequence would reach its end and
  // call back.
  runner.Advance(0.5);
  EXPECT_FALSE(s.IsActive());
  EXPECT_FALSE(ended);
  EXPECT_EQ(other.localScale().x, scaleThen) << "stopped with its sequence";
  EXPECT_TRUE(log.lines().empty());
}

TEST(Sequence, CompletingJumpsEveryStepToItsEndInOrder) {
  Runner runner;
  Transform& t = runner.scene().CreateObject("T").transform();
  std::vector<std::string> order;
  Sequence s(runner.scene());
  s.Append(tween::LocalMoveX(t, 5, 1.0f))
      .AppendCallback([&] { order.push_back("cue"); })
      .Append(tween::LocalMoveY(t, 2, 1.0f))
      .OnComplete([&] { order.push_back("end"); });
  runner.Advance(0.2);
  // Just 0.2 s of 2 s have passed. The second move has not begun, yet it has to land as well, and
  // the callback between the moves still fires before the completion callback.
  s.Complete();
  EXPECT_EQ(t.localPosition(), vec3(5, 2, 0));
  EXPECT_EQ(order, (std::vector<std::string>{"cue", "end"}));
  EXPECT_FALSE(s.IsActive());
}

TEST(Sequence, KillingItStopsEverythingInside) {
  Runner runner;
  Transform& t = runner.scene().CreateObject("T").transform();
  // This handle is kept so that the step can still be asked about once its sequence is killed.
  Tween inside = tween::LocalMoveX(t, 5, 1.0f);
  Sequence s(runner.scene());
  s.Append(inside);
  runner.Advance(0.2);
  s.Kill();
  const vec3 stopped = t.localPosition();
  // Long enough for the step's remaining 0.8 s, so it would reach 5 if it were still playing.
  runner.Advance(1);
  EXPECT_EQ(t.localPosition(), stopped);
  EXPECT_FALSE(inside.IsActive());
}

TEST(Sequence, RefusesWhatCannotBePlacedAndSaysWhy) {
  struct Case {
    const char* name;
    std::function<void(Runner&, Sequence&, Transform&)> misuse;  // `s` is fresh and has a 0.5 s interval
    const char* says;
  };
  const Case cases[] = {
      {"a tween that has begun",
       [](Runner& r, Sequence&, Transform& t) {
         Tween early = tween::LocalMoveX(t, 1, 1.0f);
         // One frame is enough for the tween to begin, after which it can no longer be placed in a
         // sequence.
         r.Frame();
         Sequence(r.scene()).Append(early);
       },
       "has already begun"},
      {"an endless tween",
       [](Runner&, Sequence& s, Transform& t) { s.Append(tween::LocalMoveX(t, 1, 1.0f).SetLoops(-1)); },
       "loops endlessly"},
      {"a tween already in a sequence",
       [](Runner& r, Sequence& s, Transform& t) {
         Tween once = tween::LocalMoveX(t, 1, 1.0f);
         // The temporary handle is gone after this line, but the tween remains inside that
         // sequence, so the next append must be refused.
         Sequence(r.scene()).Append(once);
         s.Append(once);
       },
       "already inside a sequence"},
      {"the sequence itself", [](Runner&, Sequence& s, Transform&) { s.Append(s); }, "is the sequence itself"},
      {"a sequence that has begun",
       [](Runner& r, Sequence& s, Transform& t) {
         // The fresh sequence starts playing in this frame. Its 0.5 s interval keeps it from being
         // over already when the append comes.
         r.Frame();
         s.Append(tween::LocalMoveX(t, 1, 1.0f));
       },
       "the sequence has begun"},
      {"a negative time", [](Runner&, Sequence& s, Transform& t) { s.Insert(-1, tween::LocalMoveX(t, 1, 1.0f)); },
       "finite number >= 0"},
      {"settings of a tween inside",
       [](Runner&, Sequence& s, Transform& t) {
         Tween inside = tween::LocalMoveX(t, 1, 1.0f);
         s.Append(inside);
         inside.SetLoops(3);
       },
       "inside a sequence"},
  };
  for (const Case& c : cases) {
    Runner runner;
    Transform& t = runner.scene().CreateObject("T").transform();
    Sequence s(runner.scene());
    s.AppendInterval(0.5f);
    // Created after the valid setup, so the exact count of 1 covers the misuse alone.
    LogCapture log;
    c.misuse(runner, s, t);
    EXPECT_EQ(log.Count(c.says, LogLevel::Error), 1) << c.name;
    runner.Advance(2);  // and nothing breaks afterwards
  }
}

}  // namespace
}  // namespace eh::test

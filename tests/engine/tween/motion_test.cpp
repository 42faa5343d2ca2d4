// The shapes of the motions: easing curves, punches, shakes, jumps and the ways a rotation
// can go. Sampled through real tweens, with short frames where the shape matters.
#include <vector>

#include "tween_test_support.h"

namespace eh::test {
namespace {

using tween::Ease;

TEST(Ease, StartsAtZeroEndsAtOneAndBendsAsNamed) {
  struct Case {
    Ease ease;
    float atQuarter, atHalf;
  };
  // The expected values follow from the formulas. At a quarter, InQuad gives 0.25^2 = 0.0625,
  // OutQuad 1 - 0.75^2 = 0.4375, and InOutCubic 4 * 0.25^3 = 0.0625. The quarter is needed because
  // Linear and the InOut curves all pass through 0.5 at half. OutBack goes beyond 1 on its way, so
  // values above the end are legal in between.
  const Case cases[] = {
      {Ease::Linear, 0.25f, 0.5f},
      {Ease::InQuad, 0.0625f, 0.25f},
      {Ease::OutQuad, 0.4375f, 0.75f},
      {Ease::InOutQuad, 0.125f, 0.5f},
      {Ease::InCubic, 0.015625f, 0.125f},
      {Ease::OutCubic, 0.578125f, 0.875f},
      {Ease::InOutCubic, 0.0625f, 0.5f},
      {Ease::InSine, 0.0761205f, 0.2928932f},
      {Ease::OutSine, 0.3826834f, 0.7071068f},
      {Ease::InOutSine, 0.1464466f, 0.5f},
      {Ease::OutBack, 0.8174098f, 1.0876975f},
  };
  for (const Case& c : cases) {
    const int e = static_cast<int>(c.ease);
    // Both ends are compared exactly, unlike the points in between, so that easing adds no
    // rounding error where a tween starts and lands.
    EXPECT_EQ(tween::Evaluate(c.ease, 0), 0.0f) << e;
    EXPECT_EQ(tween::Evaluate(c.ease, 1), 1.0f) << e;
    EXPECT_EQ(tween::Evaluate(c.ease, -0.5f), 0.0f) << e << " clamps before the start";
    EXPECT_EQ(tween::Evaluate(c.ease, 1.5f), 1.0f) << e << " clamps after the end";
    EXPECT_NEAR(tween::Evaluate(c.ease, 0.25f), c.atQuarter, 1e-4f) << e;
    EXPECT_NEAR(tween::Evaluate(c.ease, 0.5f), c.atHalf, 1e-4f) << e;
  }
}

TEST(Ease, TweensEaseOutQuadUnlessTold) {
  Runner runner;
  Transform& a = runner.scene().CreateObject("A").transform();
  Transform& b = runner.scene().CreateObject("B").transform();
  // The ease is left alone here. Half way through, out-quad has covered 1 - 0.5^2 = 0.75 of the
  // way, and the linear tween 0.5.
  tween::LocalMoveX(a, 1, 1.0f);
  tween::LocalMoveX(b, 1, 1.0f).SetEase(Ease::Linear);
  runner.Advance(0.5);
  EXPECT_NEAR(a.localPosition().x, 0.75f, 1e-5f);
  EXPECT_NEAR(b.localPosition().x, 0.5f, 1e-5f);
}

// Samples one axis of a value every frame of a 1 s tween at 1 ms frames.
template <class Start, class Read>
std::vector<float> Samples(Start start, Read read, uint64_t seed = 1) {
  // Each call builds a scene of its own from the seed, so separate calls with the same seed and
  // motion can be compared sample by sample.
  Runner runner(RunnerOptions{0.001f, seed});
  Transform& t = runner.scene().CreateObject("T").transform();
  // `start` has to return the tween it makes. Its ease is replaced by a linear one, so that equal
  // frames are equal steps along the shape.
  start(t).SetEase(Ease::Linear);
  std::vector<float> out;
  // Element i is read after frame i + 1, at (i + 1) / 1000 s. The value before the first frame is
  // therefore not in the list, and the last element is the finished tween.
  for (int i = 0; i < 1000; ++i) {
    runner.Frame();
    out.push_back(read(t));
  }
  return out;
}

// Counts the local tops higher than `above`. The first and last elements have just one neighbour
// and do not count.
int Peaks(const std::vector<float>& v, float above) {
  int peaks = 0;
  // Written as i + 1 < size() because size() - 1 would wrap around on an empty vector.
  for (size_t i = 1; i + 1 < v.size(); ++i) {
    // A flat top counts once, at its last sample: in {0, 2, 2, 1} the first 2 is not greater than
    // its right neighbour, but the second one is.
    if (v[i] > above && v[i] >= v[i - 1] && v[i] > v[i + 1]) ++peaks;
  }
  return peaks;
}

TEST(Punch, SwingsOutByThePunchAndBackPastTheStartByTheElasticity) {
  struct Case {
    int vibrato;
    float elasticity;
    float lowest;  // scale x at the deepest swing back, from 1
  };
  // A vibrato of n makes 2n swings, alternately out and back, each smaller by 1/(2n) of the first.
  // Elasticity scales the swings back. For vibrato 3 and elasticity 0.5 the first swing back is
  // 5/6 of 0.4, halved, so the lowest scale is 1 - 0.1667 = 0.8333.
  const Case cases[] = {
      {1, 1, 1 - 0.5f * 0.4f},  // the second swing is half the first
      {1, 0, 1},                // no swing back past the start
      {3, 0.5f, 1 - 0.5f * (5.0f / 6.0f) * 0.4f},
  };
  for (const Case& c : cases) {
    const auto x =
        Samples([&](Transform& t) { return tween::PunchScale(t, vec3(0.4f, 0, 0), 1.0f, c.vibrato, c.elasticity); },
                [](Transform& t) { return t.localScale().x; });
    EXPECT_NEAR(*std::max_element(x.begin(), x.end()), 1.4f, 1e-4f) << "vibrato " << c.vibrato;
    EXPECT_NEAR(*std::min_element(x.begin(), x.end()), c.lowest, 1e-4f) << "vibrato " << c.vibrato;
    // Swings back stay at or below 1, so counting tops over 1 leaves the outward swings.
    EXPECT_EQ(Peaks(x, 1.0f), c.vibrato) << "one swing out per oscillation";
    EXPECT_EQ(x.back(), 1.0f);
  }
}

TEST(Shake, StaysWithinItsStrengthAndRepeatsWithTheSeed) {
  const auto shake = [](Transform& t) { return tween::ShakeScale(t, 1.0f, vec3(0.3f, 0.1f, 0), 10, 90); };
  // The three axes come from three separate runs. They describe one shake because each run uses
  // the default seed.
  const auto x = Samples(shake, [](Transform& t) { return t.localScale().x; });
  const auto y = Samples(shake, [](Transform& t) { return t.localScale().y; });
  const auto z = Samples(shake, [](Transform& t) { return t.localScale().z; });
  for (size_t i = 0; i < x.size(); ++i) {
    // The 1e-6 leaves room for float rounding in the subtraction; the strength itself is the
    // bound.
    ASSERT_LE(std::abs(x[i] - 1), 0.3f + 1e-6f) << i;
    ASSERT_LE(std::abs(y[i] - 1), 0.1f + 1e-6f) << i;
    ASSERT_EQ(z[i], 1.0f) << "an axis of strength 0 stays put";
  }
  // Without a lower limit, an object that does not move at all would pass the checks above.
  EXPECT_GT(*std::max_element(x.begin(), x.end()), 1.1f) << "the shake reaches out";
  EXPECT_EQ(Samples(shake, [](Transform& t) { return t.localScale().x; }), x) << "same seed, same shake";
  EXPECT_NE(Samples(
                shake, [](Transform& t) { return t.localScale().x; }, 2),
            x)
      << "the scene's seed drives it";
}

TEST(Shake, FadesOutOnlyWhenAsked) {
  for (bool fadeOut : {true, false}) {
    const auto x = Samples([&](Transform& t) { return tween::ShakeScale(t, 1.0f, vec3(1, 0, 0), 9, 0, fadeOut); },
                           [](Transform& t) { return std::abs(t.localScale().x - 1); });
    // Compares the largest offset in the first 0.3 s with that in the last 0.3 s. Randomness is 0,
    // so the swings differ in size just by the fading.
    const float early = *std::max_element(x.begin(), x.begin() + 300);
    const float late = *std::max_element(x.begin() + 700, x.end());
    if (fadeOut) {
      EXPECT_LT(late, 0.5f * early);
    } else {
      EXPECT_NEAR(late, early, 1e-3f);
    }
  }
}

TEST(Shake, WithoutRandomnessSwingsBackAndForthOnOneLine) {
  for (auto mode : {tween::ShakeRandomness::Full, tween::ShakeRandomness::Harmonic}) {
    Runner runner(RunnerOptions{0.001f});
    Transform& t = runner.scene().CreateObject("T").transform();
    tween::ShakeScale(t, 1.0f, vec3(1), 10, 0, true, mode).SetEase(Ease::Linear);
    vec3 first{0};
    // Stops one frame before the 1 s tween ends.
    for (int i = 0; i < 999; ++i) {
      runner.Frame();
      const vec3 offset = t.localScale() - vec3(1);
      // Close to the centre the offset is mostly rounding error, and normalizing a zero vector
      // divides by zero, so such frames say nothing about direction.
      if (glm::length(offset) < 1e-3f) continue;
      // A zero `first` means that no direction is known yet; the first usable offset sets the line
      // for all later frames.
      if (first == vec3(0)) first = glm::normalize(offset);
      // The absolute value accepts both ways along the line, as a swing back gives -1. A limit of
      // 0.9999 allows about 0.8 degrees of deviation.
      ASSERT_GT(std::abs(glm::dot(glm::normalize(offset), first)), 0.9999f) << "frame " << i;
    }
  }
}

TEST(Jump, ReachesItsHeightOverTheStraightLineAndLandsOnItsPoint) {
  struct Case {
    vec3 from, to;
    float height;
    int jumps;
  };
  const Case cases[] = {
      {{0, 0, 0}, {2, 0, 0}, 4, 1},
      {{1, 1, 1}, {-1, 3, 2}, 1, 1},  // uphill: the top is 1 over the line
      {{0, 0, 0}, {3, 0, 0}, 2, 3},
  };
  for (const Case& c : cases) {
    Runner runner(RunnerOptions{0.001f});
    Transform& t = runner.scene().CreateObject("T").transform();
    t.SetPosition(c.from);
    tween::Jump(t, c.to, c.height, c.jumps, 1.0f).SetEase(Ease::Linear);
    std::vector<float> rise;  // over the straight line
    for (int i = 1; i <= 1000; ++i) {
      runner.Frame();
      // The ease is linear, so after frame i the straight line is at i / 1000 of its length. In
      // the uphill case the line is at y = 2 half way, and the object is at about 3.
      const float line = glm::mix(c.from.y, c.to.y, i / 1000.0f);
      rise.push_back(t.position().y - line);
    }
    EXPECT_NEAR(*std::max_element(rise.begin(), rise.end()), c.height, 1e-3f);
    // For one jump this is element 499, read at 0.5 s. For three it is 499 / 3 = 166, read at
    // 0.167 s, next to the middle of a jump lasting a third of a second; hence the wider
    // tolerance.
    EXPECT_NEAR(rise[499 / static_cast<size_t>(c.jumps)], c.height, 1e-2f) << "the top is half way through a jump";
    EXPECT_EQ(Peaks(rise, 0), c.jumps);
    EXPECT_EQ(t.position(), c.to);
  }
}

TEST(Jump, SnapsToWholeUnitsOnTheWayButLandsExactly) {
  Runner runner;
  Transform& t = runner.scene().CreateObject("T").transform();
  // None of the target's coordinates is whole, so landing on them cannot be mistaken for a snapped
  // position.
  tween::Jump(t, {3.5f, 0.25f, -2.5f}, 2.2f, 1, 0.5f, true);
  // 0.5 s is 25 frames of 0.02 s: 24 on the way and one to land.
  for (int i = 0; i < 24; ++i) {
    runner.Frame();
    const vec3 p = t.position();
    ASSERT_EQ(p, glm::round(p)) << "frame " << i;
  }
  runner.Frame();
  EXPECT_EQ(t.position(), vec3(3.5f, 0.25f, -2.5f));
}

TEST(Rotation, TurnsAboutOneAxisMatchTheEngineEulerAnglesBitForBit) {
  // Spins and full-way rotations skip the turns of zero angles; they must not drift from the
  // engine's own Euler convention (which axis turns first).
  const vec3 cases[] = {{0, 0, 0},   {90, 0, 0},  {0, -45, 0}, {0, 0, 360},  {450, 0, 0},
                        {30, 40, 0}, {0, 40, 50}, {30, 0, 50}, {10, 20, 30}, {-1e-3f, 0, 0}};
  for (vec3 d : cases) {
    // The components are compared instead of the angle between the two, which would hide small
    // differences and a flipped sign.
    const quat a = tween::detail::EulerTurn(d), b = EulerDegrees(d);
    EXPECT_TRUE(a.w == b.w && a.x == b.x && a.y == b.y && a.z == b.z) << d.x << " " << d.y << " " << d.z;
  }
}

TEST(Rotation, ShortestGoesTheShortWayAndFullWayTheLongWay) {
  struct Case {
    tween::RotateMode mode;
    float halfway;  // yaw at half the (linear) tween
  };
  // From yaw 0 to 350, the short way is 10 degrees backwards, so half of it is -5, read as 355.
  // The full way goes up through 175.
  const Case cases[] = {{tween::RotateMode::Shortest, 355}, {tween::RotateMode::FullWay, 175}};
  for (const Case& c : cases) {
    Runner runner;
    Transform& t = runner.scene().CreateObject("T").transform();
    tween::LocalRotate(t, {0, 350, 0}, 1.0f, c.mode).SetEase(Ease::Linear);
    runner.Advance(0.5);
    EXPECT_NEAR(t.localEulerAngles().y, c.halfway, 1e-3f) << static_cast<int>(c.mode);
  }
}

TEST(Rotation, FullWayTurnsAsManyTimesAsTheAnglesSay) {
  Runner runner(RunnerOptions{0.001f});
  Transform& t = runner.scene().CreateObject("T").transform();
  tween::LocalRotate(t, {0, 720, 0}, 1.0f, tween::RotateMode::FullWay).SetEase(Ease::Linear);
  // Two whole turns end in the pose they started from, so the end says nothing. The angle covered
  // is added up frame by frame instead, 0.72 degrees at a time.
  float turned = 0;
  vec3 last = t.forward();
  for (int i = 0; i < 1000; ++i) {
    runner.Frame();
    const vec3 now = t.forward();
    // Rounding can lift the dot product of two unit vectors just over 1, where acos returns NaN
    // and would spoil the sum; min prevents it.
    turned += glm::degrees(std::acos(std::min(1.0f, glm::dot(last, now))));
    last = now;
  }
  EXPECT_NEAR(turned, 720, 0.5f);
}

TEST(Rotation, FullWayBeyond360AddsAQuarterTurnAShot) {
  // A barrel spun to shots x 90 degrees about X, one shot after another.
  Runner runner;
  Transform& barrel = runner.scene().CreateObject("Barrel").transform();
  for (int shot = 1; shot <= 9; ++shot) {
    tween::LocalRotate(barrel, {shot * 90.0f, 0, 0}, 0.1f, tween::RotateMode::FullWay).SetEase(Ease::Linear);
    runner.Frames(2);  // 0.04 s of 0.1 s: 36 degrees on
    // Shot n starts at 90(n - 1) and has turned 36, which is 90n - 54. For shot 5 that is 396, and
    // fmod brings it to 36.
    EXPECT_NEAR(PitchDegrees(barrel.localRotation()), std::fmod(shot * 90.0f - 54, 360.0f), 1e-2f) << "shot " << shot;
    // Eight more frames carry the shot past its 0.1 s, so the next one starts from a barrel at
    // rest.
    runner.Frames(8);
    EXPECT_LT(AngleBetween(barrel.localRotation(), EulerDegrees(shot * 90.0f, 0, 0)), 1e-3f) << "shot " << shot;
  }
}

TEST(Rotation, AddSpinsEndlesslyAboutItsOwnAxis) {
  Runner runner;
  Transform& circle = runner.scene().CreateObject("Circle").transform();
  circle.SetLocalEulerAngles({90, 0, 0});  // lying flat: its own z is the world's -y
  tween::Tween spin =
      tween::LocalRotate(circle, {0, 0, 360}, 1.0f, tween::RotateMode::Add).SetLoops(-1).SetEase(Ease::Linear);
  // Ten whole turns and a half one, which leaves 180 degrees about its own z.
  runner.Advance(10.5);
  EXPECT_TRUE(spin.IsActive());
  EXPECT_LT(AngleBetween(circle.localRotation(), EulerDegrees(90, 0, 180)), 1e-3f);
  EXPECT_NEAR(glm::dot(circle.localRotation() * kForward, -kUp), 1, 1e-5f) << "its axis stays put";
}

}  // namespace
}  // namespace eh::test

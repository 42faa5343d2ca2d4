/*
 * Runs particle emitters under a Runner and compares the live particles with hand-worked numbers
 * for emission, motion, fading and lifetime. MakeEmitter authors the fields first; the tests then
 * move time with Frame() or Advance() and read particles(), which holds only those still alive.
 * Expected counts therefore depend on both how many were born and how long they live. The last
 * test evaluates a Curve directly, without a scene.
 */
#include <gtest/gtest.h>

#include "engine/core/runner.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_world.h"

namespace eh::render {
namespace {

// An emitter set up inside a build scope, so its authored fields are in place before it wakes.
ParticleSystem& MakeEmitter(Runner& runner, const std::function<void(ParticleSystem&)>& author) {
  // The scope is a local, so it ends when the function returns, after `author` has set the fields.
  // Creating the emitter without it would let it wake with its defaults.
  auto scope = runner.scene().Build();
  auto& ps = runner.scene().CreateObject("Effect").AddComponent<ParticleSystem>();
  // Steady emission is off unless a test asks for it, so burst counts come out exact.
  ps.rateOverTime = 0;
  author(ps);
  return ps;
}

TEST(ParticleSystem, EmitsBurstsAndItsRateOverACycle) {
  struct Case {
    const char* what;
    float rate;
    std::vector<ParticleBurst> bursts;
    float lifetime;
    double seconds;
    int expected;
    int slack;  // a steady rate may be one particle behind: fractions carry over
  };
  // With a one-second cycle, 2.5 s holds cycle starts at 0, 1 and 2, so a burst of 3 gives 9. At
  // 20 per second and a life of 0.25 s only the last 20 * 0.25 = 5 particles are still out,
  // however long it runs.
  const Case cases[] = {
      {"a burst at the start", 0, {{0, 12}}, 5, 0.1, 12, 0},
      {"a later burst waits for its time", 0, {{0.5f, 7}}, 5, 0.4, 0, 0},
      {"... and fires once it has come", 0, {{0.5f, 7}}, 5, 0.6, 7, 0},
      {"bursts fire again each loop", 0, {{0, 3}}, 5, 2.5, 9, 0},
      {"a steady rate", 20, {}, 5, 0.5, 10, 1},
      {"rate over several loops", 10, {}, 5, 2.0, 20, 1},
      {"short lives leave only the young", 20, {}, 0.25, 2.0, 5, 1},
  };
  for (const Case& c : cases) {
    Runner runner;
    ParticleSystem& ps = MakeEmitter(runner, [&](ParticleSystem& p) {
      p.rateOverTime = c.rate;
      p.bursts = c.bursts;
      // Equal ends of the range take chance out of the lifetime.
      p.startLifetime = {c.lifetime, c.lifetime};
      p.duration = 1;
    });
    runner.Advance(c.seconds);
    // The size is cast to int so that the difference from the expected count is signed. A slack of
    // 0 demands the exact number.
    EXPECT_NEAR(static_cast<int>(ps.particles().size()), c.expected, c.slack) << c.what;
  }
}

TEST(ParticleSystem, OneShotStopsEmittingAndDiesOut) {
  Runner runner;
  // The burst at 0 lives until 1 s while the cycle ends at 0.5 s. The checks fall at 0.2 s
  // (playing), 0.6 s (stopped, particles still out) and 1.2 s (all gone).
  ParticleSystem& ps = MakeEmitter(runner, [](ParticleSystem& p) {
    p.looping = false;
    p.duration = 0.5f;
    p.bursts = {{0, 10}};
    p.startLifetime = {1, 1};
  });
  runner.Advance(0.2);
  EXPECT_TRUE(ps.isPlaying());
  EXPECT_EQ(ps.particles().size(), 10u);
  runner.Advance(0.4);
  EXPECT_FALSE(ps.isPlaying()) << "one cycle only";
  EXPECT_TRUE(ps.isAlive()) << "its particles are still out";
  runner.Advance(0.6);
  EXPECT_FALSE(ps.isAlive());
  EXPECT_TRUE(ps.particles().empty());
  ps.Play();  // game code plays it again: a fresh burst
  runner.Frame();
  EXPECT_EQ(ps.particles().size(), 10u);
}

TEST(ParticleSystem, PlayStopAndEmitFromGameCode) {
  Runner runner;
  ParticleSystem& ps = MakeEmitter(runner, [](ParticleSystem& p) {
    p.playOnAwake = false;
    p.rateOverTime = 50;
    // Ten seconds outlasts the whole test, so the count can only fall through an explicit clear.
    p.startLifetime = {10, 10};
  });
  runner.Advance(1.0);
  EXPECT_FALSE(ps.isPlaying());
  EXPECT_TRUE(ps.particles().empty()) << "not playing on awake";
  ps.Emit(3);
  EXPECT_EQ(ps.particles().size(), 3u) << "Emit works while stopped";
  ps.Play();
  runner.Advance(0.2);
  const size_t played = ps.particles().size();
  // The 3 emitted by hand plus 50 * 0.2 = 10 from the rate, give or take one for the carried
  // fraction.
  EXPECT_NEAR(static_cast<double>(played), 13, 1);
  ps.Stop();
  runner.Advance(0.2);
  EXPECT_EQ(ps.particles().size(), played) << "stopped: no more, the old ones live on";
  // Passing true also removes the particles already out, unlike the plain Stop() above.
  ps.Stop(true);
  EXPECT_TRUE(ps.particles().empty());
}

TEST(ParticleSystem, ParticlesFlyFallAndChangeOverTheirLife) {
  Runner runner;
  ParticleSystem& ps = MakeEmitter(runner, [](ParticleSystem& p) {
    p.transform().SetPosition({0, 10, 0});
    p.bursts = {{0, 1}};
    // No spread, so the particle goes straight up and x must stay at 0.
    p.spreadAngle = 0;
    p.startSpeed = {4, 4};
    p.startLifetime = {2, 2};
    p.startSize = {1, 1};
    p.gravity = 9.8f;
    p.startColor = {1, 0.5f, 0, 1};
    p.colorOverLife.keys = {{1, {1, 1, 1, 0}}, {0, {1, 1, 1, 1}}};  // out of order: sorted on waking
    p.sizeOverLife.keys = {{0, 1}, {1, 3}};
  });
  // The first frame fires the burst but does not yet move the particle, so its start position can
  // be compared exactly.
  runner.Frame();
  ASSERT_EQ(ps.particles().size(), 1u);
  const vec3 start = ps.particles()[0].position;
  EXPECT_EQ(start, vec3(0, 10, 0)) << "born at the emitter, up its +y axis";
  runner.Advance(1.0);
  // Fetched again after advancing, since the system may have rearranged its storage. At age 1 of 2
  // the curves are read at 0.5: size 1 * (1 + 3) / 2 = 2 and alpha 1 * 0.5.
  const Particle& p = ps.particles()[0];
  EXPECT_NEAR(p.age, 1.0f, 1e-4f);
  EXPECT_NEAR(p.velocity.y, 4 - 9.8f * 1.0f, 1e-3f);
  // The exact height is 10 + 4 - 4.9 = 9.1; the wide tolerance leaves room for moving in steps.
  EXPECT_NEAR(p.position.y, 10 + 4 * 1.0f - 0.5f * 9.8f * 1.0f, 0.15f) << "thrown up at 4 m/s, pulled down";
  EXPECT_NEAR(p.position.x, 0, 1e-5f);
  EXPECT_NEAR(ps.SizeOf(p), 2.0f, 1e-3f) << "half way along the size curve";
  const glm::vec4 c = ps.ColorOf(p);
  EXPECT_NEAR(c.a, 0.5f, 1e-3f);
  EXPECT_NEAR(c.g, 0.5f, 1e-3f) << "start colour times the gradient";
}

TEST(ParticleSystem, PausedGameFreezesEffects) {
  Runner runner;
  ParticleSystem& ps = MakeEmitter(runner, [](ParticleSystem& p) {
    p.rateOverTime = 10;
    // Nothing dies of age within the test, so an unchanged count means that emission has stopped
    // as well.
    p.startLifetime = {5, 5};
  });
  runner.Advance(0.5);
  const size_t count = ps.particles().size();
  const float age = ps.particles()[0].age;
  runner.time().timeScale = 0;
  runner.Advance(1.0);
  EXPECT_EQ(ps.particles().size(), count);
  EXPECT_EQ(ps.particles()[0].age, age);
}

TEST(ParticleSystem, KeepsToItsMostParticles) {
  Runner runner;
  ParticleSystem& ps = MakeEmitter(runner, [](ParticleSystem& p) {
    // The burst asks for 500 at once, so the limit must hold within a single burst, not just
    // between frames.
    p.bursts = {{0, 500}};
    p.maxParticles = 64;
  });
  runner.Frame();
  EXPECT_EQ(ps.particles().size(), 64u);
}

TEST(ParticleSystem, SameSeedSameSparks) {
  auto run = [](uint64_t seed) {
    // A new Runner for each run, so that the seed is the only thing that differs between calls.
    Runner runner(RunnerOptions{0.02f, seed});
    ParticleSystem& ps = MakeEmitter(runner, [](ParticleSystem& p) {
      p.bursts = {{0, 20}};
      // Spread and radius give the random numbers something to act on; without them different
      // seeds could look alike.
      p.spreadAngle = 60;
      p.radius = 0.5f;
    });
    runner.Advance(0.3);
    std::vector<vec3> out;
    for (const Particle& p : ps.particles()) out.push_back(p.position);
    return out;
  };
  EXPECT_EQ(run(3), run(3));
  EXPECT_NE(run(3), run(4));
}

TEST(ParticleSystem, DrawsOnlyWhileActive) {
  Runner runner;
  ParticleSystem& ps = MakeEmitter(runner, [](ParticleSystem& p) { p.bursts = {{0, 5}}; });
  RenderWorld& world = RenderWorld::Of(runner.scene());
  // The emitter is listed before any frame has run, and switching its object off and on takes
  // effect without one.
  EXPECT_EQ(world.particleSystems().size(), 1u);
  ps.gameObject().SetActive(false);
  EXPECT_TRUE(world.particleSystems().empty());
  ps.gameObject().SetActive(true);
  EXPECT_EQ(world.particleSystems().size(), 1u);
}

TEST(Ramp, EvaluatesBetweenAndBeyondItsKeys) {
  struct Case {
    std::vector<Curve::Key> keys;
    float t, expected;
  };
  // Keys are listed in rising time, as Evaluate() is called here without the sorting done on
  // waking. Between 0.2 and 0.6, t = 0.4 is half way, giving 1 + 0.5 * (3 - 1) = 2.
  const Case cases[] = {
      {{}, 0.3f, 7},                                      // no keys: the fallback
      {{{0.5f, 2}}, 0.9f, 2},                             // one key holds everywhere
      {{{0.2f, 1}, {0.6f, 3}}, 0.0f, 1},                  // before the first key
      {{{0.2f, 1}, {0.6f, 3}}, 0.4f, 2},                  // between
      {{{0.2f, 1}, {0.6f, 3}}, 1.0f, 3},                  // after the last
      {{{0, 0}, {0.5f, 4}, {0.5f, 8}, {1, 8}}, 0.5f, 4},  // a step: the earlier key at the step
  };
  for (const Case& c : cases) {
    Curve curve;
    curve.keys = c.keys;
    EXPECT_FLOAT_EQ(curve.Evaluate(c.t, 7), c.expected) << c.t;
  }
}

}  // namespace
}  // namespace eh::render

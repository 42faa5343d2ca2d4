/*
 * Runs the same seeded scene twice from scratch and compares the outcomes. RunWave draws its
 * random numbers from the runner's engine, steps the scene for 4 s, and returns the poses of the
 * moving objects together with the contact log. Poses show drift in the numbers, while the log
 * shows a change in the order of contacts even where the poses agree.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "physics_scene.h"

namespace eh {
namespace {
using test::ContactLog;
using test::ContactRecorder;

struct Wander : Component {
  void Update() override {
    auto* cc = GetComponent<CharacterController>();
    cc->SimpleMove(heading * 2.0f);
    // Reads the flags of the SimpleMove just made, so the order of the two matters. A side hit
    // turns the heading by 90 degrees: (1, 0, 0) becomes (0, 0, 1).
    if (cc->collisionFlags() & kCollidedSides) heading = vec3(-heading.z, 0, heading.x);
  }
  vec3 heading{1, 0, 0};
};

// A seeded wave's worth of physics: falling debris, walking zombies, zones that count.
std::pair<std::vector<float>, ContactLog> RunWave() {
  // Frame time and seed are both fixed, so neither the clock nor fresh randomness can differ
  // between runs.
  Runner runner({.frameTime = 1.0f / 60, .seed = 42});
  Scene& s = runner.scene();
  Random& random = runner.engine().random();
  ContactLog log;
  test::MakeBox(s, "Ground", {0, -0.5f, 0}, {40, 1, 40});
  for (int i = 0; i < 6; ++i) {
    test::MakeBox(s, "Hut", {random.Range(-15.0f, 15.0f), 1, random.Range(-15.0f, 15.0f)}, {3, 2, 3});
    GameObject& zone = test::MakeBox(s, "Zone" + std::to_string(i),
                                     {random.Range(-15.0f, 15.0f), 1, random.Range(-15.0f, 15.0f)}, {4, 2, 4}, true);
    zone.AddComponent<ContactRecorder>(log, "z");
  }
  std::vector<Transform*> movers;
  for (int i = 0; i < 40; ++i) {
    Rigidbody& piece =
        test::MakeBall(s, "Piece" + std::to_string(i),
                       {random.Range(-15.0f, 15.0f), random.Range(1.0f, 6.0f), random.Range(-15.0f, 15.0f)},
                       random.Range(0.2f, 0.5f), false);
    piece.AddExplosionForce(30, vec3(0, 0, 0), 30, 1, ForceMode::Impulse);
    piece.gameObject().AddComponent<ContactRecorder>(log, "p");
    movers.push_back(&piece.transform());
  }
  for (int i = 0; i < 20; ++i) {
    GameObject& z = s.CreateObject("Zombie" + std::to_string(i));
    z.transform().SetPosition({random.Range(-15.0f, 15.0f), 1, random.Range(-15.0f, 15.0f)});
    z.AddComponent<CharacterController>();
    // Dropping y leaves a heading of length 1 or less, so the zombies walk at differing speeds of
    // up to 2 m/s.
    z.AddComponent<Wander>().heading = random.OnUnitSphere() * vec3(1, 0, 1);
    movers.push_back(&z.transform());
  }
  runner.Advance(4);
  std::vector<float> state;
  for (Transform* t : movers) {
    const vec3 p = t->position();
    const quat q = t->rotation();
    // Seven floats for each of the 40 pieces and 20 zombies, 420 in all, in the order of creation.
    state.insert(state.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
  }
  return {state, log};
}

TEST(PhysicsWorld, SameInputsGiveTheSameWorld) {
  const auto [first, firstLog] = RunWave();
  const auto [second, secondLog] = RunWave();
  // An assert, because the byte comparison below reads the first run's length from both buffers.
  ASSERT_EQ(first.size(), second.size());
  EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0) << "bit for bit";
  EXPECT_EQ(firstLog, secondLog);
  // Guards against two empty logs passing as equal.
  EXPECT_GT(firstLog.size(), 20u) << "the run had contacts to compare";
}

}  // namespace
}  // namespace eh

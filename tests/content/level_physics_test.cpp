/*
 * Applies the physics part of a level to a scene and checks which pairs of layers collide
 * afterwards and which errors are reported. Every text goes through Apply, which uses a fresh
 * Runner, so no rule leaks from one case into the next.
 */
#include "content/level_physics.h"

#include <gtest/gtest.h>

#include "engine/core/runner.h"
#include "engine/physics/physics_world.h"

namespace eh::content {
namespace {

// Holds the matrix by value, because the runner that owns the scene is gone when Apply returns.
struct Applied {
  LayerMatrix matrix;
  std::vector<std::string> errors;
};

Applied Apply(const std::string& json) {
  Runner runner;
  Applied out;
  ReadContext c("levels/level1.json", out.errors);
  ReadLevelPhysics(Json::parse(json), runner.scene(), c);
  out.matrix = PhysicsWorld::Get(runner.scene()).layerMatrix();
  return out;
}

TEST(LevelPhysics, LayerRulesSetBothSidesInOrder) {
  // "collidesWith" is exhaustive: layer 3 meets 0, 8, 9 and 21 and loses the others, itself
  // included. "ignores" only takes away, so 7 still meets 0 and 11, and 9 loses itself but keeps
  // 3. Pairs that no rule mentions, such as 11 and 22, still collide.
  const Applied a = Apply(R"({"layers": [
      {"layer": 3, "collidesWith": [0, 8, 9, 21]},
      {"layer": 7, "ignores": [8, 9]},
      {"layer": 9, "ignores": [9]}]})");
  ASSERT_TRUE(a.errors.empty()) << a.errors.front();
  const std::tuple<int, int, bool> pairs[] = {
      {3, 0, true},   {3, 8, true},  {8, 3, true},  {3, 21, true},  {3, 7, false}, {7, 3, false},
      {3, 11, false}, {3, 3, false}, {7, 8, false}, {9, 7, false},  {7, 11, true}, {7, 0, true},
      {9, 9, false},  {9, 3, true},  {0, 0, true},  {11, 22, true},
  };
  for (const auto& [x, y, meet] : pairs) EXPECT_EQ(a.matrix.Collide(x, y), meet) << x << " and " << y;
}

TEST(LevelPhysics, ALaterRuleOverridesAnEarlierOne) {
  // The first rule parts 3 and 5. The second joins them again and leaves 5 with nothing but 3, so
  // 5 no longer meets 0.
  const Applied a = Apply(R"({"layers": [{"layer": 3, "ignores": [5]}, {"layer": 5, "collidesWith": [3]}]})");
  ASSERT_TRUE(a.errors.empty());
  EXPECT_TRUE(a.matrix.Collide(3, 5));
  EXPECT_FALSE(a.matrix.Collide(5, 0));
}

TEST(LevelPhysics, BrokenRulesAreNamedAndLeftOut) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"layers": [{"layer": 32, "ignores": [1]}]})", "/physics/layers/0/layer: a layer is 0 to 31"},
      {R"({"layers": [{"layer": 3, "ignores": [1, -1]}]})", "/physics/layers/0/ignores/1: a layer is 0 to 31"},
      {R"({"layers": [{"layer": 3}]})", "either \"collidesWith\" or \"ignores\""},
      {R"({"layers": [{"layer": 3, "ignores": [1], "collidesWith": [2]}]})", "either \"collidesWith\" or \"ignores\""},
      {R"({"layers": [{"layer": 3, "ignore": [1]}]})", "unknown key 'ignore'"},
      {R"({"layers": [{"ignores": [1]}]})", "a layer rule is"},
      {R"({"layers": {"layer": 3}})", "/physics/layers: expected a list of layer rules"},
      {R"({"gravity": [0, -9.8, 0]})", "unknown physics key 'gravity'"},
      {R"([])", "/physics: expected an object"},
  };
  for (const auto& [json, expected] : cases) {
    const Applied a = Apply(json);
    ASSERT_FALSE(a.errors.empty()) << json;
    EXPECT_NE(a.errors.front().find(expected), std::string::npos) << a.errors.front();
    EXPECT_NE(a.errors.front().find("levels/level1.json"), std::string::npos) << "names the file";
  }
  // Layer 1 is valid, yet it is not ignored either: a rule applies whole or not at all.
  EXPECT_EQ(Apply(R"({"layers": [{"layer": 3, "ignores": [1, 40]}]})").matrix, LayerMatrix())
      << "a rule with a broken layer changes nothing";
}

}  // namespace
}  // namespace eh::content

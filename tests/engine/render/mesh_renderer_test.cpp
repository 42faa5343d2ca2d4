/*
 * Checks that renderers keep separate materials and that the scene's RenderWorld lists them only
 * while they are enabled and their objects exist.
 */
#include <gtest/gtest.h>

#include "engine/core/runner.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_world.h"
#include "engine/render/shapes.h"

namespace eh::render {
namespace {

TEST(MeshRenderer, OwnsItsMaterials) {
  Runner runner;
  const auto box = shapes::Box(glm::vec3(1));
  auto& a = runner.scene().CreateObject("A").AddComponent<MeshRenderer>(box);
  EXPECT_EQ(a.color(), glm::vec4(1)) << "no materials: white";
  a.SetColor({1, 0, 0, 1});
  // Passes a's material list on, so b starts out red; the next line must then change b's own copy.
  auto& b = runner.scene().CreateObject("B").AddComponent<MeshRenderer>(box, a.materials);
  b.SetColor({0, 0, 1, 1});
  EXPECT_EQ(a.color(), glm::vec4(1, 0, 0, 1)) << "changing one renderer's colour leaves the other's";
  // The list grows from one entry to three, and only the last gets the offset. Material 1
  // therefore still has the red of material 0.
  a.SetTextureOffset({0.5f, 0}, 2);  // makes materials 1 and 2 as copies of the last
  ASSERT_EQ(a.materials.size(), 3u);
  EXPECT_EQ(a.color(1), glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(a.textureOffset(2), glm::vec2(0.5f, 0));
  EXPECT_EQ(a.MaterialFor(7).textureOffset, glm::vec2(0.5f, 0)) << "the last material paints further submeshes";
}

TEST(MeshRenderer, IsInTheRenderWorldWhileActiveAndEnabled) {
  Runner runner;
  auto& r = runner.scene().CreateObject("A").AddComponent<MeshRenderer>(shapes::Box(glm::vec3(1)));
  // A renderer without a mesh is listed too.
  auto& other = runner.scene().CreateObject("B").AddComponent<MeshRenderer>();
  RenderWorld& world = RenderWorld::Of(runner.scene());
  EXPECT_EQ(world.renderers().size(), 2u);
  r.SetEnabled(false);
  EXPECT_EQ(world.renderers(), std::vector<MeshRenderer*>{&other});
  r.SetEnabled(true);
  // Removal is checked after a frame has run; `other` must not be used from here on.
  runner.scene().Destroy(other.gameObject());
  runner.Frame();
  EXPECT_EQ(world.renderers(), std::vector<MeshRenderer*>{&r});
}

}  // namespace
}  // namespace eh::render

/*
 * Lets props stand still for a number of built frames and checks how the static batcher merges
 * them, keeps them up to date and lets them go. Each Build() counts as one frame of stillness, so
 * the tests step it explicitly and then read both the frame's batches and the batcher's cells.
 * Merged geometry lives in cells split by ground area and look, where an area may have a main mesh
 * and a small second one for late joiners. DrawnParts() reduces a frame to positions and colours,
 * so frames batched in different ways can be compared.
 */
#include "engine/render/static_batcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/core/runner.h"
#include "engine/render/frame_builder.h"
#include "engine/render/light.h"
#include "engine/render/merged_model.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen.h"
#include "engine/render/shapes.h"

namespace eh::render {
namespace {

// A camera at the origin looking along +z, and props standing still in front of it.
class StaticFixture : public ::testing::Test {
 protected:
  StaticFixture() {
    SetScreen(runner.engine(), {{100, 100}});
    camera = &runner.scene().CreateObject("Camera").AddComponent<Camera>();
    // A short wait keeps the tests quick. After Build(kSettle) props are still drawn separately,
    // and one more build merges them.
    world().staticBatching.settleFrames = kSettle;
  }

  RenderWorld& world() { return RenderWorld::Of(runner.scene()); }

  MeshRenderer& Add(const std::shared_ptr<const Mesh>& mesh, vec3 at, glm::vec4 color = glm::vec4(1)) {
    auto& r = runner.scene().CreateObject("Prop").AddComponent<MeshRenderer>(mesh);
    r.transform().SetPosition(at);
    r.SetColor(color);
    return r;
  }

  // Builds without running the game loop, so nothing but the test itself changes the scene between
  // frames. The frame returned is the same object every time.
  const RenderFrame& Build(int frames = 1) {
    for (int i = 0; i < frames; ++i) builder.Build(world(), ui, frame);
    return frame;
  }

  // The colour pass's batch that draws `mesh`, or nullptr.
  const MeshBatch* BatchOf(const std::shared_ptr<const Mesh>& mesh) const {
    for (const MeshBatch& b : frame.batches) {
      if (b.mesh == mesh) return &b;
    }
    return nullptr;
  }
  // Batches of merged still scenery.
  std::vector<const MeshBatch*> Merged() const {
    std::vector<const MeshBatch*> out;
    for (const MeshBatch& b : frame.batches) {
      if (!b.mesh->vertexParts().empty()) out.push_back(&b);
    }
    return out;
  }
  // Every drawn part's position and colour, however it is batched.
  std::set<std::pair<std::tuple<float, float, float>, float>> DrawnParts() const {
    std::set<std::pair<std::tuple<float, float, float>, float>> out;
    for (const MeshBatch& b : frame.batches) {
      // vertexParts gives a part number for each vertex, counted from 0, so the highest plus one
      // is the number of parts. An ordinary mesh has no such list and counts as one part.
      const size_t parts = b.mesh->vertexParts().empty()
                               ? 1
                               : *std::max_element(b.mesh->vertexParts().begin(), b.mesh->vertexParts().end()) + 1u;
      for (uint32_t k = 0; k < b.instanceCount; ++k) {
        for (size_t p = 0; p < parts; ++p) {
          // The instance entry points at the first part's data, and part p lies p places further
          // on.
          const PartData& d = frame.parts[frame.instances[b.firstInstance + k] + p];
          if (d.model[0] == glm::vec4(0)) continue;  // collapsed: left the batch
          out.insert({{d.model[3].x, d.model[3].y, d.model[3].z}, d.color.r});
        }
      }
    }
    return out;
  }

  static constexpr uint32_t kSettle = 5;
  Runner runner;
  Camera* camera = nullptr;
  FrameBuilder builder;
  RenderFrame frame;
  UiDrawList ui;
  std::shared_ptr<const Mesh> box = shapes::Box(glm::vec3(1));
  std::shared_ptr<const Mesh> cone = shapes::Cone(0.5f, 1, 6);
};

TEST_F(StaticFixture, StillScenerySettlesIntoOneBatchThatKeepsEveryPropsLook) {
  // All in one area of the ground (x and z from 0 to 24 m).
  for (int i = 0; i < 30; ++i)
    Add(box, {static_cast<float>(i % 6) + 0.5f, static_cast<float>(i / 6) - 2, 12}, {i / 30.0f, 1, 1, 1});
  for (int i = 0; i < 20; ++i)
    Add(cone, {static_cast<float>(i % 5) + 0.5f, static_cast<float>(i / 5) - 2, 16}, {0.9f, 0, 0, 1});
  // Exactly one frame short of merging, to catch a batcher that joins props too early.
  Build(kSettle);
  EXPECT_EQ(frame.batches.size(), 2u) << "not yet still for long enough: instanced per mesh";
  // DrawnParts() returns its own set, so it outlasts the next Build(), which overwrites the frame.
  const auto before = DrawnParts();
  Build();
  // Boxes and cones end up in one call: merging goes by look and area, not by mesh.
  ASSERT_EQ(frame.batches.size(), 1u);
  EXPECT_EQ(Merged().size(), 1u);
  EXPECT_EQ(world().staticBatcher().memberCount(), 50u);
  EXPECT_EQ(DrawnParts(), before) << "each prop is drawn where it was, in its own colour";
}

TEST_F(StaticFixture, MovingAndColourChangesStayInTheBatch) {
  MeshRenderer& rock = Add(box, {0, 0, 12});
  Add(box, {2, 0, 12});
  Build(kSettle + 1);
  ASSERT_EQ(Merged().size(), 1u);
  // A shake under the pickaxe and a hit flash: the rock's part follows, the batch stays.
  rock.transform().SetPosition({0.2f, 0, 12});
  // The colour stays opaque. Lowering its alpha would make the prop leave the batch, as the next
  // test shows.
  rock.SetColor({0.5f, 1, 1, 1});
  Build();
  ASSERT_EQ(Merged().size(), 1u);
  EXPECT_EQ(frame.batches.size(), 1u);
  // Exact float keys work here because the same literals were set on the prop.
  EXPECT_TRUE(DrawnParts().count({{0.2f, 0.0f, 12.0f}, 0.5f}));
}

TEST_F(StaticFixture, APropThatChangesLeavesAtOnceAndRejoinsOnceStill) {
  struct Case {
    const char* what;
    void (*change)(MeshRenderer&, const std::shared_ptr<const Mesh>& other);
    // Tells the changes that still leave something to draw from those that hide the prop.
    bool drawnAlone;  // false: not drawn at all
  };
  const Case cases[] = {
      {"moved far away",
       [](MeshRenderer& r, auto&) {
         r.transform().SetPosition({30, 0, 60});
       },
       true},
      {"given another mesh", [](MeshRenderer& r, auto& other) { r.mesh = other; }, true},
      {"fading out",
       [](MeshRenderer& r, auto&) {
         r.SetColor({1, 1, 1, 0.5f});
       },
       true},
      {"made unlit", [](MeshRenderer& r, auto&) { r.material().unlit = true; }, true},
      {"casting no shadow", [](MeshRenderer& r, auto&) { r.castShadows = false; }, true},
      {"moved to another layer", [](MeshRenderer& r, auto&) { r.gameObject().SetLayer(4); }, true},
      {"disabled", [](MeshRenderer& r, auto&) { r.SetEnabled(false); }, false},
      {"deactivated (a felled crown)", [](MeshRenderer& r, auto&) { r.gameObject().SetActive(false); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own runner and world, so member counts and cell 0 start from nothing.
    Runner fresh;
    SetScreen(fresh.engine(), {{100, 100}});
    auto& cam = fresh.scene().CreateObject("Camera").AddComponent<Camera>();
    // One case moves the prop to z = 60, where it must still be in view to count as drawn alone.
    cam.farClip = 200;
    RenderWorld& w = RenderWorld::Of(fresh.scene());
    w.staticBatching.settleFrames = kSettle;
    auto add = [&](vec3 at) {
      auto& r = fresh.scene().CreateObject("Prop").AddComponent<MeshRenderer>(box);
      r.transform().SetPosition(at);
      return &r;
    };
    MeshRenderer* prop = add({0, 0, 12});
    for (int i = 1; i < 4; ++i) add({static_cast<float>(i), 0, 12});
    FrameBuilder b;
    RenderFrame f;
    // The loop includes kSettle, so it makes kSettle + 1 builds, just enough to merge all four.
    for (uint32_t i = 0; i <= kSettle; ++i) b.Build(w, ui, f);
    ASSERT_EQ(w.staticBatcher().memberCount(), 4u);
    // Kept to show at the end that the main mesh was never rebuilt; holding it also prevents its
    // address from being reused.
    const std::shared_ptr<const Mesh> main = w.staticBatcher().cells().at(0).mesh;

    c.change(*prop, cone);
    b.Build(w, ui, f);
    EXPECT_EQ(w.staticBatcher().memberCount(), 3u);
    size_t alone = 0, mergedInstances = 0;
    // Adds 1 per batch, not per instance: one for the prop by itself and one for the three that
    // stayed.
    for (const MeshBatch& batch : f.batches) (batch.mesh->vertexParts().empty() ? alone : mergedInstances) += 1;
    EXPECT_EQ(alone, c.drawnAlone ? 1u : 0u) << "drawn on its own at once";
    EXPECT_EQ(mergedInstances, 1u) << "the others stay merged";

    // Undone and still again, it joins again (a new crown grows, a building shows its level).
    if (!prop->enabled()) prop->SetEnabled(true);
    if (!prop->gameObject().activeSelf()) prop->gameObject().SetActive(true);
    // The restoring below covers all the cases at once; setting a value the case left alone does
    // no harm.
    prop->mesh = box;
    prop->SetColor(glm::vec4(1));
    prop->material().unlit = false;
    prop->castShadows = true;
    prop->gameObject().SetLayer(0);
    prop->transform().SetPosition({0, 0, 12});
    // One build after the restore must not be enough: leaving starts the wait over, even though
    // the prop is back where it was.
    b.Build(w, ui, f);
    EXPECT_EQ(w.staticBatcher().memberCount(), 3u) << "not at once";
    for (uint32_t i = 0; i <= kSettle; ++i) b.Build(w, ui, f);
    EXPECT_EQ(w.staticBatcher().memberCount(), 4u);
    // One batch is the main mesh with its three remaining props, the other a mesh holding just the
    // returned prop.
    EXPECT_EQ(f.batches.size(), 2u) << "in the area's second mesh: the main one is not remade for it";
    EXPECT_EQ(w.staticBatcher().cells().at(0).mesh, main);
  }
}

TEST_F(StaticFixture, WhatNeverStandsStillNeverJoins) {
  MeshRenderer& walker = Add(box, {0, 0, 12});
  GameObject& parent = runner.scene().CreateObject("Cart");
  auto& rider = runner.scene().CreateObject("Rider", &parent.transform()).AddComponent<MeshRenderer>(cone);
  // The rider's local position is never touched again, so only its world placement reveals that it
  // moves with the cart.
  rider.transform().SetLocalPosition({2, 0, 12});
  // Three times the waiting time, with a move before every build, so a count that failed to start
  // over would show.
  for (uint32_t i = 0; i < 3 * kSettle; ++i) {
    walker.transform().Translate({0.01f, 0, 0});
    parent.transform().Translate({0, 0.01f, 0});  // moves its child along
    Build();
  }
  EXPECT_EQ(world().staticBatcher().memberCount(), 0u);
  EXPECT_TRUE(Merged().empty());
}

TEST_F(StaticFixture, SeeThroughAndMixedMaterialsAreNeverMerged) {
  // Alpha 0.5 makes it see-through, which keeps it out however long it stands still.
  Add(box, {0, 0, 12}, {1, 1, 1, 0.5f});
  MeshBuilder b;
  shapes::AddBox(b, glm::vec3(1));
  b.NextSubmesh();
  shapes::AddCone(b, 1, 1, 5);
  MeshRenderer& house = Add(b.Build("House"), {2, 0, 12});
  // Asking for material 1 extends the list with a copy of the first, so only the roof becomes
  // unlit.
  house.material(1).unlit = true;  // a lit wall and a glowing roof cannot share one call
  Build(kSettle + 2);
  EXPECT_EQ(world().staticBatcher().memberCount(), 0u);
  EXPECT_TRUE(Merged().empty());
}

TEST_F(StaticFixture, AreasAndLooksMakeSeparateBatchesAndShadowsFollowTheCasters) {
  GameObject& sun = runner.scene().CreateObject("Sun");
  sun.transform().SetRotation(LookRotation({0.3f, -1, 0.4f}));
  sun.AddComponent<Light>();
  // With cells of 10 m, z = 12 falls in the second cell and z = 35 in the fourth, so the boxes
  // split into two areas.
  world().staticBatching.cellSize = 10;
  camera->farClip = 200;
  Add(box, {0, 0, 12});
  Add(box, {1, 0, 12});
  Add(box, {0, 0, 35});                        // another area
  Add(cone, {-1, 0, 12}).castShadows = false;  // another look: a decal on the ground
  Build(kSettle + 1);
  EXPECT_EQ(world().staticBatcher().memberCount(), 4u);
  // Four members in three batches: the two boxes at z = 12 together, the far box, and the cone.
  EXPECT_EQ(Merged().size(), 3u);
  ASSERT_EQ(frame.shadowBatches.size(), 2u) << "the two areas of casters; the decal casts nothing";
  for (const ShadowBatch& s : frame.shadowBatches) {
    EXPECT_FALSE(s.mesh->vertexParts().empty());
    // A cell's mesh already holds its props in place, so a single instance draws them all.
    EXPECT_EQ(s.instanceCount, 1u);
  }
}

TEST_F(StaticFixture, AMergedModelTakesItsPartsOutOfTheScenery) {
  GameObject& turret = runner.scene().CreateObject("Turret");
  turret.transform().SetPosition({0, 0, 12});
  // Placed by its parent alone, the base stands at (0, 0, 12) and settles like any other prop.
  auto& base = runner.scene().CreateObject("Base", &turret.transform()).AddComponent<MeshRenderer>(box);
  Add(cone, {2, 0, 12});
  Build(kSettle + 1);
  ASSERT_EQ(world().staticBatcher().memberCount(), 2u);
  // Added only after the base has joined the scenery, so the batcher has to give up a member it
  // already holds.
  turret.AddComponent<MergedModel>();
  Build();
  EXPECT_EQ(world().staticBatcher().memberCount(), 1u);
  EXPECT_TRUE(turret.GetComponent<MergedModel>()->drawnMerged());
  // Merging draws from a combined mesh but leaves the renderer's own mesh as it was.
  EXPECT_EQ(base.mesh, box);
  EXPECT_EQ(DrawnParts().size(), 2u) << "both still drawn, once each";
}

TEST_F(StaticFixture, SwitchedOffEverythingIsDrawnOnItsOwn) {
  for (int i = 0; i < 4; ++i) Add(box, {static_cast<float>(i), 0, 12});
  Build(kSettle + 1);
  ASSERT_EQ(Merged().size(), 1u);
  const auto before = DrawnParts();
  world().staticBatching.enabled = false;
  // A single build is enough to undo the merging; there is no waiting time in this direction.
  Build();
  EXPECT_TRUE(Merged().empty());
  EXPECT_EQ(world().staticBatcher().memberCount(), 0u);
  EXPECT_EQ(DrawnParts(), before);
  ASSERT_EQ(frame.batches.size(), 1u);
  // Four instances of the plain box mesh, where the merged mesh was one instance with four parts.
  EXPECT_EQ(frame.batches[0].instanceCount, 4u);
}

TEST_F(StaticFixture, LateJoinersMoveIntoTheMainMeshWhenItIsRemadeOrTheyGrowToAQuarterOfIt) {
  std::vector<MeshRenderer*> props;
  for (int i = 0; i < 8; ++i) props.push_back(&Add(box, {static_cast<float>(i), 0, 12}));
  Build(kSettle + 1);
  ASSERT_EQ(Merged().size(), 1u);
  // Coins come to rest one by one: each remakes only the small second mesh.
  Add(cone, {1, 1, 12});
  Add(cone, {2, 1, 12});
  Build(kSettle + 1);
  ASSERT_EQ(Merged().size(), 2u);
  // A reference, so later checks read the cells as they are after the latest Build(). Here cell 0
  // holds the main mesh and cell 1 the late joiners.
  const auto& cells = world().staticBatcher().cells();
  // Two cones beside eight boxes stay in the second mesh, so the main one is not rebuilt for them.
  EXPECT_EQ(cells[0].members.size(), 8u);
  EXPECT_EQ(cells[1].members.size(), 2u);
  const auto before = DrawnParts();
  // A third is more than a quarter of the main mesh: all of them move into it.
  Add(cone, {3, 1, 12});
  Build(kSettle + 1);
  EXPECT_EQ(Merged().size(), 1u);
  // 8 boxes and 3 cones, with the second mesh gone.
  EXPECT_EQ(cells[0].members.size(), 11u);
  EXPECT_EQ(DrawnParts().size(), before.size() + 1);

  // Late again, then most of the main mesh goes: it is remade with the late one inside.
  Add(cone, {4, 1, 12});
  Build(kSettle + 1);
  ASSERT_EQ(Merged().size(), 2u);
  // Six of the main mesh's 11 members go, which is more than half. The 5 left and the one late
  // cone then make 6. The first six pointers in props must not be used afterwards.
  for (int i = 0; i < 6; ++i) runner.scene().Destroy(props[static_cast<size_t>(i)]->gameObject());
  runner.Frame();
  Build();
  EXPECT_EQ(Merged().size(), 1u);
  EXPECT_EQ(cells[0].members.size(), 6u) << "two boxes, four cones";
  EXPECT_EQ(DrawnParts().size(), 6u);
}

TEST_F(StaticFixture, AnAreaIsMergedAgainOnceMostOfItHasLeft) {
  std::vector<MeshRenderer*> props;
  for (int i = 0; i < 8; ++i) props.push_back(&Add(box, {static_cast<float>(i % 4), static_cast<float>(i / 4), 12}));
  Build(kSettle + 1);
  // Holding the first mesh keeps it alive, so a rebuilt one cannot have the same address and pass
  // as unchanged.
  const std::shared_ptr<const Mesh> first = Merged().at(0)->mesh;
  // Four of eight is exactly half, which is not yet enough to rebuild.
  for (int i = 0; i < 4; ++i) runner.scene().Destroy(props[static_cast<size_t>(i)]->gameObject());
  runner.Frame();
  Build();
  ASSERT_EQ(Merged().size(), 1u);
  EXPECT_EQ(Merged()[0]->mesh, first) << "half gone: the mesh is kept, their parts draw nothing";
  // The kept mesh still contains eight parts; DrawnParts() leaves out the four whose matrix was
  // zeroed.
  EXPECT_EQ(DrawnParts().size(), 4u);
  // The fifth one tips it over half: 3 of 8 are left, and they get a new mesh with parts 0 to 2.
  runner.scene().Destroy(props[4]->gameObject());
  runner.Frame();
  Build();
  ASSERT_EQ(Merged().size(), 1u);
  EXPECT_NE(Merged()[0]->mesh, first) << "most gone: merged again from what is left";
  EXPECT_EQ(Merged()[0]->mesh->vertexParts().back(), 2u) << "three parts";
  EXPECT_EQ(DrawnParts().size(), 3u);
}

}  // namespace
}  // namespace eh::render

/*
 * Spawns small multi-part characters in a scene, builds render frames from them and reads the
 * frames back, to pin down when a MergedModel has its child renderers drawn as one instance of a
 * shared mesh and when they are drawn separately. The tests change scene objects through the Copy
 * handles, call Build() and then inspect the fixture's single frame, so a change shows only after
 * the next Build(). Where objects are destroyed, runner.Frame() runs before that Build(). Merged
 * batches are told from ordinary ones by whether their mesh carries vertexParts.
 */
#include "engine/render/merged_model.h"

#include <gtest/gtest.h>

#include "engine/core/runner.h"
#include "engine/render/frame_builder.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen.h"
#include "engine/render/shapes.h"

namespace eh::render {
namespace {

// Zombie-like models of a body, a head and two arms sharing one mesh, in front of a camera at the
// origin. Still scenery is off, so what is drawn on its own shows as it is.
class ModelFixture : public ::testing::Test {
 protected:
  ModelFixture() {
    SetScreen(runner.engine(), {{100, 100}});
    auto& cam = runner.scene().CreateObject("Camera").AddComponent<Camera>();
    cam.farClip = 200;
    world().staticBatching.enabled = false;
  }

  RenderWorld& world() { return RenderWorld::Of(runner.scene()); }

  // Plain pointers into the scene, which owns the objects. Once a part or the root has been
  // destroyed and a frame has run, the matching pointer must not be used again.
  struct Copy {
    GameObject* root;
    MeshRenderer *body, *head, *armL, *armR;
  };
  // The model component is added before any part exists, so it has to find its renderers later,
  // when a frame is built. Head and arms hang from the body, not the root: with the root at y = 0
  // the head ends up at 1 + 0.8 = 1.8. The order of the calls gives the parts their numbers: body
  // 0, head 1, left arm 2, right arm 3.
  Copy Spawn(vec3 at, bool merged = true) {
    Copy c;
    c.root = &runner.scene().CreateObject("Zombie");
    c.root->transform().SetPosition(at);
    if (merged) c.root->AddComponent<MergedModel>();
    auto part = [&](const char* name, Transform* parent, vec3 local, const std::shared_ptr<const Mesh>& mesh,
                    glm::vec4 color) {
      auto& r = runner.scene().CreateObject(name, parent).AddComponent<MeshRenderer>(mesh);
      r.transform().SetLocalPosition(local);
      r.SetColor(color);
      return &r;
    };
    c.body = part("Body", &c.root->transform(), {0, 1, 0}, body, kShirt);
    c.head = part("Head", &c.body->transform(), {0, 0.8f, 0}, head, kSkin);
    c.armL = part("ArmL", &c.body->transform(), {-0.4f, 0.5f, 0}, arm, kSkin);
    c.armR = part("ArmR", &c.body->transform(), {0.4f, 0.5f, 0}, arm, kSkin);
    return c;
  }

  // Refills the same frame on each call, so references taken from an earlier result see the new
  // contents.
  const RenderFrame& Build() {
    builder.Build(world(), ui, frame);
    return frame;
  }

  // Colour-pass instances drawing merged meshes, and drawing ordinary ones.
  std::pair<size_t, size_t> MergedAndAlone() const {
    // Counts instances, not batches: two whole copies in one batch give 2, and a copy drawn part
    // by part adds 4 to the second number.
    size_t merged = 0, alone = 0;
    for (const MeshBatch& b : frame.batches) (b.mesh->vertexParts().empty() ? alone : merged) += b.instanceCount;
    return {merged, alone};
  }

  static constexpr glm::vec4 kShirt{0.3f, 0.3f, 0.6f, 1};
  static constexpr glm::vec4 kSkin{0.5f, 0.7f, 0.4f, 1};
  Runner runner;
  FrameBuilder builder;
  RenderFrame frame;
  UiDrawList ui;
  std::shared_ptr<const Mesh> body = shapes::Box({0.5f, 0.7f, 0.3f});
  std::shared_ptr<const Mesh> head = shapes::Icosphere(0.2f, 1);
  std::shared_ptr<const Mesh> arm = shapes::Box({0.15f, 0.5f, 0.15f});
};

TEST_F(ModelFixture, CopiesOfAModelDrawInOneCallPerPassWithEachPartPlacedAndPainted) {
  GameObject& sun = runner.scene().CreateObject("Sun");
  // Without a light there would be no shadow pass to check; this one points down and slightly
  // forwards.
  sun.transform().SetRotation(LookRotation({0.3f, -1, 0.4f}));
  sun.AddComponent<Light>();
  std::vector<Copy> copies;
  for (int i = 0; i < 20; ++i)
    copies.push_back(Spawn({static_cast<float>(i % 5) * 2 - 4, 0, 15.0f + static_cast<float>(i / 5) * 2}));
  copies[3].armR->transform().SetLocalEulerAngles({-70, 0, 0});  // this one reaches out
  Build();
  // Fatal checks, because the code below indexes element 0 of both lists.
  ASSERT_EQ(frame.batches.size(), 1u);
  ASSERT_EQ(frame.shadowBatches.size(), 1u);
  const MeshBatch& b = frame.batches[0];
  EXPECT_EQ(b.instanceCount, 20u);
  EXPECT_EQ(frame.shadowBatches[0].instanceCount, 20u);
  EXPECT_EQ(b.mesh->vertexParts().back(), 3u) << "four parts, in hierarchy order";
  // Instance k's parts are its renderers', in order, each at its own world placement.
  for (uint32_t k = 0; k < b.instanceCount; ++k) {
    // An instance entry is the index of its first part in frame.parts. The other parts follow
    // directly, so parts[3] is the right arm of the same copy.
    const PartData* parts = &frame.parts[frame.instances[b.firstInstance + k]];
    // The copy is looked up by its body's matrix, so the test does not depend on the order of
    // instances. The match is unique because the 20 copies stand on different grid spots, for
    // example i = 7 at x = 0, z = 17.
    const auto it = std::find_if(copies.begin(), copies.end(), [&](const Copy& c) {
      return c.body->transform().localToWorldMatrix() == parts[0].model;
    });
    ASSERT_NE(it, copies.end());
    EXPECT_EQ(parts[0].color, kShirt);
    EXPECT_EQ(parts[1].model, it->head->transform().localToWorldMatrix());
    EXPECT_EQ(parts[1].color, kSkin);
    EXPECT_EQ(parts[3].model, it->armR->transform().localToWorldMatrix());
  }
}

TEST_F(ModelFixture, AHitFlashOnOneCopyPaintsOnlyItsOwnParts) {
  std::vector<Copy> copies;
  for (int i = 0; i < 5; ++i) copies.push_back(Spawn({static_cast<float>(i) * 2 - 4, 0, 15}));
  // A first frame before the flash, so the colour change meets a model that has already been
  // gathered.
  Build();
  for (MeshRenderer* r : {copies[2].body, copies[2].head, copies[2].armL, copies[2].armR}) r->SetColor(glm::vec4(1));
  Build();
  ASSERT_EQ(frame.batches.size(), 1u) << "the flash does not break the batch";
  size_t white = 0;
  // Adds 1 for each part that is exactly opaque white. Of the 5 * 4 = 20 parts only the flashed
  // four may match, as shirt and skin are other colours.
  for (const PartData& p : frame.parts) white += p.color == glm::vec4(1);
  EXPECT_EQ(white, 4u) << "the flashed copy's four parts, no other";
}

TEST_F(ModelFixture, ACopyWithAPartThatLooksApartIsDrawnPartByPartUntilItLooksAlikeAgain) {
  struct Case {
    const char* what;
    void (*change)(Copy&);
    // Four in each case although one part changes: a single odd part sends the whole copy back to
    // separate drawing.
    size_t aloneInstances;
  };
  const Case cases[] = {
      {"a part fading out",
       [](Copy& c) {
         c.head->SetColor({1, 1, 1, 0.5f});
       },
       4},
      {"a glowing part", [](Copy& c) { c.armL->material().unlit = true; }, 4},
      {"a part casting no shadow", [](Copy& c) { c.armR->castShadows = false; }, 4},
      {"a part on another layer", [](Copy& c) { c.head->gameObject().SetLayer(22); }, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Only the middle copy is changed, so its two neighbours must remain as the 2 merged
    // instances.
    std::vector<Copy> copies = {Spawn({-2, 0, 15}), Spawn({0, 0, 15}), Spawn({2, 0, 15})};
    Build();
    c.change(copies[1]);
    Build();
    EXPECT_EQ(MergedAndAlone(), std::make_pair(size_t{2}, c.aloneInstances));
    EXPECT_FALSE(copies[1].root->GetComponent<MergedModel>()->drawnMerged());
    // Clears the scene for the next case; leftover copies would add to its counts.
    for (const Copy& copy : copies) runner.scene().Destroy(*copy.root);
    runner.Frame();
  }
  std::vector<Copy> copies = {Spawn({-2, 0, 15}), Spawn({0, 0, 15})};
  // Here the odd part is there from the first frame, so the copy starts out drawn separately and
  // has to become merged afterwards.
  copies[1].head->SetColor({1, 1, 1, 0.5f});
  Build();
  copies[1].head->SetColor(kSkin);
  Build();
  EXPECT_EQ(MergedAndAlone(), std::make_pair(size_t{2}, size_t{0}));
}

TEST_F(ModelFixture, PartsAreGatheredAgainWhenTheyChangeAndLikeCopiesShareOneMesh) {
  Copy a = Spawn({-2, 0, 15}), b = Spawn({0, 0, 15}), c = Spawn({2, 0, 15});
  Build();
  ASSERT_EQ(frame.batches.size(), 1u);
  // Holding the pointer keeps the mesh alive, so the comparison further down cannot be fooled by a
  // new mesh at a reused address.
  const std::shared_ptr<const Mesh> shared = frame.batches[0].mesh;

  // Deactivating and destroying both cost a part, but leave different sets: b keeps body, head and
  // right arm, c keeps body and both arms. Equal counts of 3 must therefore not lead to a shared
  // mesh.
  b.armL->gameObject().SetActive(false);  // an arm knocked off
  runner.scene().Destroy(c.head->gameObject());
  runner.Frame();
  Build();
  EXPECT_EQ(a.root->GetComponent<MergedModel>()->rendererCount(), 4u);
  EXPECT_EQ(b.root->GetComponent<MergedModel>()->rendererCount(), 3u);
  EXPECT_EQ(c.root->GetComponent<MergedModel>()->rendererCount(), 3u);
  EXPECT_EQ(MergedAndAlone(), std::make_pair(size_t{3}, size_t{0}));
  EXPECT_EQ(frame.batches.size(), 3u) << "three different sets of parts";

  b.armL->gameObject().SetActive(true);
  // The hat is a child of the head, two levels below the body's parent, so gathering has to reach
  // through the whole hierarchy.
  auto& hat =
      runner.scene().CreateObject("Hat", &a.head->transform()).AddComponent<MeshRenderer>(shapes::Cone(0.2f, 0.3f, 5));
  Build();
  EXPECT_EQ(a.root->GetComponent<MergedModel>()->rendererCount(), 5u);
  EXPECT_EQ(b.root->GetComponent<MergedModel>()->rendererCount(), 4u);
  bool sharedAgain = false;
  for (const MeshBatch& batch : frame.batches) sharedAgain |= batch.mesh == shared && batch.instanceCount == 1;
  EXPECT_TRUE(sharedAgain) << "b has its four parts again and shares the first mesh";

  // The number of parts stays at 5 here, so a check of the count alone would miss this change.
  a.armR->mesh = head;  // a part given another mesh
  Build();
  EXPECT_EQ(MergedAndAlone().second, 0u);
  (void)hat;
}

TEST_F(ModelFixture, ANestedModelTakesItsOwnPartsAndADisabledOneHandsThemBack) {
  Copy rider = Spawn({0, 0, 15});
  GameObject& cart = runner.scene().CreateObject("Cart");
  cart.AddComponent<MergedModel>();
  // The renderer sits on the same object as the model, which shows that a model gathers from its
  // own object as well as from its children.
  cart.AddComponent<MeshRenderer>(body);
  rider.root->transform().SetParent(&cart.transform());
  Build();
  EXPECT_EQ(cart.GetComponent<MergedModel>()->rendererCount(), 1u);
  EXPECT_EQ(rider.root->GetComponent<MergedModel>()->rendererCount(), 4u);
  EXPECT_EQ(MergedAndAlone(), std::make_pair(size_t{2}, size_t{0}));

  // A disabled model no longer claims its subtree: the rider's 4 parts join the cart's 1.
  rider.root->GetComponent<MergedModel>()->SetEnabled(false);
  Build();
  EXPECT_EQ(cart.GetComponent<MergedModel>()->rendererCount(), 5u) << "the outer model takes them";

  cart.GetComponent<MergedModel>()->SetEnabled(false);
  Build();
  EXPECT_EQ(MergedAndAlone(), std::make_pair(size_t{0}, size_t{5})) << "drawn one by one";
}

}  // namespace
}  // namespace eh::render

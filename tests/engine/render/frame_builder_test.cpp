/*
 * Fills small scenes with known contents, runs the frame builder over them and checks the frame
 * that comes out, with no window or GL involved. A test adds things through the fixture's helpers,
 * calls Build() and then reads the frame. The parts of a frame refer to one another by index, so
 * checks walk from a camera pass to its range of batches, and from a batch through its instances
 * to the parts. Builder and frame outlive a single Build(), so tests that build twice also show
 * that nothing of the earlier frame lingers.
 */
#include "engine/render/frame_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/core/log.h"
#include "engine/core/runner.h"
#include "engine/render/color.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/point_light.h"
#include "engine/render/screen.h"
#include "engine/render/shapes.h"

namespace eh::render {
namespace {

// Two calls with the same colour still give two textures, because batching tells images apart by
// pointer and not by pixels.
std::shared_ptr<const Image> OnePixel(uint8_t r, uint8_t g, uint8_t b) {
  auto image = std::make_shared<Image>();
  image->width = image->height = 1;
  image->rgba = {r, g, b, 255};
  return image;
}

// A camera at the origin looking along +z over a 100x100 screen, and helpers to fill the scene.
class FrameFixture : public ::testing::Test {
 protected:
  FrameFixture() {
    // With 100 pixels a side, viewport fractions read directly as pixels: a width of 0.5 comes out
    // as 50.
    SetScreen(runner.engine(), {{100, 100}});
    camera = &runner.scene().CreateObject("Camera").AddComponent<Camera>();
  }

  // The mesh may be null, and the alpha of the colour decides how the thing is treated: 1 is
  // opaque, less is see-through, 0 is left out of the frame. The reference lets a test change the
  // renderer further before it builds.
  MeshRenderer& Add(const std::shared_ptr<const Mesh>& mesh, vec3 at, glm::vec4 color = glm::vec4(1)) {
    auto& r = runner.scene().CreateObject("Thing").AddComponent<MeshRenderer>(mesh);
    r.transform().SetPosition(at);
    r.SetColor(color);
    return r;
  }

  Light& AddLight() {
    GameObject& o = runner.scene().CreateObject("Sun");
    // This vector is about 1.12 long, so the unit length that a test expects of the frame's light
    // direction is not simply the input passed on.
    o.transform().SetRotation(LookRotation({0.3f, -1, 0.4f}));
    return o.AddComponent<Light>();
  }

  // Returns the fixture's own frame, which the next call overwrites.
  const RenderFrame& Build() {
    builder.Build(RenderWorld::Of(runner.scene()), ui, frame);
    return frame;
  }

  // Cuts one camera's range out of the shared batch list: firstBatch 2 and batchCount 3 give
  // batches 2, 3 and 4. The pointers lead into frame.batches, so collect them again after another
  // Build(). A camera index that is out of range throws in at() and fails the test.
  std::vector<const MeshBatch*> BatchesOf(size_t cameraIndex) const {
    std::vector<const MeshBatch*> out;
    const CameraPass& p = frame.cameras.at(cameraIndex);
    for (uint32_t i = p.firstBatch; i < p.firstBatch + p.batchCount; ++i) out.push_back(&frame.batches[i]);
    return out;
  }

  Runner runner;
  Camera* camera = nullptr;
  FrameBuilder builder;
  RenderFrame frame;
  UiDrawList ui;
  // Shared by everything a test adds, because renderers batch together only when they hold the
  // same mesh pointer.
  std::shared_ptr<const Mesh> box = shapes::Box(glm::vec3(1));
  std::shared_ptr<const Mesh> cone = shapes::Cone(0.5f, 1, 6);
};

TEST_F(FrameFixture, RenderersOfOneMeshDrawInOneInstancedCall) {
  // Compared as exact floats further down, so a renderer's colour has to reach its part without
  // any conversion.
  std::set<float> reds;
  for (int i = 0; i < 50; ++i) {
    const float red = static_cast<float>(i) / 50.0f;
    reds.insert(red);
    // The integer division gives the row, so the boxes form a grid ten wide and five high: i = 37
    // lands at x 2, y 1.
    Add(box, {static_cast<float>(i % 10) - 5, static_cast<float>(i / 10) - 2, 20}, {red, 1, 1, 1});
  }
  for (int i = 0; i < 30; ++i) Add(cone, {static_cast<float>(i % 6) - 3, static_cast<float>(i / 6) - 2, 25});
  Build();
  const auto batches = BatchesOf(0);
  ASSERT_EQ(batches.size(), 2u);
  // The test does not fix which mesh comes first, so the batches are told apart by their mesh.
  const MeshBatch* boxes = batches[0]->mesh == box ? batches[0] : batches[1];
  const MeshBatch* cones = batches[0]->mesh == box ? batches[1] : batches[0];
  EXPECT_EQ(boxes->instanceCount, 50u);
  EXPECT_EQ(cones->instanceCount, 30u);
  std::set<float> drawnReds;
  for (uint32_t k = 0; k < boxes->instanceCount; ++k) drawnReds.insert(frame.PartOf(*boxes, k).color.r);
  EXPECT_EQ(drawnReds, reds) << "each renderer keeps its own colour inside the batch";
  EXPECT_EQ(frame.DrawCallCount(), 2u) << "no light, so no shadow pass";
}

TEST_F(FrameFixture, DrawsOnlyWhatTheCameraCanSee) {
  camera->farClip = 100;
  struct Case {
    const char* what;
    vec3 at;
    bool drawn;
  };
  // The box that straddles the edge must be drawn although part of it is out of view, which rules
  // out culling that drops whatever is not wholly inside.
  const Case cases[] = {
      {"ahead", {0, 0, 10}, true},
      {"behind", {0, 0, -10}, false},
      {"far to the right", {40, 0, 10}, false},
      {"straddling the left edge", {-6.2f, 0, 10}, true},
      {"beyond the far plane", {0, 0, 150}, false},
      {"just behind the near plane", {0, 0, -1.0f}, false},
  };
  std::vector<MeshRenderer*> renderers;
  for (const Case& c : cases) renderers.push_back(&Add(box, c.at));
  Build();
  std::vector<vec3> drawn;
  // The instances list what is drawn, each as an index into parts. Column 3 of a model matrix is
  // the translation, and for these unparented boxes it equals the position they were given, so the
  // exact search below works.
  for (uint32_t part : frame.instances) drawn.push_back(vec3(frame.parts[part].model[3]));
  for (const Case& c : cases) {
    const bool found = std::find(drawn.begin(), drawn.end(), c.at) != drawn.end();
    EXPECT_EQ(found, c.drawn) << c.what;
  }
}

// Six things stand side by side at depth 10. Those at x = 1 to 5 each have one reason of their own
// to be left out, so the x of a wrong survivor tells which rule failed.
TEST_F(FrameFixture, LeavesOutWhatIsHiddenFadedOrOnAnotherLayer) {
  Add(box, {0, 0, 10});
  Add(box, {1, 0, 10}).gameObject().SetActive(false);
  Add(box, {2, 0, 10}).SetEnabled(false);
  Add(box, {3, 0, 10}).SetColor({1, 1, 1, 0});
  Add(nullptr, {4, 0, 10});
  Add(box, {5, 0, 10}).gameObject().SetLayer(5);
  // Every bit is set except bit 5, so the box moved to layer 5 disappears while the others are
  // unaffected by the mask.
  camera->cullingMask = ~(1u << 5);
  Build();
  ASSERT_EQ(frame.instances.size(), 1u);
  EXPECT_EQ(vec3(frame.parts[frame.instances[0]].model[3]), vec3(0, 0, 10));
}

TEST_F(FrameFixture, EachSubmeshDrawsWithItsMaterial) {
  MeshBuilder b;
  shapes::AddBox(b, glm::vec3(1));
  // Each call starts the next submesh, so the box is submesh 0, the cone 1 and the icosphere 2.
  b.NextSubmesh();
  shapes::AddCone(b, 1, 1, 5);
  b.NextSubmesh();
  shapes::AddIcosphere(b, 0.3f, 0);
  const auto house = b.Build("House");
  const auto wood = OnePixel(200, 150, 100);
  MeshRenderer& plain = Add(house, {0, 0, 10});
  // Two materials for three submeshes: the icosphere has none of its own and takes the last one,
  // material 1.
  plain.material(0).color = {1, 0, 0, 1};
  plain.material(1).color = {0, 1, 0, 1};
  plain.material(1).textureOffset = {0.25f, 0};
  MeshRenderer& textured = Add(house, {2, 0, 10});
  textured.material(0).texture = wood;
  // Keeps the wood on submesh 0. If material 0 were the last one, its texture would reach
  // submeshes 1 and 2 as well.
  textured.material(1).texture = nullptr;
  Build();
  // Colours and offsets ride on the instances; only the texture splits a submesh's batch.
  std::vector<std::tuple<uint32_t, const Image*, uint32_t>> seen;
  for (const MeshBatch* batch : BatchesOf(0))
    seen.push_back({batch->submesh, batch->texture.get(), batch->instanceCount});
  // Sorted so that the order in which the builder emits batches does not matter. Submesh 0 splits
  // into an untextured and a wooden batch of one instance each, while submeshes 1 and 2 each hold
  // both houses.
  std::sort(seen.begin(), seen.end());
  const std::vector<std::tuple<uint32_t, const Image*, uint32_t>> expected = {
      {0, nullptr, 1}, {0, wood.get(), 1}, {1, nullptr, 2}, {2, nullptr, 2}};
  EXPECT_EQ(seen, expected);
  for (const MeshBatch* batch : BatchesOf(0)) {
    if (batch->submesh != 2) continue;
    std::set<std::pair<float, float>> colours;
    for (uint32_t k = 0; k < batch->instanceCount; ++k) {
      // The offset is what identifies the plain house here, since the textured one never sets an
      // offset.
      colours.insert({frame.PartOf(*batch, k).color.g, frame.PartOf(*batch, k).uvTransform.x});
    }
    EXPECT_TRUE(colours.count({1.0f, 0.25f})) << "the last material also paints further submeshes";
  }
}

// The two see-through boxes share a mesh, but the see-through cone at depth 10 lies between them,
// so joining them would break the order. That makes one opaque batch and three see-through ones.
TEST_F(FrameFixture, SeeThroughThingsDrawLastFarthestFirst) {
  Add(box, {0, 0, 5}, {1, 1, 1, 0.5f});
  Add(cone, {0, 0, 8});
  Add(box, {0, 0, 20}, {1, 1, 1, 0.5f});
  Add(cone, {0, 0, 10}, {1, 1, 1, 0.3f});
  Build();
  const auto batches = BatchesOf(0);
  ASSERT_EQ(batches.size(), 4u);
  EXPECT_FALSE(batches[0]->transparent);
  std::vector<float> depths;
  for (size_t i = 1; i < batches.size(); ++i) {
    EXPECT_TRUE(batches[i]->transparent);
    depths.push_back(frame.PartOf(*batches[i], 0).model[3].z);
  }
  EXPECT_EQ(depths, (std::vector<float>{20, 10, 5}));
}

TEST_F(FrameFixture, ShadowCastersAreBatchedPerMesh) {
  Light& light = AddLight();
  light.shadowDistance = 45;
  // Keeps the box at depth 300 in view, so only the shadow distance of 45 can keep it out of the
  // shadow pass.
  camera->farClip = 500;
  for (int i = 0; i < 5; ++i) Add(box, {static_cast<float>(i), 0, 10});
  Add(cone, {0, 1, 12});
  Add(cone, {1, 1, 12}).castShadows = false;
  Add(box, {0, 0, 300});  // seen, but far past the shadow distance
  Build();
  ASSERT_TRUE(frame.light.shadows);
  size_t boxes = 0, cones = 0;
  // Adds up instances per mesh, so a mesh split over several batches would still give the right
  // totals; the batch count below is what rules out such a split.
  for (const ShadowBatch& b : frame.shadowBatches) (b.mesh == box ? boxes : cones) += b.instanceCount;
  EXPECT_EQ(boxes, 5u);
  EXPECT_EQ(cones, 1u);
  EXPECT_EQ(frame.shadowBatches.size(), 2u);
  EXPECT_EQ(frame.DrawCallCount(), frame.shadowBatches.size() + frame.batches.size());

  // The second build has to clear the shadow batches that the first one left in the same frame.
  light.shadows = false;
  Build();
  EXPECT_FALSE(frame.light.shadows);
  EXPECT_TRUE(frame.shadowBatches.empty());
}

TEST_F(FrameFixture, LightColoursReachTheFrameLinear) {
  Build();
  EXPECT_FALSE(frame.light.present);
  EXPECT_EQ(frame.light.ambientSky, glm::vec3(1)) << "without a light, things show their own colours";
  Light& light = AddLight();
  light.SetColor({1, 0.5f, 0.25f, 1});
  light.intensity = 2;
  Build();
  EXPECT_TRUE(frame.light.present);
  EXPECT_NEAR(frame.light.color.r, 2.0f, 1e-5f);
  // Display values are raised to 2.2 and then multiplied by the intensity: 0.5 becomes about
  // 0.218, and doubled about 0.435. Red is 1, which the power leaves alone, so it ends at 2.
  EXPECT_NEAR(frame.light.color.g, 2.0f * std::pow(0.5f, 2.2f), 1e-5f);
  EXPECT_NEAR(glm::length(frame.light.direction), 1, 1e-5f);
}

TEST_F(FrameFixture, ThePointLightsNearestTheCameraThatReachItsViewAreDrawn) {
  camera->farClip = 200;
  auto light = [&](vec3 at, float range, float intensity = 1) {
    auto& l = runner.scene().CreateObject("Glow").AddComponent<PointLight>();
    l.transform().SetPosition(at);
    l.range = range;
    l.intensity = intensity;
    l.color = {1, 0.5f, 0.25f, 1};
    return &l;
  };
  // Ten lights at depths 10, 15 and so on up to 55. With the one at -4 added below, eleven reach
  // the view, so the size check needs kMaxPointLights to be no more than 11.
  for (int i = 0; i < 10; ++i) light({0, 0, 10.0f + 5.0f * static_cast<float>(i)}, 3);
  light({0, 0, 5}, 3, 0);   // off
  light({0, 0, -20}, 3);    // behind the camera, out of reach of its view
  // It stands 4 behind the camera with a range of 6, so it reaches to z = 2. At distance 4 it is
  // also the nearest and takes slot 0. The light at -20 with range 3 ends at -17.
  light({0, 0, -4}, 6, 2);  // behind, but its light reaches into the view
  Build();
  ASSERT_EQ(frame.pointLights.size(), kMaxPointLights);
  EXPECT_EQ(frame.pointLights[0].position, vec3(0, 0, -4));
  EXPECT_NEAR(frame.pointLights[0].color.g, 2 * std::pow(0.5f, 2.2f), 1e-5f) << "linear, times intensity";
  EXPECT_EQ(frame.pointLights[0].range, 6);
  for (size_t i = 1; i < kMaxPointLights; ++i) {
    // Slot 0 is taken by the light behind the camera, so slot i holds light i - 1: slot 1 is at
    // depth 10, slot 2 at 15.
    EXPECT_EQ(frame.pointLights[i].position.z, 10.0f + 5.0f * static_cast<float>(i - 1)) << "nearest first";
  }
}

TEST_F(FrameFixture, CamerasBecomePassesInDrawingOrder) {
  auto& top = runner.scene().CreateObject("Top").AddComponent<Camera>();
  // A higher depth draws later, so this camera becomes the second pass.
  top.depth = 5;
  top.clear = Camera::Clear::Depth;
  // An empty mask sees no layer, yet the camera must still get a pass, because its clear and
  // viewport count even with nothing to draw.
  top.cullingMask = 0;
  top.viewport = {0, 0, 0.5f, 1};
  Add(box, {0, 0, 10});
  Build();
  ASSERT_EQ(frame.cameras.size(), 2u);
  EXPECT_EQ(frame.cameras[0].clear, Camera::Clear::Color);
  EXPECT_EQ(frame.cameras[0].batchCount, 1u);
  EXPECT_EQ(frame.cameras[1].clear, Camera::Clear::Depth);
  EXPECT_EQ(frame.cameras[1].batchCount, 0u) << "it draws no layer";
  EXPECT_EQ(frame.cameras[1].viewport, glm::ivec4(0, 0, 50, 100));
}

TEST_F(FrameFixture, ParticlesBlendSortedAndGlowUnsorted) {
  auto emit = [&](ParticleSystem::Blend blend, std::vector<float> depths) {
    auto scope = runner.scene().Build();
    auto& ps = runner.scene().CreateObject("Fx").AddComponent<ParticleSystem>();
    ps.playOnAwake = false;
    ps.blend = blend;
    // Without speed the particles stay exactly where they were emitted, so their depths can be
    // compared exactly.
    ps.startSpeed = {0, 0};
    ps.startSize = {1, 1};
    ps.startLifetime = {10, 10};
    for (float z : depths) {
      // Moving the system leaves the particles already emitted in place, which is how one system
      // gets several depths.
      ps.transform().SetPosition({0, 0, z});
      ps.Emit(1);
    }
    return &ps;
  };
  // Given out of order, so 30, 12, 5 can only come from sorting.
  emit(ParticleSystem::Blend::Alpha, {5, 30, 12});
  emit(ParticleSystem::Blend::Additive, {7, 9});
  Build();
  ASSERT_EQ(frame.particleBatches.size(), 2u);
  const ParticleBatch& smoke = frame.particleBatches[0];
  EXPECT_EQ(smoke.blend, ParticleSystem::Blend::Alpha) << "blended first, glow on top";
  std::vector<float> order;
  for (uint32_t i = smoke.first; i < smoke.first + smoke.count; ++i) order.push_back(frame.particles[i].positionSize.z);
  EXPECT_EQ(order, (std::vector<float>{30, 12, 5}));
  EXPECT_EQ(frame.particleBatches[1].count, 2u);
}

// --- UI

UiLayer QuadsLayer(UiLayer::Space space, const std::vector<std::shared_ptr<const Image>>& textures) {
  UiLayer layer;
  layer.space = space;
  // Makes one 8x8 quad per texture, 10 apart, each with its own command; a null texture means
  // untextured. Quad 2 spans x 20 to 28, owns vertices 8 to 11 and indices 12 to 17. Indices count
  // from the layer's own first vertex, so layers can be joined only if their indices are shifted.
  for (size_t i = 0; i < textures.size(); ++i) {
    const uint32_t base = static_cast<uint32_t>(layer.vertices.size());
    const float x = static_cast<float>(i) * 10;
    for (vec2 p : {vec2(x, 0), vec2(x + 8, 0), vec2(x + 8, 8), vec2(x, 8)})
      layer.vertices.push_back({p, {0, 0}, {1, 1, 1, 1}});
    const uint32_t first = static_cast<uint32_t>(layer.indices.size());
    layer.indices.insert(layer.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    layer.commands.push_back({textures[i], first, 6});
  }
  return layer;
}

std::vector<std::shared_ptr<const Image>> Images(int n) {
  std::vector<std::shared_ptr<const Image>> out;
  for (int i = 0; i < n; ++i) out.push_back(OnePixel(255, 255, 255));
  return out;
}

TEST_F(FrameFixture, UiInterleavingFewTexturesStaysOneDrawCall) {
  const auto images = Images(3);
  std::vector<std::shared_ptr<const Image>> sequence;
  // Repeats image 0, 1, 2 and then no texture. Thirty such quads and the single one of the second
  // layer make 31 in one batch.
  for (int i = 0; i < 30; ++i) sequence.push_back(i % 4 == 3 ? nullptr : images[static_cast<size_t>(i % 4)]);
  ui.layers.push_back(QuadsLayer(UiLayer::Space::Screen, sequence));
  ui.layers.push_back(QuadsLayer(UiLayer::Space::Screen, {images[1]}));
  Build();
  ASSERT_EQ(frame.screenUiBatchCount, 1u);
  const UiBatch& b = frame.uiBatches[frame.firstScreenUiBatch];
  EXPECT_EQ(b.textureCount, 3u);
  EXPECT_EQ(b.indexCount, 31u * 6);
  // Every vertex samples the texture its command asked for.
  for (size_t q = 0; q < sequence.size(); ++q) {
    // Quads keep their order and take six indices each, so q * 6 is the first index of quad q. The
    // slot travels with the vertex, and -1 stands for no texture.
    const float slot = frame.uiVertices[frame.uiIndices[b.firstIndex + q * 6]].textureSlot;
    if (!sequence[q]) {
      EXPECT_EQ(slot, -1) << q;
    } else {
      // Has to stop the test before the cast below, since converting a negative float to size_t is
      // undefined.
      ASSERT_GE(slot, 0) << q;
      EXPECT_EQ(b.textures[static_cast<size_t>(slot)], sequence[q]) << q;
    }
  }
}

TEST_F(FrameFixture, UiWithManyTexturesSplitsWhenTheSlotsRunOut) {
  // Two distinct images more than one batch has slots for, so the first batch is full and the
  // second holds two.
  ui.layers.push_back(QuadsLayer(UiLayer::Space::Screen, Images(static_cast<int>(kUiTextureSlots) + 2)));
  Build();
  ASSERT_EQ(frame.screenUiBatchCount, 2u);
  EXPECT_EQ(frame.uiBatches[0].textureCount, kUiTextureSlots);
  EXPECT_EQ(frame.uiBatches[1].textureCount, 2u);
  EXPECT_EQ(frame.uiBatches[1].firstIndex, frame.uiBatches[0].firstIndex + frame.uiBatches[0].indexCount);
}

TEST_F(FrameFixture, WorldUiIsPlacedAndDrawnByTheWorldUiCamera) {
  auto& uiCamera = runner.scene().CreateObject("UiCamera").AddComponent<Camera>();
  uiCamera.depth = 1;
  uiCamera.cullingMask = 0;
  uiCamera.drawsWorldUi = true;
  UiLayer bar = QuadsLayer(UiLayer::Space::World, {nullptr});
  // Scales first and moves afterwards: the corner (8, 8) shrinks to (0.08, 0.08) and ends at
  // (0.08, 2.08, 10).
  bar.model = glm::translate(glm::mat4(1), glm::vec3(0, 2, 10)) * glm::scale(glm::mat4(1), glm::vec3(0.01f));
  ui.layers.push_back(bar);
  ui.layers.push_back(QuadsLayer(UiLayer::Space::Screen, {nullptr}));
  Build();
  ASSERT_EQ(frame.cameras.size(), 2u);
  EXPECT_EQ(frame.cameras[0].uiBatchCount, 0u);
  ASSERT_EQ(frame.cameras[1].uiBatchCount, 1u);
  const UiBatch& world = frame.uiBatches[frame.cameras[1].firstUiBatch];
  const glm::vec3 corner = frame.uiVertices[frame.uiIndices[world.firstIndex + 2]].position;
  EXPECT_NEAR(corner.x, 0.08f, 1e-5f);
  EXPECT_NEAR(corner.y, 2.08f, 1e-5f);
  EXPECT_NEAR(corner.z, 10, 1e-5f);
  ASSERT_EQ(frame.screenUiBatchCount, 1u);
  const UiBatch& screen = frame.uiBatches[frame.firstScreenUiBatch];
  // The third index of a quad is its far corner. A screen layer keeps its own coordinates, with z
  // at 0.
  EXPECT_EQ(frame.uiVertices[frame.uiIndices[screen.firstIndex + 2]].position, glm::vec3(8, 8, 0));

  // The game hides the on-top camera while a panel is open: its world UI goes with it.
  uiCamera.gameObject().SetActive(false);
  Build();
  ASSERT_EQ(frame.cameras.size(), 1u);
  EXPECT_EQ(frame.cameras[0].uiBatchCount, 0u);
  EXPECT_EQ(frame.screenUiBatchCount, 1u) << "the screen UI stays";
}

TEST_F(FrameFixture, BrokenUiCommandsAreSkippedWithAWarning) {
  UiLayer layer = QuadsLayer(UiLayer::Space::Screen, {nullptr, nullptr});
  layer.commands[0].indexCount = 600;  // runs past the indices
  // The layer has eight vertices, so 99 is out of range. Index 6 is the first one of the second
  // quad.
  layer.indices[6] = 99;               // the second quad points past the vertices
  ui.layers.push_back(layer);
  ui.layers.push_back(QuadsLayer(UiLayer::Space::Screen, {nullptr}));
  // Has to exist before Build(), which logs one warning for each of the two broken commands.
  LogCapture log;
  Build();
  EXPECT_EQ(log.Count("UI draw command skipped", LogLevel::Warn), 2);
  ASSERT_EQ(frame.screenUiBatchCount, 1u);
  EXPECT_EQ(frame.uiBatches[frame.firstScreenUiBatch].indexCount, 6u) << "the good layer still draws";
}

}  // namespace
}  // namespace eh::render

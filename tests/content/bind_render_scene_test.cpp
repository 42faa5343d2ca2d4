/*
 * Reads lights, merged models and cameras from JSON as a level would, and checks the values that
 * reach the components or the errors that come back. Good input is built once per object and
 * inspected through GetComponent; broken input runs through a table that pairs each text with a
 * part of its expected message.
 */
#include <gtest/gtest.h>

#include "content/bindings/bindings.h"
#include "content/object_builder.h"
#include "content/template_library.h"
#include "engine/core/runner.h"
#include "engine/render/camera.h"
#include "engine/render/merged_model.h"
#include "engine/render/point_light.h"
#include "object_reader.h"
#include "support/temp_dir.h"

namespace eh::content {
namespace {

// Objects read with the game's own bindings, as a level file would be.
struct RenderContent : ::testing::Test, ObjectReader {
  RenderContent() { BindAll(registry); }
};

TEST_F(RenderContent, ACampfireCarriesAPointLightAndAZombieAMergedModel) {
  GameObject* fire = Build(R"({"name": "Campfire", "children": [
    {"name": "Glow", "position": [0, 0.8, 0], "components": [
      {"type": "PointLight", "color": "#ffb061", "intensity": 2.2, "range": 7}]}]})");
  ASSERT_TRUE(fire) << Errors();
  EXPECT_TRUE(errors.empty()) << Errors();
  // The light sits on the child, so it is looked up through the transform; GetComponent on the
  // fire itself would not search for "Glow".
  const auto* glow = fire->transform().Find("Glow")->gameObject().GetComponent<render::PointLight>();
  ASSERT_NE(glow, nullptr);
  EXPECT_FLOAT_EQ(glow->intensity, 2.2f);
  EXPECT_FLOAT_EQ(glow->range, 7);
  // The green pair b0 is 176, and 176 / 255 is about 0.69: the hex digits are only divided by 255,
  // with no gamma curve applied. The tolerance allows for float rounding.
  EXPECT_NEAR(glow->color.g, 0xb0 / 255.0f, 1e-6f);

  GameObject* zombie = Build(R"({"name": "Zombie", "components": [{"type": "MergedModel"}],
    "children": [{"name": "Body", "model": [{"shape": "box", "size": [0.5, 0.7, 0.3]}]}]})");
  ASSERT_TRUE(zombie) << Errors();
  EXPECT_TRUE(errors.empty()) << Errors();
  EXPECT_NE(zombie->GetComponent<render::MergedModel>(), nullptr);

  GameObject* cam = Build(R"({"name": "OnTop", "components": [{"type": "Camera", "cullingMask": [5, 11]}]})");
  ASSERT_TRUE(cam) << Errors();
  // Each listed layer sets the bit of its number: 5 gives 32 and 11 gives 2048, so the mask is
  // 2080.
  EXPECT_EQ(cam->GetComponent<render::Camera>()->cullingMask, (1u << 5) | (1u << 11));
  // An empty list is a value of its own, a mask with no bit set, and must not be taken for a
  // missing field.
  cam = Build(R"({"name": "UiOnly", "components": [{"type": "Camera", "cullingMask": []}]})");
  ASSERT_TRUE(cam) << Errors();
  EXPECT_EQ(cam->GetComponent<render::Camera>()->cullingMask, 0u) << "draws no layer";
}

TEST_F(RenderContent, BrokenLightsAndMasksNameTheField) {
  struct Case {
    const char* json;
    const char* expected;
  };
  // A range of 0 is refused as well as a negative one, while an intensity is refused only below 0.
  // For a bad list element the path goes down to its index, as in cullingMask/0 for layer 40.
  const Case cases[] = {
      {R"({"components": [{"type": "PointLight", "range": 0}]})", "/components/0: range is the distance"},
      {R"({"components": [{"type": "PointLight", "range": -2}]})", "above 0"},
      {R"({"components": [{"type": "PointLight", "intensity": -1}]})",
       "/components/0/intensity: intensity must be at least 0"},
      {R"({"components": [{"type": "PointLight", "color": "warm"}]})", "/components/0/color: expected a colour"},
      {R"({"components": [{"type": "PointLight", "radius": 3}]})", "unknown field 'radius' of PointLight"},
      {R"({"components": [{"type": "Camera", "cullingMask": [40]}]})",
       "/components/0/cullingMask/0: a layer is 0 to 31"},
      {R"({"components": [{"type": "MergedModel", "parts": 3}]})", "unknown field 'parts' of MergedModel"},
  };
  for (const Case& c : cases) {
    Build(c.json);
    ASSERT_FALSE(errors.empty()) << c.json;
    EXPECT_NE(Errors().find(c.expected), std::string::npos) << c.json << "\ngot: " << Errors();
  }
}

}  // namespace
}  // namespace eh::content

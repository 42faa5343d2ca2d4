// Procedural models as content writes them: every field of a shape is checked, and a value of
// the wrong type or out of range is an error naming it, never a silent default.
#include <gtest/gtest.h>

#include "content/bindings/bindings.h"
#include "content/object_builder.h"
#include "content/template_library.h"
#include "engine/core/runner.h"
#include "engine/render/mesh_renderer.h"
#include "object_reader.h"
#include "support/temp_dir.h"

namespace eh::content {
namespace {

struct ModelTest : ::testing::Test, ObjectReader {
  // The registry lives in the ObjectReader base, which is constructed before this body runs.
  ModelTest() { BindAll(registry); }

  // An object whose "model" is `model`.
  GameObject* BuildModel(const std::string& model) { return Build(R"({"name": "Hut", "model": )" + model + "}"); }
};

TEST_F(ModelTest, EveryShapeWithItsFieldsBuildsOneMesh) {
  // Uses all six shapes and sits on several limits that must still be accepted: 3 and 128
  // segments, 64 rings and 0 subdivisions. It also covers both ways of writing a scale, one number
  // or three, and a colour, hex text or a list of four numbers.
  GameObject* hut = BuildModel(R"([
    {"shape": "box", "size": [1, 2, 1], "position": [0, 1, 0], "rotation": [0, 45, 0], "scale": 2, "color": "#8b5e3c"},
    {"shape": "plane", "size": [4, 4], "color": [0.2, 0.5, 0.2, 1]},
    {"shape": "cylinder", "radius": 0.2, "height": 1.2, "segments": 6, "roughen": 0.05},
    {"shape": "cone", "radius": 0.9, "height": 1.8, "segments": 128, "scale": [1, 2, 1]},
    {"shape": "icosphere", "radius": 0.5, "subdivisions": 0},
    {"shape": "capsule", "radius": 0.3, "height": 1, "segments": 3, "rings": 64}])");
  ASSERT_NE(hut, nullptr);
  EXPECT_TRUE(errors.empty()) << Errors();
  // The JSON has no "components", so the renderer can only come from the "model" key. All the
  // shapes end up behind its one mesh.
  const auto* renderer = hut->GetComponent<render::MeshRenderer>();
  ASSERT_NE(renderer, nullptr);
  EXPECT_NE(renderer->mesh, nullptr);
}

TEST_F(ModelTest, WrongTypesAndRangesNameTheField) {
  // `error` is a part of the message, so a case checks the path and the rule without fixing the
  // whole wording.
  struct Case {
    const char* model;
    const char* error;
  };
  // Paths count shapes from 0, so in the last case the sound first box leaves the error at
  // /model/1. A missing "shape" is reported at the shape object, while one of the wrong type is
  // reported at the field. Type comes before range: 6.5 segments is not a whole number, whereas 2
  // is one but falls below 3. A radius of 1e30 fits a float and fails the 1000 m rule, whereas a
  // scale of 1e39 is already past what a float can hold. Known keys depend on the shape, so
  // "radius" is unknown to a box.
  const Case cases[] = {
      {R"([{"shape": 5}])", "level.json: /model/0/shape: expected a text"},
      {R"([{"shape": null}])", "/model/0/shape: expected a text"},
      {R"([{"shape": ["box"]}])", "/model/0/shape: expected a text"},
      {R"([{"size": [1, 1, 1]}])", "/model/0: a shape needs \"shape\""},
      {R"([{"shape": "pyramid"}])", "/model/0/shape: unknown shape 'pyramid'"},
      {R"([7])", "/model/0: a shape is an object"},
      {R"({"shape": "box"})", "/model: expected a list of shapes"},
      {R"([{"shape": "box", "size": "big"}])", "/model/0/size: expected a list of 3 numbers"},
      {R"([{"shape": "box", "size": [1, 0, 1]}])", "/model/0/size: size must be more than 0 and at most 1000 m"},
      {R"([{"shape": "plane", "size": [1, 1, 1]}])", "/model/0/size: expected a list of 2 numbers"},
      {R"([{"shape": "cylinder", "radius": "0.5"}])", "/model/0/radius: expected a number"},
      {R"([{"shape": "cylinder", "radius": null}])", "/model/0/radius: expected a number"},
      {R"([{"shape": "cylinder", "height": {"m": 1}}])", "/model/0/height: expected a number"},
      {R"([{"shape": "cylinder", "height": -1}])", "/model/0/height: height must be more than 0"},
      {R"([{"shape": "cone", "radius": 1e30}])", "/model/0/radius: radius must be more than 0 and at most 1000 m"},
      {R"([{"shape": "cylinder", "segments": "6"}])", "/model/0/segments: expected a whole number"},
      {R"([{"shape": "cylinder", "segments": 6.5}])", "/model/0/segments: expected a whole number"},
      {R"([{"shape": "cylinder", "segments": 2}])", "/model/0/segments: segments must be 3 to 128"},
      {R"([{"shape": "cone", "segments": 1000000000}])", "/model/0/segments: segments must be 3 to 128"},
      {R"([{"shape": "icosphere", "subdivisions": 12}])", "/model/0/subdivisions: subdivisions must be 0 to 5"},
      {R"([{"shape": "capsule", "rings": 0}])", "/model/0/rings: rings must be 1 to 64"},
      {R"([{"shape": "box", "radius": 1}])", "/model/0/radius: unknown key 'radius' of shape 'box' (size, position"},
      {R"([{"shape": "icosphere", "segments": 8}])", "/model/0/segments: unknown key 'segments' of shape 'icosphere'"},
      {R"([{"shape": "box", "roughen": "a little"}])", "/model/0/roughen: expected a number"},
      {R"([{"shape": "box", "roughen": 5}])", "/model/0/roughen: roughen must be 0 to 1 m"},
      {R"([{"shape": "box", "scale": "2"}])", "/model/0/scale: expected a list of 3 numbers"},
      {R"([{"shape": "box", "scale": 1e39}])", "/model/0/scale: expected a number of at most 3.4e38"},
      {R"([{"shape": "box", "position": [0, null, 0]}])", "/model/0/position: expected a list of 3 numbers"},
      {R"([{"shape": "box", "color": 3}])", "/model/0/color: expected a list of 4 numbers"},
      {R"([{"shape": "box"}, {"shape": "box", "size": [1, 1]}])", "/model/1/size: expected a list of 3 numbers"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    // Each case builds its own object, so a mistake in one model cannot affect the next.
    GameObject* hut = BuildModel(c.model);
    // A broken model does not cost the object: it is still built, and the mistake shows only in
    // the errors.
    ASSERT_NE(hut, nullptr);
    EXPECT_NE(Errors().find(c.error), std::string::npos) << "got: " << Errors();
    // One mistake must give exactly one error. A shape of 5, for example, is reported for its type
    // and must not be reported again as an unknown shape. The loop does not clear the list itself,
    // so the count relies on each build starting with an empty one.
    EXPECT_EQ(errors.size(), 1u) << Errors();
  }
}

}  // namespace
}  // namespace eh::content

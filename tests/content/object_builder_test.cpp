/*
 * Builds game objects from JSON with two small test components and checks fields, references,
 * templates and error messages. The fixture registers the fields, the tests build from text or
 * from template files written to a temporary folder, and then inspect the objects and the `errors`
 * list. Template files must be written before the build that names them. Errors are matched by a
 * part of their text, usually the JSON path and the rule.
 */
#include "content/object_builder.h"

#include <gtest/gtest.h>

#include "content/bindings/game_enums.h"
#include "content/template_library.h"
#include "engine/core/runner.h"
#include "object_reader.h"
#include "support/temp_dir.h"

namespace eh::content {
namespace {

// Carries one field for each kind of value the reader converts: numbers, text, references to a
// component or an object, lists, a prefab, an enum and a colour. The defaults differ from the
// values the first test writes, so a field that was skipped would show.
struct Probe : Component {
  int32_t hp = 0;
  float speed = 0;
  std::string label;
  Ref<Probe> other;
  Ref<GameObject> target;
  std::vector<Ref<GameObject>> targets;
  PrefabRef loot;
  std::vector<int32_t> list;
  game::ResourceType resource = game::ResourceType::GOLD;
  vec4 color{0};
};

// Has no fields; it serves as the component that a copy adds to its template.
struct Marker : Component {};

struct Fixture : ::testing::Test, ObjectReader {
  Fixture() {
    auto& f = registry.Register<Probe>("Probe");
    // The minimum applies to values that are written in the JSON. The default of 0 stays legal: a
    // Probe without "hp" builds with no error, as one case below relies on. The error for an
    // unknown field lists the fields from "hp, speed" on, so those two should stay first.
    f.Add("hp", &Probe::hp).AtLeast(1);
    f.Add("speed", &Probe::speed);
    f.Add("label", &Probe::label);
    f.Add("other", &Probe::other);
    f.Add("target", &Probe::target);
    f.Add("targets", &Probe::targets);
    f.Add("loot", &Probe::loot);
    f.Add("list", &Probe::list);
    f.Add("resource", &Probe::resource);
    f.Add("color", &Probe::color);
    registry.Register<Marker>("Marker");
  }
};

TEST_F(Fixture, BuildsObjectsFieldsAndReferences) {
  // References start at the object that holds them with "." or "..", or at the root by its name,
  // as in "Base/Child" and "/Base". The root points to a child that comes later in the text, so
  // its references can be filled in only once that child exists.
  GameObject* root = Build(R"({
    "name": "Base", "tag": "Campfire", "layer": 8, "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2,
    "components": [{"type": "Probe", "hp": 3, "speed": 2.5, "label": "hi", "list": [1, 2],
                    "resource": "STONE", "color": "#ff000080",
                    "other": "./Child", "target": ".", "targets": ["Base/Child", "/Base"]}],
    "children": [{"name": "Child", "active": false,
                  "components": [{"type": "Probe", "hp": 1, "other": "..", "target": "../Child"}]}]
  })");
  ASSERT_TRUE(root) << Errors();
  EXPECT_TRUE(errors.empty()) << Errors();
  auto* p = root->GetComponent<Probe>();
  GameObject& child = root->transform().GetChild(0).gameObject();
  EXPECT_EQ(root->tag(), "Campfire");
  EXPECT_EQ(root->layer(), 8);
  // A turn of 90 degrees about y swings forward to +x, which shows that angles are read as
  // degrees.
  EXPECT_NEAR(root->transform().forward().x, 1, 1e-5);
  EXPECT_EQ(root->transform().localScale(), vec3(2));
  EXPECT_EQ(p->hp, 3);
  EXPECT_FLOAT_EQ(p->speed, 2.5f);
  EXPECT_EQ(p->list, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(p->resource, game::ResourceType::STONE);
  // The fourth hex pair is alpha: 80 is 128, so about 0.5.
  EXPECT_NEAR(p->color.a, 128 / 255.0f, 1e-6);
  EXPECT_EQ(p->other.get(), child.GetComponent<Probe>());
  EXPECT_EQ(p->target.get(), root);
  ASSERT_EQ(p->targets.size(), 2u);
  EXPECT_EQ(p->targets[0].get(), &child);
  EXPECT_EQ(p->targets[1].get(), root);
  EXPECT_FALSE(child.activeSelf());
  // A component reference written as a path yields the component of that type on the object found,
  // here the parent's Probe.
  EXPECT_EQ(child.GetComponent<Probe>()->other.get(), p);
  EXPECT_EQ(child.GetComponent<Probe>()->target.get(), &child);
}

TEST_F(Fixture, BrokenContentNamesFileJsonPathAndRule) {
  struct Case {
    const char* json;
    const char* expected;
  };
  // An empty `expected` marks text that must read without errors: "." finds the object's own
  // Probe, while "./B" finds an object that has none. 2147483648 is one more than an int32_t can
  // hold, and 18446744073709551615 is the largest unsigned 64-bit value, so a careless conversion
  // would wrap it to -1. 1e300 fits a double but not the float field.
  const Case cases[] = {
      {R"({"components": [{"type": "Probe", "hp": "three"}]})",
       "level.json: /components/0/hp: expected a whole number"},
      {R"({"components": [{"type": "Probe", "hp": 0}]})", "level.json: /components/0/hp: hp must be at least 1"},
      {R"({"components": [{"type": "Probe", "hp": 2.5}]})", "/components/0/hp: expected a whole number"},
      {R"({"components": [{"type": "Probe", "hpp": 1}]})", "unknown field 'hpp' of Probe (fields: hp, speed"},
      {R"({"components": [{"type": "Probe", "resource": "SILVER"}]})",
       "/components/0/resource: unknown ResourceType 'SILVER'"},
      {R"({"components": [{"type": "Probe", "color": "#12345"}]})", "expected a colour"},
      {R"({"components": [{"type": "Probe", "list": [1, "x"]}]})", "/components/0/list/1: expected a whole number"},
      {R"({"components": [{"type": "Turret"}]})", "/components/0: unknown component type 'Turret'"},
      {R"({"components": [{"hp": 1}]})", "a component needs a \"type\""},
      {R"({"postion": [0, 0, 0]})", "/postion: unknown key 'postion'"},
      {R"({"layer": 40})", "/layer: a layer is 0 to 31"},
      {R"({"position": [0, 0]})", "/position: expected a list of 3 numbers"},
      {R"({"components": [{"type": "Probe", "target": "Nowhere"}]})", "/components/0/target: no object at 'Nowhere'"},
      {R"({"name": "A", "components": [{"type": "Probe", "other": "."}], "children": [{"name": "B"}]})", ""},
      {R"({"name": "A", "components": [{"type": "Probe", "other": "./B"}], "children": [{"name": "B"}]})",
       "/components/0/other: object 'B' has no Probe"},
      {R"({"components": [{"type": "Probe", "loot": "../secrets"}]})", "'../secrets' is not a content name"},
      {R"({"components": [{"type": "Probe", "loot": "loot/missing"}]})", "no templates file 'loot/missing'"},
      // Numbers too large for the field's type.
      {R"({"components": [{"type": "Probe", "list": [18446744073709551615]}]})",
       "/components/0/list/0: expected a whole number from -2147483648 to 2147483647"},
      {R"({"components": [{"type": "Probe", "list": [2147483648]}]})", "/components/0/list/0: expected a whole number"},
      {R"({"components": [{"type": "Probe", "speed": 1e300}]})",
       "/components/0/speed: expected a number of at most 3.4e38 in size"},
      {R"({"scale": -1e39})", "/scale: expected a number of at most 3.4e38"},
      {R"({"rotation": [0, 1e100, 0]})", "/rotation/1: expected a number of at most 3.4e38"},
      {R"({"components": [{"type": "Probe", "color": [1, 1, 1, 1e40]}]})", "/components/0/color/3: expected a number"},
  };
  for (const Case& c : cases) {
    // Without this, a message left from an earlier case could satisfy the search or spoil the case
    // that expects none.
    errors.clear();
    Build(c.json);
    if (std::string(c.expected).empty()) {
      EXPECT_TRUE(errors.empty()) << c.json << "\n" << Errors();
      continue;
    }
    ASSERT_FALSE(errors.empty()) << c.json;
    EXPECT_NE(Errors().find(c.expected), std::string::npos) << c.json << "\ngot: " << Errors();
  }
}

TEST_F(Fixture, TemplateCopiesTakeOverridesAndKeepInnerReferences) {
  // Used in two ways below: as the prefab that "loot" refers to, and as the template of the child
  // Stump.
  dir.Write("templates/loot/log.json", R"({"components": [{"type": "Probe", "hp": 1, "label": "log"}]})");
  dir.Write("templates/harvest/tree.json", R"({
    // comments are allowed in content
    "name": "Tree", "layer": 8,
    "components": [{"type": "Probe", "hp": 3, "loot": "loot/log", "target": "Full"}],
    "children": [{"name": "Full"}, {"name": "Stump", "template": "loot/log"}]
  })");
  // A component of a type the template already has is merged into it, so hp goes from 3 to 5 and
  // there is still one Probe. Marker is new and is added. Children are appended: Full and Stump
  // from the template plus Extra make three.
  GameObject* tree = Build(R"({"template": "harvest/tree", "name": "Oak", "position": [5, 0, 0],
    "components": [{"type": "Probe", "hp": 5}, {"type": "Marker"}],
    "children": [{"name": "Extra"}]})");
  ASSERT_TRUE(tree) << Errors();
  EXPECT_TRUE(errors.empty()) << Errors();
  auto* p = tree->GetComponent<Probe>();
  EXPECT_EQ(tree->name(), "Oak");
  EXPECT_EQ(tree->layer(), 8);
  EXPECT_EQ(p->hp, 5) << "the copy's value overrides the template's";
  EXPECT_EQ(tree->GetComponents<Probe>().size(), 1u);
  EXPECT_NE(tree->GetComponent<Marker>(), nullptr);
  EXPECT_EQ(p->target.get(), &tree->transform().Find("Full")->gameObject()) << "paths in a template start at its root";
  ASSERT_TRUE(p->loot);
  // The template file gives no "name", so the prefab is called after the last part of its path.
  EXPECT_EQ(p->loot->name(), "log");
  EXPECT_EQ(tree->transform().childCount(), 3u);
  EXPECT_EQ(tree->transform().Find("Stump")->gameObject().GetComponent<Probe>()->label, "log");

  // Copies of a template share it and are independent objects.
  GameObject& copy = runner.scene().Instantiate(*p->loot, vec3(1, 0, 0), quat(1, 0, 0, 0));
  EXPECT_EQ(copy.name(), "log");
  EXPECT_NE(&copy, tree);
  ReadContext c("x", errors);
  // Asking for the same name again must return the very prefab the tree refers to, not a second
  // one read from the file.
  EXPECT_EQ(library.Get("loot/log", c), p->loot);
}

// A template that contains a copy of itself, directly or through others, would be built for
// ever: the copy inside is left out with an error.
TEST_F(Fixture, TemplateThatContainsItselfIsAnError) {
  // The tower and the floor contain each other, and the mirror is a copy of itself at its own
  // root, so the cycle is tested over two files and over one.
  dir.Write("templates/tower.json", R"({"name": "Tower", "children": [{"template": "floor"}]})");
  dir.Write("templates/floor.json", R"({"name": "Floor", "children": [{"name": "Stairs", "template": "tower"}]})");
  dir.Write("templates/mirror.json", R"({"template": "mirror"})");
  for (const char* name : {"tower", "floor", "mirror"}) {
    SCOPED_TRACE(name);
    errors.clear();
    GameObject* built = Build(std::string(R"({"template": ")") + name + R"("})");
    // The outer object is still built; only the copy that would close the circle is dropped.
    ASSERT_NE(built, nullptr);
    ASSERT_EQ(errors.size(), 1u) << Errors();
    // The path "/" is the root of the template file where the repeat was noticed, which is why the
    // search starts at ".json".
    EXPECT_NE(errors[0].find(".json: /: the template contains a copy of itself"), std::string::npos) << Errors();
  }
  errors.clear();
  GameObject* again = Build(R"({"template": "floor"})");
  // Floor holds Stairs, a copy of the tower, and that copy would hold a Floor again. The chain is
  // cut there, so Stairs exists without that child.
  EXPECT_EQ(again->transform().Find("Stairs/Floor"), nullptr) << "the copy inside is left out";
  EXPECT_EQ(errors.size(), 1u) << "building it again reports it again: " << Errors();
}

TEST_F(Fixture, TemplateFilesThatDoNotParseNameTheFile) {
  // The text breaks off after the comma. The error has to name the template file and not the
  // object that asked for it.
  dir.Write("templates/bad.json", R"({"name": "x", )");
  Build(R"({"template": "bad"})");
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].find("bad.json: not valid JSON"), std::string::npos) << Errors();
}

TEST(TemplateNames, OnlyPlainRelativeNamesAreAllowed) {
  struct Case {
    const char* name;
    bool safe;
  };
  // A name is split at its slashes, and no part may be empty, "." or "..": "/etc/passwd" has an
  // empty first part and "a/" an empty last one. Dots inside a longer part are fine, as in
  // "a-b_c.d". Spaces and backslashes are refused wherever they stand.
  const Case cases[] = {{"loot/log", true}, {"a-b_c.d/e1", true}, {"../x", false},  {"/etc/passwd", false},
                        {"a//b", false},    {"a/./b", false},     {"", false},      {"a/", false},
                        {"a b", false},     {"a\\b", false},      {"a/../b", false}};
  for (const Case& c : cases) EXPECT_EQ(TemplateLibrary::IsSafeName(c.name), c.safe) << c.name;
}

}  // namespace
}  // namespace eh::content

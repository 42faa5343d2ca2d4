// Content files as a careless or hostile hand may leave them: each is a content error naming
// the file (and where it can, the JSON path), never an abort, a hang or a stack overflow.
#include <gtest/gtest.h>

#include "content/content.h"
#include "content/template_library.h"
#include "support/temp_dir.h"

namespace eh::content {
namespace {

std::string Joined(const std::vector<std::string>& errors) {
  std::string out;
  for (const auto& e : errors) out += e + "\n";
  return out;
}

std::string Nested(int depth, const std::string& open, const std::string& inner, const std::string& close) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += open;
  text += inner;
  for (int i = 0; i < depth; ++i) text += close;
  return text;
}

TEST(ReadJsonFile, LibraryErrorsAndDeepNestingAreErrorsOfTheFile) {
  struct Case {
    const char* name;
    std::string text;
    const char* error;  // "" when the file must read
  };
  const Case cases[] = {
      {"number too large for any type", R"({"objects": [{"position": [0, 1e999, 0]}]})", "number overflow"},
      {"negative overflow", R"({"speed": -1e999})", "number overflow"},
      {"cut short", R"({"objects": [)", "not valid JSON"},
      {"64 deep", Nested(64, "[", "1", "]"), ""},
      {"65 deep", Nested(65, "[", "1", "]"), "nest more than 64 deep"},
      {"objects deep inside", Nested(200, "{\"a\": ", "{}", "}"), "nest more than 64 deep"},
      {"a million deep", Nested(1000000, "[", "", "]"), "nest more than 64 deep"},
      {"deep and broken", Nested(100000, "[", "", ""), "nest more than 64 deep"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const std::string path = dir.Write("x.json", c.text);
    Json out;
    std::string error;
    const bool read = TemplateLibrary::ReadJsonFile(path, out, error);
    if (c.error[0] == '\0') {
      EXPECT_TRUE(read) << error;
      continue;
    }
    EXPECT_FALSE(read);
    EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

// The same files as a whole level: checked as the game and --validate check it.
TEST(HostileLevel, IsReportedWithoutCrashing) {
  struct Case {
    const char* name;
    std::string level;
    const char* error;
  };
  const std::string object = R"({"name": "A", "children": [)";
  const Case cases[] = {
      {"number overflow", R"({"objects": [{"name": "A", "scale": 1e999}]})", "level1.json: not valid JSON"},
      {"objects nested by children", "{\"objects\": [" + Nested(20000, object, "{}", "]}") + "]}",
       "level1.json: objects and lists nest more than 64 deep"},
      {"a float past a float's range", R"({"objects": [{"name": "A", "position": [0, 1e300, 0]}]})",
       "level1.json: /objects/0/position/1: expected a number of at most 3.4e38 in size"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    dir.Write("levels/level1.json", c.level);
    Content content(dir.str());
    const std::vector<std::string> errors = content.CheckScene(1);
    EXPECT_NE(Joined(errors).find(c.error), std::string::npos) << Joined(errors);
  }
}

}  // namespace
}  // namespace eh::content

// Values as they may be found in a damaged or hand-edited file.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/save/store.h"
#include "engine/save/value_codec.h"
#include "save_files.h"

namespace eh::save {
namespace {

using test::RawExec;
using test::TempDir;

// Decodes `json` as the type named `type`; "" on success, else the reason.
std::string DecodeError(std::string_view type, std::string_view json) {
  std::string why;
  // T appears only in the body, so no argument can supply it; hence the spelled-out
  // decode.operator()<T>() calls below.
  const auto decode = [&]<class T>() {
    T value{};
    // Success and failure are told apart by the text alone, so a failing decode has to leave a
    // reason in `why`; an empty one would read as success.
    return DecodeValue<T>(json, value, why) ? std::string() : why;
  };
  if (type == "bool") return decode.operator()<bool>();
  if (type == "int") return decode.operator()<int32_t>();
  if (type == "float") return decode.operator()<float>();
  if (type == "int_list") return decode.operator()<IntList>();
  if (type == "string_list") return decode.operator()<StringList>();
  if (type == "int_map") return decode.operator()<IntMap>();
  // Every name not listed above ends up here, so a misspelt type in a table is decoded as a map of
  // integer lists. A new type needs its own line before this one.
  return decode.operator()<IntListMap>();
}

TEST(SaveValueDecode, RejectsWrongShapesAndOutOfRangeNumbers) {
  struct Case {
    const char* type;
    const char* json;
    const char* why;  // "" when the text must decode
  };
  // Limits come in pairs: 2147483647 decodes and 2147483648 does not. Numbers fail in two ways, by
  // size. 2147483648 is still read as an integer and reported out of range, while
  // 18446744073709551616, which is 2^64, gets the wrong-type message. Likewise 1e39 fits a double
  // but not a float, and 1e400 fits neither and counts as invalid JSON.
  const Case cases[] = {
      {"bool", "true", ""},
      {"bool", "1", "expected true or false, found 1"},
      {"bool", "\"true\"", "expected true or false"},
      {"int", " -2147483648 ", ""},
      {"int", "2147483647", ""},
      {"int", "2147483648", "out of range for a 32-bit integer"},
      {"int", "-2147483649", "out of range for a 32-bit integer"},
      {"int", "18446744073709551616", "expected a 32-bit integer"},
      {"int", "5.0", "expected a 32-bit integer, found 5.0"},
      {"int", "\"5\"", "expected a 32-bit integer, found \"5\""},
      {"int", "null", "expected a 32-bit integer, found null"},
      {"int", "", "not valid JSON"},
      {"int", "5 6", "not valid JSON"},
      {"int", "[5]", "expected a 32-bit integer"},
      {"float", "5", ""},
      {"float", "-1e-3", ""},
      {"float", "3.4028235e38", ""},
      {"float", "1e39", "out of range for a 32-bit float"},
      {"float", "-1e39", "out of range for a 32-bit float"},
      {"float", "1e400", "not valid JSON"},
      {"float", "null", "expected a float, found null"},
      {"float", "NaN", "not valid JSON"},
      {"float", "\"0.5\"", "expected a float"},
      {"int_list", "[]", ""},
      {"int_list", "[1,\"2\"]", "element 1: expected a 32-bit integer, found \"2\""},
      {"int_list", "[1.5]", "element 0: expected a 32-bit integer"},
      {"int_list", "[[1]]", "element 0: expected a 32-bit integer"},
      {"int_list", "[1,4294967296]", "element 1: 4294967296 is out of range"},
      {"int_list", "{}", "expected a list of integers, found {}"},
      {"int_list", "[1,2", "not valid JSON"},
      {"string_list", "[\"a\",\"\"]", ""},
      {"string_list", "[\"a\",1]", "element 1: expected text, found 1"},
      {"string_list", "\"a\"", "expected a list of text"},
      {"string_list", "[\"\xff\"]", "not valid JSON"},
      {"int_map", "{}", ""},
      {"int_map", "[]", "expected a map of integers, found []"},
      {"int_map", "{\"Campfire\":\"1\"}", "entry \"Campfire\": expected a 32-bit integer, found \"1\""},
      {"int_map", "{\"Campfire\":1.5}", "entry \"Campfire\": expected a 32-bit integer"},
      {"int_list_map", "{\"Sawmill\":[]}", ""},
      {"int_list_map", "{\"Sawmill\":[1,\"x\"]}", "entry \"Sawmill\": element 1: expected a 32-bit integer"},
      {"int_list_map", "{\"Sawmill\":3}", "entry \"Sawmill\": expected a list of integers, found 3"},
      {"int_list_map", "[[1]]", "expected a map of integer lists"},
      {"int_list_map", "{\"Sawmill\":[[1]]}", "lists nest deeper than in any saved value"},
      {"string_list", "[[[\"a\"]]]", "lists nest deeper than in any saved value"},
  };
  for (const Case& c : cases) {
    const std::string why = DecodeError(c.type, c.json);
    // Rows that must decode need a branch of their own: find("") matches at position 0 of any
    // text, so the search below would accept every error for them.
    if (c.why[0] == '\0') {
      EXPECT_EQ(why, "") << c.type << " " << c.json;
    } else {
      // A row may quote just the telling part of a message, since it is searched for and not
      // compared whole.
      EXPECT_NE(why.find(c.why), std::string::npos) << c.type << " " << c.json << ": got \"" << why << '"';
    }
  }
}

// A damaged or hostile value nested a million deep is an error like any other, for every type.
TEST(SaveValueDecode, DeepNestingIsAnErrorNotAStackOverflow) {
  // 2,000,001 characters of well-formed JSON, so depth is the sole thing to object to. A parser
  // that calls itself once per bracket would need a million stack frames.
  const std::string deep = std::string(1000000, '[') + "1" + std::string(1000000, ']');
  for (const char* type : {"bool", "int", "float", "int_list", "string_list", "int_map", "int_list_map"}) {
    EXPECT_NE(DecodeError(type, deep).find("lists nest deeper than in any saved value"), std::string::npos) << type;
    // The same depth one level down, inside an object, so that looking at the outermost value is
    // not enough.
    EXPECT_NE(DecodeError(type, "{\"a\":" + deep + "}").find("nest deeper"), std::string::npos) << type;
  }
}

TEST(SaveValueDecode, FloatTextRoundsOnceToTheNearestFloat) {
  // Halfway between 1 and the next float, plus a hair: the nearest float is the upper one.
  // Read through a double first, the hair is lost and the tie goes down to 1.
  float value = 0;
  std::string why;
  ASSERT_TRUE(DecodeValue<float>("1.000000059604644775390625000000001", value, why)) << why;
  // The step from 1 to the next float is 2^-23, so the midpoint is 1 + 2^-24 =
  // 1.000000059604644775390625, and the text lies 1e-33 above it. Doubles near 1 are about 2e-16
  // apart and cannot hold that remainder.
  EXPECT_EQ(value, std::nextafter(1.0f, 2.0f));
}

// A damaged key costs that key only: the others load, and the error says what is wrong where.
TEST(SaveValueDecode, DamagedRowIsAnErrorNamingKeyAndTypes) {
  TempDir dir;
  const std::string path = dir.File("save.db");
  {
    // The inner block closes this store before the file is edited behind its back; the one opened
    // later has to read the rows from disk.
    std::unique_ptr<Store> store = Store::Open(path);
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->Save("waveNumber", 2));
    ASSERT_TRUE(store->Save("buildingLevels", IntMap{{"Campfire", 1}}));
  }
  // The UPDATE leaves the type column at int_map, so the type check passes and the decoding fails.
  // The INSERT does the opposite: 12.5 would do as a float, but the type name is wrong.
  RawExec(path,
          "UPDATE kv SET value = '{\"Campfire\":\"two\"}' WHERE key = 'buildingLevels';"
          "INSERT INTO kv VALUES('campfireHealth', 'double', '12.5');");
  std::unique_ptr<Store> store = Store::Open(path);
  ASSERT_TRUE(store);
  EXPECT_EQ(*store->Load<int32_t>("waveNumber"), 2);

  Loaded<IntMap> levels = store->Load<IntMap>("buildingLevels");
  EXPECT_FALSE(levels);
  // A damaged key is not a missing one, so a caller can tell it from a key that was never saved.
  EXPECT_FALSE(levels.missing);
  EXPECT_EQ(levels.error,
            "key \"buildingLevels\" is stored as int_map but does not decode as int_map: entry \"Campfire\": "
            "expected a 32-bit integer, found \"two\"");

  Loaded<float> health = store->Load<float>("campfireHealth");
  EXPECT_FALSE(health);
  EXPECT_EQ(health.error, "key \"campfireHealth\" is stored as double, not float");

  // Capturing starts here, so the count below covers this LoadOr call and none of the loads above.
  LogCapture log;
  EXPECT_EQ(store->LoadOr("buildingLevels", IntMap{}), IntMap{});
  EXPECT_EQ(log.Count("\"buildingLevels\"", LogLevel::Error), 1);
}

}  // namespace
}  // namespace eh::save

/*
 * Exercises the key-value store through its public calls, and in one test reads the kv table with
 * raw SQL to pin the stored type names and JSON. Cases supplies one vector of values per type;
 * SaveAll writes them under keys from KeyFor, and ExpectAll rebuilds the same keys to read them
 * back. Tests open their own stores, on a file in a TempDir when data must survive closing and in
 * memory otherwise, so none depends on another's data.
 */
#include "engine/save/store.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <tuple>

#include "engine/core/log.h"
#include "save_files.h"

namespace eh::save {
namespace {

using test::RawQuery;
using test::TempDir;

// Floats compare by bits, so -0 and 0 or two NaN payloads are told apart.
template <class T>
bool Same(const T& a, const T& b) {
  // With plain ==, 0 would pass for -0 and a NaN would not even equal itself. Only a bare float
  // takes this branch; every other type here compares with its own ==.
  if constexpr (std::same_as<T, float>)
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
  else
    return a == b;
}

// Values of every type that a faulty encoding tends to get wrong: extremes, empties, order,
// and text with quotes, escapes, spaces and letters outside ASCII.
auto Cases() {
  // The vector types in this tuple drive the templates below, so adding a type here adds it to
  // both the round-trip and the mismatch tests. No vector may be empty, because the mismatch test
  // stores each one's last element. An empty list and a list holding one empty string are separate
  // cases that must not collapse into each other.
  return std::make_tuple(
      std::vector<bool>{true, false},
      std::vector<int32_t>{0, 7, -1, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()},
      std::vector<float>{0.1f, 3.0f, -0.0f, 123456.7f, 1e10f, -2.5e-7f, std::numeric_limits<float>::max(),
                         std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min()},
      std::vector<IntList>{
          {}, {0, 3}, {5, 5, 1}, {std::numeric_limits<int32_t>::min(), 0, std::numeric_limits<int32_t>::max()}},
      std::vector<StringList>{
          {},
          {""},
          {"b", "a", "b"},
          {"Le \"Feu\"", "back\\slash", "tab\tand\nnewline", "Ærø brûlé", "火 🔥", "\x01", "\x7f", "\\u0041"}},
      std::vector<IntMap>{{},
                          {{"Campfire", 1}},
                          {{"", 0}, {"with space", 2}, {"quote\"d", 3}, {"Köhler", -4}, {"木", 5}, {"campfire", 6}}},
      std::vector<IntListMap>{
          {}, {{"Sawmill", {}}}, {{"Slot \"A\" 1", {2, 0}}, {"Hütte", {1}}, {"Sawmill", {3, 1, 2}}}});
}

// Store keys made of the same awkward text as the values.
std::string KeyFor(std::string_view type, size_t i) { return Format("{} \"case\" ö 火 {}", type, i); }

template <class T>
void SaveAll(Store& store, const std::vector<T>& values) {
  // The type name in the key keeps equal indexes of different types apart. A failed ASSERT leaves
  // only this helper: the remaining values of this type are skipped, but the caller goes on to the
  // next type.
  for (size_t i = 0; i < values.size(); ++i) ASSERT_TRUE(store.Save(KeyFor(TypeName<T>(), i), values[i]));
}

template <class T>
void ExpectAll(const Store& store, const std::vector<T>& values) {
  for (size_t i = 0; i < values.size(); ++i) {
    const std::string key = KeyFor(TypeName<T>(), i);
    Loaded<T> loaded = store.Load<T>(key);
    ASSERT_TRUE(loaded) << key << ": " << loaded.error;
    // A load ends as a value, a missing key or an error, so a value must come with no error text
    // and no missing flag.
    EXPECT_TRUE(loaded.error.empty());
    EXPECT_FALSE(loaded.missing);
    EXPECT_TRUE(Same(*loaded, values[i])) << key;
  }
}

TEST(SaveStore, EveryTypeReadsBackExactlyAfterReopening) {
  TempDir dir;
  const std::string path = dir.File("save.db");
  {
    // The inner scope destroys this store before the path is opened again, so the later reads have
    // to come from the file.
    std::unique_ptr<Store> store = Store::Open(path);
    ASSERT_TRUE(store);
    // The comma fold calls SaveAll once per vector in tuple order, deducing the value type from
    // each.
    std::apply([&](const auto&... values) { (SaveAll(*store, values), ...); }, Cases());
    std::apply([&](const auto&... values) { (ExpectAll(*store, values), ...); }, Cases());
  }
  std::string error;
  std::unique_ptr<Store> reopened = Store::Open(path, &error);
  ASSERT_TRUE(reopened) << error;
  EXPECT_EQ(error, "");
  std::apply([&](const auto&... values) { (ExpectAll(*reopened, values), ...); }, Cases());
  // The store is closed before the folder is listed because SQLite may keep journal files beside a
  // database in use. After that, one entry means the file was neither renamed nor copied aside.
  reopened.reset();
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"save.db"})) << "a healthy file is left where it is";
}

TEST(SaveStore, WritesTheDocumentedTypeNamesAndJson) {
  TempDir dir;
  const std::string path = dir.File("save.db");
  {
    std::unique_ptr<Store> store = Store::Open(path);
    ASSERT_TRUE(store);
    // The argument's C++ type picks the stored type: true is saved as bool, 5 as int and 40.0f as
    // float.
    ASSERT_TRUE(store->Save("music", true));
    ASSERT_TRUE(store->Save("waveNumber", 5));
    ASSERT_TRUE(store->Save("campfireHealth", 0.1f));
    ASSERT_TRUE(store->Save("full", 40.0f));
    ASSERT_TRUE(store->Save("resourcesBalance", IntList{0, 3}));
    ASSERT_TRUE(store->Save("openedChests", StringList{"chest_2", "chest_1"}));
    ASSERT_TRUE(store->Save("buildingLevels", IntMap{{"Campfire", 1}}));
    ASSERT_TRUE(store->Save("buildingResourcesLoaded", IntListMap{{"Sawmill", {2, 0}}}));
  }
  struct Row {
    const char* key;
    const char* type;
    const char* json;
  };
  // The float rows pin two details: 0.1f is written in the short form 0.1 rather than as its
  // longer binary expansion, and 40.0f keeps its ".0" so that it still looks like a float.
  for (const Row& row :
       {Row{"music", "bool", "true"}, Row{"waveNumber", "int", "5"}, Row{"campfireHealth", "float", "0.1"},
        Row{"full", "float", "40.0"}, Row{"resourcesBalance", "int_list", "[0,3]"},
        Row{"openedChests", "string_list", R"(["chest_2","chest_1"])"},
        Row{"buildingLevels", "int_map", R"({"Campfire":1})"},
        Row{"buildingResourcesLoaded", "int_list_map", R"({"Sawmill":[2,0]})"}}) {
    // Reading the columns directly catches a format change made to Save and Load alike, which a
    // round trip would miss. A key that was never written yields "" and fails both comparisons.
    EXPECT_EQ(RawQuery(path, "SELECT type FROM kv WHERE key = ?1", {row.key}), row.type) << row.key;
    EXPECT_EQ(RawQuery(path, "SELECT value FROM kv WHERE key = ?1", {row.key}), row.json) << row.key;
  }
}

// Loads `key` as every type other than the one it holds.
template <class Stored, class... Others>
void ExpectMismatchAsEveryOtherType(const Store& store, const std::string& key) {
  // The requested type appears in no argument and cannot be deduced, which is why the fold below
  // names it through template operator().
  const auto expect = [&]<class Requested>() {
    // The stored type is skipped, since loading it would succeed. With the seven types in Cases,
    // each is requested as six others, making 42 mismatches in all.
    if constexpr (!std::same_as<Requested, Stored>) {
      Loaded<Requested> loaded = store.Load<Requested>(key);
      EXPECT_FALSE(loaded);
      // A key of the wrong type is present, so it must be reported as an error and not as missing.
      EXPECT_FALSE(loaded.missing);
      EXPECT_NE(loaded.error.find('"' + key + '"'), std::string::npos) << loaded.error;
      EXPECT_NE(loaded.error.find(Format("stored as {}, not {}", TypeName<Stored>(), TypeName<Requested>())),
                std::string::npos)
          << loaded.error;
    }
  };
  (expect.template operator()<Others>(), ...);
}

TEST(SaveStore, LoadAsAnotherTypeIsAnErrorNamingKeyAndBothTypes) {
  std::unique_ptr<Store> store = Store::Open(":memory:");
  ASSERT_TRUE(store);
  // Matching the tuple's type recovers the full list of value types as All; row then runs once per
  // vector, with Stored as the type it saves and All as the types it asks for.
  auto matrix = [&]<class... All>(const std::tuple<std::vector<All>...>& cases) {
    const auto row = [&]<class Stored>(const std::vector<Stored>& values) {
      const std::string key = Format("held as {}", TypeName<Stored>());
      // Any value would do, as only the type matters here; back() needs a non-empty vector.
      ASSERT_TRUE(store->Save(key, values.back()));
      ExpectMismatchAsEveryOtherType<Stored, All...>(*store, key);
    };
    (row(std::get<std::vector<All>>(cases)), ...);
  };
  matrix(Cases());
}

TEST(SaveStore, SavingReplacesValueAndType) {
  std::unique_ptr<Store> store = Store::Open(":memory:");
  ASSERT_TRUE(store);
  ASSERT_TRUE(store->Save("k", 5));
  ASSERT_TRUE(store->Save("k", 6));
  EXPECT_EQ(*store->Load<int32_t>("k"), 6);
  ASSERT_TRUE(store->Save("k", IntList{1, 2}));
  EXPECT_EQ(*store->Load<IntList>("k"), (IntList{1, 2}));
  // The list took the place of the int, so asking for the earlier type fails instead of returning
  // 6.
  EXPECT_FALSE(store->Load<int32_t>("k"));
}

TEST(SaveStore, MissingKeyIsNeitherValueNorError) {
  std::unique_ptr<Store> store = Store::Open(":memory:");
  ASSERT_TRUE(store);
  // Nothing was saved, so the load gives no value yet leaves the error empty; the missing flag
  // alone tells this apart from a failed load.
  Loaded<IntMap> loaded = store->Load<IntMap>("buildingLevels");
  EXPECT_FALSE(loaded);
  EXPECT_TRUE(loaded.missing);
  EXPECT_EQ(loaded.error, "");
  EXPECT_FALSE(store->Exists("buildingLevels"));
}

TEST(SaveStore, DeleteRemovesTheKeyAndSucceedsWhenItIsAbsent) {
  std::unique_ptr<Store> store = Store::Open(":memory:");
  ASSERT_TRUE(store);
  EXPECT_TRUE(store->Delete("never written"));
  ASSERT_TRUE(store->Save("waveNumber", 2));
  ASSERT_TRUE(store->Save("currentScene", 3));
  EXPECT_TRUE(store->Exists("waveNumber"));
  EXPECT_TRUE(store->Delete("waveNumber"));
  EXPECT_FALSE(store->Exists("waveNumber"));
  EXPECT_TRUE(store->Load<int32_t>("waveNumber").missing);
  // Deleting again repeats the absent case, this time for a key that did exist once.
  EXPECT_TRUE(store->Delete("waveNumber"));
  EXPECT_EQ(*store->Load<int32_t>("currentScene"), 3) << "other keys are untouched";
}

TEST(SaveStore, KeysAreExactText) {
  std::unique_ptr<Store> store = Store::Open(":memory:");
  ASSERT_TRUE(store);
  ASSERT_TRUE(store->Save("Sound", true));
  // Lookup neither folds case nor trims spaces: "Sound" is found by neither "sound" nor "Sound ".
  EXPECT_FALSE(store->Exists("sound"));
  EXPECT_FALSE(store->Exists("Sound "));
  // This key would end the statement early if it were pasted into the SQL text. Loading it back,
  // and then "Sound", shows that it was treated as plain data and that the table survived.
  ASSERT_TRUE(store->Save("'; DROP TABLE kv; --", 1));
  EXPECT_EQ(*store->Load<int32_t>("'; DROP TABLE kv; --"), 1);
  EXPECT_TRUE(*store->Load<bool>("Sound"));
}

TEST(SaveStore, LoadOrFallsBackAndLogsOnlyErrors) {
  std::unique_ptr<Store> store = Store::Open(":memory:");
  ASSERT_TRUE(store);
  ASSERT_TRUE(store->Save("resourcesBalance", IntList{1, 2, 3, 4, 5, 6}));
  // Saved as a float on purpose, so that the int request further down meets a type mismatch.
  ASSERT_TRUE(store->Save("waveNumber", 0.5f));
  // Capture starts after the saves, so the counts below cover only what LoadOr logs.
  LogCapture log;
  EXPECT_EQ(store->LoadOr("resourcesBalance", IntList(6, 0)), (IntList{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(store->LoadOr("missing", IntList(6, 0)), IntList(6, 0));
  EXPECT_TRUE(log.lines().empty()) << "a present or missing key is not an error";
  // The mismatch returns the fallback 9, not a converted 0.5, and adds the single error line
  // checked next.
  EXPECT_EQ(store->LoadOr<int32_t>("waveNumber", 9), 9);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.Count("\"waveNumber\" is stored as float, not int", LogLevel::Error), 1);
}

// A value that cannot be stored as written is refused whole; the key keeps what it held.
TEST(SaveStore, UnstorableValuesAreRefusedAndKeepThePreviousValue) {
  std::unique_ptr<Store> store = Store::Open(":memory:");
  ASSERT_TRUE(store);
  ASSERT_TRUE(store->Save("campfireHealth", 30.0f));
  ASSERT_TRUE(store->Save("openedChests", StringList{"a"}));
  ASSERT_TRUE(store->Save("buildingLevels", IntMap{{"Campfire", 1}}));

  struct Case {
    const char* name;
    // Wrapping the save in a function delays it until the loop below has its LogCapture in place.
    std::function<bool()> save;
    const char* why;
  };
  const std::vector<Case> cases = {
      {"nan", [&] { return store->Save("campfireHealth", std::nanf("")); }, "not finite"},
      {"inf", [&] { return store->Save("campfireHealth", std::numeric_limits<float>::infinity()); }, "not finite"},
      {"list text",
       [&] {
         // The byte 0xff never occurs in UTF-8. The valid "ok" in front puts the fault at index 1,
         // so the expected message shows that elements are counted from zero.
         return store->Save("openedChests", StringList{"ok", "bad\xff"});
       },
       "element 1"},
      {"map key",
       [&] {
         // The bytes c0 80 are an overlong form of NUL, which strict UTF-8 rejects; here they test
         // a map's key rather than a list element.
         return store->Save("buildingLevels", IntMap{{"bad\xc0\x80", 2}});
       },
       "map key"},
  };
  for (const Case& c : cases) {
    // A fresh capture for each case means that exactly one line must come from that one refused
    // save.
    LogCapture log;
    EXPECT_FALSE(c.save()) << c.name;
    // This has to be an ASSERT, because the next check reads lines()[0].
    ASSERT_EQ(log.lines().size(), 1u) << c.name;
    EXPECT_NE(log.lines()[0].find(c.why), std::string::npos) << log.lines()[0];
  }
  // Both the NaN and the infinity case aimed at this key, so 30 has survived two refusals.
  EXPECT_EQ(*store->Load<float>("campfireHealth"), 30.0f);
  EXPECT_EQ(*store->Load<StringList>("openedChests"), StringList{"a"});
  EXPECT_EQ(*store->Load<IntMap>("buildingLevels"), (IntMap{{"Campfire", 1}}));
}

// Text is stored byte for byte or not at all: each sequence either reads back identical or is
// refused, and exactly the malformed ones are refused.
TEST(SaveStore, TextIsKeptByteForByteOrRefused) {
  struct Case {
    const char* name;
    // A std::string carries its own length, which the embedded NUL case needs: its three bytes
    // would stop at "a" as a C string.
    std::string text;
    bool valid;
  };
  // Several entries sit on either side of a UTF-8 limit. The bytes f4 8f bf bf encode U+10FFFF,
  // the last code point, while f4 90 80 80 would be U+110000. Both c0 af and e0 80 af spell "/"
  // (0x2f) in more bytes than needed, and ed a0 80 would decode to the surrogate U+D800.
  const std::vector<Case> cases = {
      {"ascii", "Campfire", true},
      {"two bytes", "\xc3\xa9", true},
      {"three bytes", "\xe7\x81\xab", true},
      {"four bytes", "\xf0\x9f\x94\xa5", true},
      {"highest code point", "\xf4\x8f\xbf\xbf", true},
      {"embedded nul", std::string("a\0b", 3), true},
      {"lone continuation", "\x80", false},
      {"overlong slash", "\xc0\xaf", false},
      {"overlong three bytes", "\xe0\x80\xaf", false},
      {"surrogate", "\xed\xa0\x80", false},
      {"past U+10FFFF", "\xf4\x90\x80\x80", false},
      {"cut short", "\xe7\x81", false},
      {"bad continuation", "\xe7\x41\xab", false},
      {"invalid lead", "\xff", false},
  };
  std::unique_ptr<Store> store = Store::Open(":memory:");
  ASSERT_TRUE(store);
  for (const Case& c : cases) {
    LogCapture log;
    const StringList list = {c.text};
    // The same text is tried as a list element and as a map key, so both places must apply the
    // same rule.
    const IntListMap map = {{c.text, {1}}};
    EXPECT_EQ(store->Save("list", list), c.valid) << c.name;
    EXPECT_EQ(store->Save("map", map), c.valid) << c.name;
    // After a refusal the keys still hold text from an earlier accepted case, so only accepted
    // text is read back.
    if (c.valid) {
      EXPECT_EQ(*store->Load<StringList>("list"), list) << c.name;
      EXPECT_EQ(*store->Load<IntListMap>("map"), map) << c.name;
    }
  }
}

TEST(SaveStore, MemoryStoreStartsEmptyEveryTime) {
  {
    // Each ":memory:" connection has its own database, which disappears when this scope closes the
    // store.
    std::unique_ptr<Store> store = Store::Open(":memory:");
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->Save("waveNumber", 4));
  }
  std::unique_ptr<Store> store = Store::Open(":memory:");
  ASSERT_TRUE(store);
  EXPECT_FALSE(store->Exists("waveNumber"));
  // A new store reports the current schema version before anything has been saved to it.
  EXPECT_EQ(store->SchemaVersion(), Store::kSchemaVersion);
}

}  // namespace
}  // namespace eh::save

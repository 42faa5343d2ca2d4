// The outbox file: rows in order with their ids, the install id kept, rows leaving only from the
// oldest end, its limits, and a damaged file set aside like a damaged save.
#include "engine/analytics/outbox.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "engine/core/log.h"
#include "support/temp_dir.h"

namespace eh::analytics {
namespace {

namespace fs = std::filesystem;

NewEvent Event(const std::string& name, const std::string& time = "2026-03-14T08:00:00.000Z") {
  return {.eventId = "id-" + name, .sessionId = "session", .name = name, .properties = "{\"n\":1}", .time = time};
}

std::unique_ptr<Outbox> OpenOk(const std::string& path) {
  std::string error;
  std::unique_ptr<Outbox> outbox = Outbox::Open(path, error);
  EXPECT_TRUE(outbox) << error;
  return outbox;
}

std::vector<std::string> Names(const std::vector<OutboxRow>& rows) {
  std::vector<std::string> names;
  for (const OutboxRow& r : rows) names.push_back(r.name);
  return names;
}

std::vector<std::string> SetAsideFiles(const test::TempDir& dir, const std::string& label) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("analytics.db." + label + "-", 0) == 0) found.push_back(name);
  }
  return found;
}

void Exec(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

TEST(Outbox, KeepsRowsInOrderWithTheirIdsAcrossAReopen) {
  test::TempDir dir;
  const std::string path = dir.str() + "/analytics.db";
  std::string installId;
  {
    auto outbox = OpenOk(path);
    installId = outbox->installId();
    EXPECT_TRUE(
        std::regex_match(installId, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << installId;
    std::string error;
    for (const char* name : {"a", "b", "c"}) ASSERT_TRUE(outbox->Append(Event(name), error)) << error;
  }
  auto outbox = OpenOk(path);
  EXPECT_EQ(outbox->installId(), installId);
  EXPECT_EQ(outbox->Count(), 3);
  std::string error;
  const std::vector<OutboxRow> rows = outbox->Oldest(2, error);
  ASSERT_EQ(Names(rows), (std::vector<std::string>{"a", "b"}));
  EXPECT_LT(rows[0].seq, rows[1].seq);
  EXPECT_EQ(rows[0].eventId, "id-a");
  EXPECT_EQ(rows[0].installId, installId);
  EXPECT_EQ(rows[0].sessionId, "session");
  EXPECT_EQ(rows[0].properties, "{\"n\":1}");
  EXPECT_EQ(rows[0].time, "2026-03-14T08:00:00.000Z");
}

TEST(Outbox, DropThroughTakesTheOldestAndSequenceNumbersAreNeverReused) {
  test::TempDir dir;
  auto outbox = OpenOk(dir.str() + "/analytics.db");
  std::string error;
  for (const char* name : {"a", "b", "c"}) outbox->Append(Event(name), error);
  const std::vector<OutboxRow> first = outbox->Oldest(2, error);
  ASSERT_TRUE(outbox->DropThrough(first.back().seq, error)) << error;
  EXPECT_EQ(Names(outbox->Oldest(10, error)), std::vector<std::string>{"c"});

  const int64_t lastSeq = outbox->Oldest(10, error).back().seq;
  ASSERT_TRUE(outbox->DropThrough(lastSeq, error));
  EXPECT_EQ(outbox->Count(), 0);
  outbox->Append(Event("d"), error);
  EXPECT_GT(outbox->Oldest(1, error).at(0).seq, lastSeq);
}

TEST(Outbox, TrimDropsTheOldestBeyondTheCountAndTheAge) {
  test::TempDir dir;
  auto outbox = OpenOk(dir.str() + "/analytics.db");
  std::string error;
  outbox->Append(Event("old1", "2026-01-01T00:00:00.000Z"), error);
  outbox->Append(Event("old2", "2026-01-02T00:00:00.000Z"), error);
  for (const char* name : {"a", "b", "c", "d"}) outbox->Append(Event(name, "2026-03-01T00:00:00.000Z"), error);

  EXPECT_EQ(outbox->Trim(10, "2026-02-01T00:00:00.000Z", error), 2) << error;
  EXPECT_EQ(Names(outbox->Oldest(10, error)), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(outbox->Trim(3, "2026-02-01T00:00:00.000Z", error), 1);
  EXPECT_EQ(Names(outbox->Oldest(10, error)), (std::vector<std::string>{"b", "c", "d"}));
  EXPECT_EQ(outbox->Trim(3, "2026-02-01T00:00:00.000Z", error), 0);
}

struct DamagedCase {
  const char* what;
  std::function<void(const std::string& path)> damage;
  const char* label;
};

TEST(Outbox, ADamagedFileIsSetAsideWithItsLogAndAFreshOneOpens) {
  const DamagedCase cases[] = {
      {"not a database",
       [](const std::string& path) { std::ofstream(path, std::ios::binary) << std::string(8192, 'x'); }, "corrupt"},
      {"a newer format", [](const std::string& path) { Exec(path, "PRAGMA user_version=99"); }, "newer"},
      {"another program's tables",
       [](const std::string& path) { Exec(path, "CREATE TABLE events(id INTEGER PRIMARY KEY, payload BLOB)"); },
       "corrupt"},
  };
  for (const DamagedCase& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    const std::string path = dir.str() + "/analytics.db";
    c.damage(path);
    std::ofstream(path + "-wal", std::ios::binary) << "log";
    const auto before = fs::file_size(path);

    LogCapture log;
    auto outbox = OpenOk(path);
    ASSERT_TRUE(outbox);
    EXPECT_EQ(log.Count("started a fresh outbox", LogLevel::Error), 1);
    // The file as it was, and its log beside it under the same new name.
    const std::vector<std::string> moved = SetAsideFiles(dir, c.label);
    ASSERT_FALSE(moved.empty());
    const std::string file = (dir.path() / *std::min_element(moved.begin(), moved.end())).string();
    EXPECT_EQ(fs::file_size(file), before);
    EXPECT_TRUE(fs::exists(file + "-wal"));
    std::string error;
    EXPECT_TRUE(outbox->Append(Event("a"), error)) << error;
    EXPECT_EQ(outbox->Count(), 1);
  }
}

TEST(Outbox, AFolderThatCannotHoldItGivesAnErrorAndMovesNothing) {
  test::TempDir dir;
  std::string error;
  EXPECT_FALSE(Outbox::Open(dir.str() + "/missing/analytics.db", error));
  EXPECT_NE(error.find("cannot open the outbox"), std::string::npos) << error;
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

}  // namespace
}  // namespace eh::analytics

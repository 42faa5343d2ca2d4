/*
 * Gives tests a scratch folder tied to one object's lifetime, whole-file byte reads and writes,
 * and SQL on a save file through a plain SQLite connection. RawExec and RawQuery each open their
 * own connection through Raw and close it on return, so successive calls share only the file. SQL
 * failures are reported as non-fatal expectations, which lets the cleanup after them still run.
 */
#include "save_files.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace eh::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
  // mkdtemp overwrites the six X characters in place, so the pattern must be a writable string and
  // afterwards holds the real folder name.
  std::string pattern = (fs::temp_directory_path() / "eh-save-XXXXXX").string();
  const char* made = mkdtemp(pattern.data());
  EXPECT_NE(made, nullptr) << "cannot make a temp folder";
  path_ = pattern;
}

TempDir::~TempDir() {
  // The error_code overload reports failure without throwing, which matters inside a destructor.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

std::vector<std::string> TempDir::Entries() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(path_)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A file that cannot be opened reads as "", the same as an empty one.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

namespace {
struct Raw {
  sqlite3* db = nullptr;
  // SQLite usually hands back a handle even when opening fails, so the message can be read from it
  // and the destructor still has to close it.
  explicit Raw(const std::string& path) { EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK) << sqlite3_errmsg(db); }
  ~Raw() { sqlite3_close(db); }
};
}  // namespace

void RawExec(const std::string& path, const std::string& sql) {
  Raw raw(path);
  char* message = nullptr;
  EXPECT_EQ(sqlite3_exec(raw.db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
      << sql << ": " << (message ? message : "");
  sqlite3_free(message);
}

std::string RawQuery(const std::string& path, const std::string& sql, const std::vector<std::string>& parameters) {
  Raw raw(path);
  sqlite3_stmt* statement = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(raw.db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK)
      << sql << ": " << sqlite3_errmsg(raw.db);
  for (size_t i = 0; i < parameters.size(); ++i) {
    // SQLite numbers parameters from 1, and the explicit length keeps any NUL bytes inside the
    // text.
    sqlite3_bind_text(statement, static_cast<int>(i + 1), parameters[i].data(), static_cast<int>(parameters[i].size()),
                      SQLITE_TRANSIENT);
  }
  std::string text;
  if (statement && sqlite3_step(statement) == SQLITE_ROW) {
    const auto* column = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    // A NULL column leaves the result "", just like a missing row.
    if (column) text.assign(column, static_cast<size_t>(sqlite3_column_bytes(statement, 0)));
  }
  // The statement must be finalized before Raw's destructor runs, because sqlite3_close refuses a
  // connection that still has open statements.
  sqlite3_finalize(statement);
  return text;
}

}  // namespace eh::test

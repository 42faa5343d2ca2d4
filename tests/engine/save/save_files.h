#pragma once
// Scratch folders and raw access to save files, for tests that damage or inspect them.
#include <string>
#include <vector>

namespace eh::test {

// A fresh folder under the system temp folder, removed with everything in it on destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  // Names of the entries in the folder, sorted.
  std::vector<std::string> Entries() const;

 private:
  std::string path_;
};

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);

// Runs SQL on the file with a plain SQLite connection; fails the test on an error.
void RawExec(const std::string& path, const std::string& sql);
// Column 0 of the first row of `sql` with `parameters` bound to ?1, ?2..., or "" when there is
// no row.
std::string RawQuery(const std::string& path, const std::string& sql, const std::vector<std::string>& parameters = {});

}  // namespace eh::test
